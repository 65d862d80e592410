#include "model/streams/group_plans.h"

#include <gtest/gtest.h>

#include "base/memory_log_backend.h"
#include "database/sql/connection.h"
#include "model/streams/refused_evidence_log.h"
#include "streams_test_database.h"

namespace orlune {
namespace {

using testing::StreamsTestDatabase;
using Method = MembershipEvidenceMethod;

AnchoredThing thingOf(std::int64_t id, std::vector<std::string> anchors,
                      std::optional<std::string> root = std::nullopt) {
  return AnchoredThing{id, "document", std::move(root), std::move(anchors)};
}

TEST(GroupPlansTest, UnlinkPinsRemoveTheirThingFromTheCanonicalAnchor) {
  StreamsTestDatabase db;
  db.execute(
      "INSERT INTO things (id, identity_key, label, kind) VALUES\n"
      "  (1, 'doc:one', 'One', 'document'), (2, 'doc:two', 'Two', 'document'),\n"
      "  (3, 'doc:three', 'Three', 'document')");
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"b","thing":"doc:one"})", 1);
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"a","thing":"doc:two","reopenedTs":"50"})", 2);
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"a","thing":"doc:gone"})", 3);
  db.addPinRow("unlink", std::nullopt, R"({"anchor":"c","thing":"doc:three"})", 4);
  const linker::AnchorChains chains{{"b", "a"}};
  const auto pairs = db.queue().read([&](Connection& c) { return linker::unlinkedPairs(chains, c); });
  EXPECT_EQ(pairs, (UnlinkedPairs{{"a", 1}, {"c", 3}}));

  linker::QualifiedAnchors qualified{{"a", {thingOf(1, {"b"}), thingOf(2, {"a"})}},
                                     {"c", {thingOf(3, {"c"})}}};
  const auto kept = linker::dropUnlinkedMembers(qualified, pairs);
  ASSERT_EQ(kept.at("a").size(), 1u);
  EXPECT_EQ(kept.at("a")[0].id, 2);
  EXPECT_TRUE(kept.at("c").empty());
  // An anchor with every thing removed still gets its plan, named by the anchor.
  const auto plans = linker::groupPlans(kept, chains, chains, {});
  ASSERT_EQ(plans.plans.size(), 2u);
  EXPECT_EQ(plans.plans[1], (GroupPlan{"c", "c", {}}));
}

