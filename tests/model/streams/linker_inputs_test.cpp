#include "model/streams/linker_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/sql/connection.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;

class LinkerInputsTest : public ::testing::Test {
 protected:
  void addThing(std::int64_t id, const std::string& key, std::optional<std::string> anchors,
                std::optional<std::string> projectRoot = std::nullopt) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO things (id, identity_key, label, kind, anchors, project_root)\n"
          "VALUES (?, ?, 'Label', 'document', ?, ?)",
          id, key, anchors, projectRoot);
    });
  }
  void addBlock(std::optional<std::int64_t> thingID, std::int64_t start, std::int64_t end,
                const std::string& day, const std::string& bundleID, std::optional<std::string> site) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id,\n"
          "                    site_domain)\n"
          "VALUES (?, ?, 'App', ?, 'Development', 'other', ?, ?, ?)",
          start, end, bundleID, day, thingID, site);
    });
  }
  StreamsTestDatabase db;
};

TEST_F(LinkerInputsTest, OnlyThingsWithADecodableNonEmptyAnchorListAreAnchored) {
  addThing(1, "doc:a", R"(["proj","repo-3-own-name"])", "/src/proj");
  addThing(2, "doc:b", "[]");
  addThing(3, "doc:c", std::nullopt);
  addThing(4, "doc:d", "not json");
  addThing(5, "doc:e", R"(["x", 3])");
  addThing(6, "doc:f", R"({"a":"b"})");
  const auto things = db.queue().read([](Connection& c) { return linker::loadAnchoredThings(c); });
  ASSERT_EQ(things.size(), 1u);
  EXPECT_EQ(things[0], (AnchoredThing{1, "document", "/src/proj", {"proj", "repo-3-own-name"}}));
}

TEST_F(LinkerInputsTest, ContextKeyPrefersTheSite) {
  EXPECT_EQ(linker::contextKey("com.app", "example.com"), "site:example.com");
  EXPECT_EQ(linker::contextKey("com.app", ""), "app:com.app");
  EXPECT_EQ(linker::contextKey("com.app", std::nullopt), "app:com.app");
  EXPECT_EQ(linker::contextKey("", std::nullopt), std::nullopt);
  EXPECT_EQ(linker::contextKey(std::nullopt, ""), std::nullopt);
}

TEST_F(LinkerInputsTest, TheBlockIndexHoldsEveryBlockAndPerThingTotals) {
  addThing(1, "doc:a", R"(["proj"])");
  addBlock(1, 1000, 5000, "2024-03-09", "com.editor", std::nullopt);
  addBlock(1, 9000, 9500, "2024-03-10", "com.browser", "example.com");
  addBlock(1, 7000, 8000, "2024-03-10", "", "");
  addBlock(std::nullopt, 6000, 6500, "2024-03-09", "com.other", std::nullopt);
  const auto index = db.queue().read([](Connection& c) { return linker::loadBlockIndex(c); });
  EXPECT_EQ(index.allSpans.size(), 4u);
  EXPECT_TRUE(std::count(index.allSpans.begin(), index.allSpans.end(),
                         ContinuityRuns::Span{6000, 6500, "2024-03-09"}) == 1);
  ASSERT_EQ(index.spansByThing.size(), 1u);
  EXPECT_EQ(index.spansByThing.at(1).size(), 3u);
  EXPECT_EQ(index.daysByThing.at(1), (std::set<std::string>{"2024-03-09", "2024-03-10"}));
  EXPECT_EQ(index.trackedMsByThing.at(1), 4000 + 500 + 1000);
  EXPECT_EQ(index.lastEndByThing.at(1), 9500);
  EXPECT_EQ(index.contextKeysByThing.at(1), (std::set<std::string>{"app:com.editor", "site:example.com"}));
}

TEST_F(LinkerInputsTest, CopyEdgesNeedThingsAtBothEnds) {
  addThing(1, "doc:a", R"(["proj"])");
  addThing(2, "doc:b", std::nullopt);
  db.execute(
      "INSERT INTO copy_edges (id, ts, day, from_key, to_key) VALUES\n"
      "  (7, 100, '2024-03-09', 'doc:a', 'doc:b'),\n"
      "  (3, 50, '2024-03-09', 'doc:b', 'doc:b'),\n"
      "  (5, 60, '2024-03-09', 'doc:a', 'doc:gone'),\n"
      "  (6, 70, '2024-03-09', 'doc:gone', 'doc:a')");
  const auto edges = db.queue().read([](Connection& c) { return linker::loadCopyEdges(c); });
  EXPECT_EQ(edges, (std::vector<CopyEdge>{{3, 50, "2024-03-09", 2, 2}, {7, 100, "2024-03-09", 1, 2}}));
}

}  // namespace
}  // namespace orlune
