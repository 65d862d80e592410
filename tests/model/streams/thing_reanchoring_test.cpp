#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "model/streams/stream_rederivation.h"
#include "things/entity_resolver.h"
#include "things/web_identity_keys.h"
#include "model_update_test_support.h"

namespace orlune {
namespace {

using Derived = StreamRederivation::DerivedAnchors;
using Obs = StreamRederivation::Observation;

TEST(ThingReanchoringTest, RepositoryKeysNeedTheirPieceCount) {
  const auto ledger = EntityResolver::repoAnchors("acme/ledger");
  ASSERT_EQ(ledger.size(), 1U);
  const Derived expected{ledger, "acme/ledger"};
  struct Case {
    const char* key;
    Derived derived;
  };
  const Case cases[] = {
      {"repo:github.com/acme/ledger", expected},
      {"repo:github.com//acme/ledger/", expected},  // empty pieces dropped
      {"pr:github.com/acme/ledger/12", expected},
      {"issue:github.com/acme/ledger/7", expected},
      {"repo:github.com/acme", {}},
      {"repo:github.com/acme/ledger/12", {}},
      {"pr:github.com/acme/ledger", {}},
      {"issue:github.com/acme/ledger/7/x", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StreamRederivation::deriveAnchors(c.key, "label", {}), c.derived) << c.key;
}

TEST(ThingReanchoringTest, ProjectKeyMustMatchItsLabelSlug) {
  EXPECT_EQ(StreamRederivation::deriveAnchors("project:ledger-app", "Ledger  App", {}),
            (Derived{{"ledger-app"}, "Ledger  App"}));
  EXPECT_EQ(StreamRederivation::deriveAnchors("project:ledger-app", "Billing", {}), Derived{});
}

TEST(ThingReanchoringTest, OtherThingsKeepOnlyResolutionsOfTheirOwnKey) {
  const Obs other{"org.mozilla.firefox", "Firefox", "Billing", "https://github.com/acme/billing/pull/3"};
  const Obs noUrl{"org.mozilla.firefox", "Firefox", "Acme ledger", std::nullopt};
  // Run the "other" rule under a key of its own kind by resolving a page.
  const Obs page{"org.mozilla.firefox", "Firefox", "Docs", "https://docs.example.com/guide/start"};
  EntityResolver::Input pageInput{page.appName, page.bundleID, page.title,
                                  page.url,     std::nullopt,  std::nullopt};
  const auto pageThing = EntityResolver::resolve(pageInput, {});
  ASSERT_FALSE(pageThing.identityKey.starts_with("repo:") || pageThing.identityKey.starts_with("file:") ||
               pageThing.identityKey.starts_with("doc:") || pageThing.identityKey.starts_with("project:"));
  EXPECT_EQ(StreamRederivation::deriveAnchors(pageThing.identityKey, "Docs", {other, page, noUrl}),
            (Derived{pageThing.anchors, pageThing.projectRoot}));
  EXPECT_EQ(StreamRederivation::deriveAnchors(pageThing.identityKey, "Docs", {noUrl}), Derived{});
  EXPECT_EQ(StreamRederivation::deriveAnchors(pageThing.identityKey, "Docs", {}), Derived{});
}

TEST(ThingReanchoringTest, DecodeAnchorListIsTolerant) {
  EXPECT_TRUE(decodeAnchorList(std::nullopt).empty());
  EXPECT_TRUE(decodeAnchorList(std::string("not json")).empty());
  EXPECT_TRUE(decodeAnchorList(std::string("{\"a\":1}")).empty());
  EXPECT_EQ(decodeAnchorList(std::string("[\"b\",\"a\"]")), (std::vector<std::string>{"b", "a"}));
}

class ThingReanchoringDatabaseTest : public ::testing::Test {
 protected:
  std::int64_t thing(const std::string& key, const std::string& label, std::optional<std::string> anchors) {
    return db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO things (identity_key, label, kind, anchors, project_root) VALUES (?, ?, 'document', "
          "?, "
          "'stale')",
          key, label, anchors);
      return c.lastInsertRowId();
    });
  }
  std::optional<std::string> stored(std::int64_t id, const std::string& column) {
    return db.text("SELECT " + column + " FROM things WHERE id = " + std::to_string(id));
  }
  testing::ModelTestDatabase db;
};

TEST_F(ThingReanchoringDatabaseTest, RewritesThingsAndCollectsTheRemap) {
  const auto ledger = EntityResolver::repoAnchors("acme/ledger").at(0);
  const auto billing = EntityResolver::repoAnchors("acme/billing").at(0);
  const auto repo = thing("repo:github.com/acme/ledger", "ledger", R"(["old-a","old-shared"])");
  const auto pr = thing("pr:github.com/acme/billing/4", "fix", R"(["old-shared"])");
  const auto broken = thing("repo:github.com/acme", "acme", R"(["old-gone"])");
  const auto project = thing("project:other", "Something else", R"(["x"])");
  const auto doc = thing("doc:notes", "LEDGER-12 and BILLING-3", std::nullopt);
  const auto undecodable = thing("issue:github.com/acme/ledger/9", "issue", "oops");

  const auto result = db.queue().write([](Connection& c) { return StreamRederivation::reanchorThings(c); });

  EXPECT_EQ(result.ownerless, 1);
  const StreamRederivation::AnchorRemap expectedRemap{
      {"old-a", {ledger}}, {"old-shared", {ledger, billing}}, {"old-gone", {}}};
  EXPECT_EQ(result.remap, expectedRemap);
  EXPECT_EQ(stored(repo, "anchors"), "[\"" + ledger + "\"]");
  EXPECT_EQ(stored(repo, "project_root"), "acme/ledger");
  EXPECT_EQ(stored(pr, "project_root"), "acme/billing");
  EXPECT_EQ(stored(broken, "anchors"), std::nullopt);
  EXPECT_EQ(stored(broken, "project_root"), std::nullopt);
  EXPECT_EQ(stored(project, "anchors"), std::nullopt);
  EXPECT_EQ(stored(project, "project_root"), std::nullopt);
  EXPECT_EQ(stored(doc, "anchors"), "[\"billing\",\"ledger\"]");  // found ledger first, stored sorted
  EXPECT_EQ(stored(undecodable, "anchors"), "[\"" + ledger + "\"]");

  const auto live = db.queue().read([](Connection& c) { return StreamRederivation::liveAnchors(c); });
  EXPECT_EQ(live, (std::set<std::string>{ledger, billing, "billing", "ledger"}));
}

TEST_F(ThingReanchoringDatabaseTest, WebThingsAreReResolvedFromTheirBlocks) {
  const std::string url = "https://docs.example.com/guide/start";
  EntityResolver::Input input{"Firefox", "b.Firefox", std::string("Docs"), url, std::nullopt, std::nullopt};
  const auto derived = EntityResolver::resolve(input, {});
  const auto page = thing(derived.identityKey, "Docs", R"(["stale"])");
  const auto silent = thing(derived.identityKey + "-nourl", "Docs", R"(["stale"])");
  db.queue().write([&](Connection& c) {
    for (int i = 0; i < 3; ++i)
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id, "
          "window_title, url) VALUES (?, ?, 'Firefox', 'b.Firefox', 'Browsing', 'other', '2024-03-04', ?, "
          "'Docs', ?)",
          i * 1000, i * 1000 + 500, page, url);
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id) "
        "VALUES (5000, 6000, 'Firefox', 'b.Firefox', 'Browsing', 'other', '2024-03-04', ?)",
        silent);
  });
  db.queue().write([](Connection& c) { StreamRederivation::reanchorThings(c); });
  if (derived.anchors.empty()) {
    EXPECT_EQ(stored(page, "anchors"), std::nullopt);
  } else {
    std::vector<std::string> sorted = derived.anchors;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(decodeAnchorList(stored(page, "anchors")), sorted);
  }
  EXPECT_EQ(stored(page, "project_root"), derived.projectRoot);
  EXPECT_EQ(stored(silent, "anchors"), std::nullopt);
  EXPECT_EQ(stored(silent, "project_root"), std::nullopt);
}

}  // namespace
}  // namespace orlune