TEST(GroupPlansTest, ManyUnlinkedThingsAreLookedUpInOneBoundList) {
  StreamsTestDatabase db;
  // More keys than SQLite allows bound variables in one statement, with
  // quotes and slashes in them.
  db.execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 33000)\n"
      "INSERT INTO things (id, identity_key, label, kind)\n"
      "SELECT i, 'doc:/n' || i || '''\"', 'x', 'document' FROM n;\n"
      "INSERT INTO pins (kind, payload, created_ts)\n"
      "SELECT 'unlink', json_object('anchor', 'a', 'thing', identity_key), id FROM things;");
  const auto pairs = db.queue().read([](Connection& c) { return linker::unlinkedPairs({}, c); });
  EXPECT_EQ(pairs.size(), 33'000u);
  EXPECT_TRUE(pairs.contains(UnlinkedPair{"a", 33'000}));
}

TEST(GroupPlansTest, WordMatchReasonsKeepTheSmallestToken) {
  const auto reasons = linker::wordMatchReasons(
      {{"a", "c", "zeta"}, {"a", "b", "beta"}, {"b", "c", "beta"}, {"c", "d", "alpha"}});
  EXPECT_EQ(reasons,
            (linker::WordMatchReasons{
                {"a", {"beta", "b"}}, {"b", {"beta", "a"}}, {"c", {"alpha", "d"}}, {"d", {"alpha", "c"}}}));
}

TEST(GroupPlansTest, DisplayNamePrefersTheRootThatSlugsToTheAnchor) {
  struct Case {
    const char* anchor;
    std::vector<std::optional<std::string>> roots;
    const char* name;
  };
  const std::vector<Case> cases{
      {"billing-service", {"misc", "Billing Service"}, "Billing Service"},
      {"client-api-tools", {std::nullopt, "Client_API Tools"}, "Client_API Tools"},
      {"other", {"Billing Service", "misc"}, "Billing Service"},
      {"plain", {std::nullopt, std::nullopt}, "plain"},
  };
  for (const auto& c : cases) {
    std::vector<AnchoredThing> things;
    for (const auto& root : c.roots)
      things.push_back(thingOf(static_cast<std::int64_t>(things.size()), {}, root));
    EXPECT_EQ(linker::planDisplayName(c.anchor, things), c.name) << c.anchor;
  }
}

TEST(GroupPlansTest, MembersJoinByAnchorThroughPinsAndByWordMatchOtherwise) {
  // Pins merged b into a; word match confirmed (a, c) with token t.
  const linker::AnchorChains pinChains{{"b", "a"}};
  const linker::AnchorChains finalChains{{"b", "a"}, {"c", "a"}};
  const linker::QualifiedAnchors qualified{
      {"a", {thingOf(1, {"b"}), thingOf(2, {"c", "x"}), thingOf(3, {"a"})}}};
  const auto reasons = linker::wordMatchReasons({{"a", "c", "t"}});
  const auto plans = linker::groupPlans(qualified, pinChains, finalChains, reasons);
  ASSERT_EQ(plans.plans.size(), 1u);
  EXPECT_EQ(plans.plans[0].members, (std::vector<GroupPlan::Member>{
                                        {1, Method::anchor}, {2, Method::wordMatch}, {3, Method::anchor}}));
  EXPECT_EQ(plans.grades, (std::vector<WordMatchGrade>{{"a", 2, "token:t anchors:a,c"}}));
  EXPECT_TRUE(plans.refusedGrades.empty());
}

TEST(GroupPlansTest, ARefusedEvidenceTextDropsOnlyItsGradeAndIsLoggedOnce) {
  // "abc1234-frontend" is significant (its last word is not hex-like) but its
  // first word reads as a commit hash, which evidence may not hold.
  const linker::AnchorChains pinChains;
  const linker::AnchorChains finalChains{{"abc1234-frontend", "abc1234-backend"}, {"web-shop", "shop"}};
  const linker::QualifiedAnchors qualified{
      {"abc1234-backend", {thingOf(1, {"abc1234-backend"}), thingOf(2, {"abc1234-frontend"})}},
      {"shop", {thingOf(3, {"shop"}), thingOf(4, {"web-shop"})}}};
  const auto reasons = linker::wordMatchReasons(
      {{"abc1234-backend", "abc1234-frontend", "abc1234"}, {"shop", "web-shop", "shop"}});
  const auto plans = linker::groupPlans(qualified, pinChains, finalChains, reasons);
  ASSERT_EQ(plans.plans.size(), 2u);
  EXPECT_EQ(plans.plans[0].members,
            (std::vector<GroupPlan::Member>{{1, Method::anchor}, {2, Method::wordMatch}}));
  EXPECT_EQ(plans.grades, (std::vector<WordMatchGrade>{{"shop", 4, "token:shop anchors:shop,web-shop"}}));
  EXPECT_EQ(plans.refusedGrades,
            (std::vector<MembershipEvidenceError>{MembershipEvidenceError::commitHashInEvidence}));
  EXPECT_EQ(linker::wordMatchEvidence("example.com", "a", "b").refused,
            MembershipEvidenceError::domainInEvidence);

  auto backend = std::make_shared<MemoryLogBackend>();
  RefusedEvidenceLog log{Logger(backend)};
  log.report(plans.refusedGrades);
  log.report(plans.refusedGrades);
  ASSERT_EQ(backend->records().size(), 1u);
  EXPECT_EQ(backend->records()[0].message,
            "stream linker left out 1 evidence rows the evidence check refused: commit hash 1");
  EXPECT_EQ(backend->records()[0].message.find("abc1234"), std::string::npos);
  log.report({});
  log.report(plans.refusedGrades);
  EXPECT_EQ(backend->records().size(), 2u);

  // Wrong-typed input values: one line per change of their number.
  log.reportWrongTypedInputs(0);
  log.reportWrongTypedInputs(3);
  log.reportWrongTypedInputs(3);
  ASSERT_EQ(backend->records().size(), 3u);
  EXPECT_EQ(backend->records()[2].message,
            "stream linker skipped 3 stored values of an unexpected type while loading its inputs");
}

}  // namespace
}  // namespace orlune
