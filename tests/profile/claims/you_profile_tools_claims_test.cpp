#include "profile/claims/you_profile_tools_claims.h"

#include <gtest/gtest.h>

#include "claims_fixture.h"

namespace orlune::claims_fixture {
namespace {

namespace TC = YouProfileToolsClaims;

const YouProfileToolLoop kToolsLoopABC{{"a", "b", "c"}};
const YouProfileToolLoop kToolsLoopXY{{"x", "y"}};

// A loop day with `sessions` working sessions of which `withLoop` hold `loop`
// (each with one move a → b).
YouProfileLoopDay toolsClaimLoopDay(const std::string& day, int sessions, int withLoop,
                                    const YouProfileToolLoop& loop = kToolsLoopABC) {
  YouProfileLoopDay entry{day, sessions, {}};
  for (int i = 0; i < withLoop; ++i) {
    YouProfileLoopDay::Session session;
    session.loops = {loop};
    session.tools = {loop.keys.begin(), loop.keys.end()};
    session.moves[loop] = {{{loop.keys[0], loop.keys[1]}, 2}};
    entry.sessions.push_back(session);
  }
  return entry;
}

ClaimDays toolsClaimDays(const std::string& first, int count) {
  return claimDays(weekdaysFrom(first, count),
                   [](const std::string& day, int) { return claimDay(scheduledFact(day), activeChapter()); });
}

// Loop days for the days: the first gets all sessions, the rest none.
std::vector<YouProfileLoopDay> toolsClaimLoopDays(const ClaimDays& days, int sessions, int withLoop,
                                                  const YouProfileToolLoop& loop = kToolsLoopABC) {
  std::vector<YouProfileLoopDay> loopDays;
  for (std::size_t index = 0; index < days.size(); ++index) {
    loopDays.push_back(index == 0 ? toolsClaimLoopDay(days[index].fact.day, sessions, withLoop, loop)
                                  : toolsClaimLoopDay(days[index].fact.day, 0, 0));
  }
  return loopDays;
}

struct ToolsClaimSetup {
  ContextFixture fixture;
  std::vector<YouProfileLoopDay> loopDays;
};

ToolsClaimSetup toolsClaimSetup(int olderSessions, int olderWith, int newerSessions, int newerWith,
                                int recentSessions, int recentWith,
                                const YouProfileToolLoop& recentLoop = kToolsLoopABC) {
  ToolsClaimSetup setup;
  setup.fixture.older = toolsClaimDays(kClaimsOlderStart, 5);
  setup.fixture.newer = toolsClaimDays(kClaimsNewerStart, 5);
  setup.fixture.recent = toolsClaimDays(kClaimsRecentStart, 5);
  for (auto part : {toolsClaimLoopDays(setup.fixture.older, olderSessions, olderWith),
                    toolsClaimLoopDays(setup.fixture.newer, newerSessions, newerWith),
                    toolsClaimLoopDays(setup.fixture.recent, recentSessions, recentWith, recentLoop)})
    setup.loopDays.insert(setup.loopDays.end(), part.begin(), part.end());
  return setup;
}

TEST(YouProfileToolsClaimsTest, RecurringNeedsFiveSessionsAndAMajorityInEachHalf) {
  struct ToolsCase {
    const char* name;
    int olderSessions, olderWith, newerSessions, newerWith;
    std::optional<YouProfileClaimTier> tier;
  };
  const std::vector<ToolsCase> cases = {
      {"five with three", 5, 3, 5, 3, YouProfileClaimTier::recurring},
      {"four sessions", 4, 3, 4, 3, YouProfileClaimTier::recent},
      {"two of five", 5, 2, 5, 3, YouProfileClaimTier::recent},
      {"half of six", 6, 3, 6, 4, YouProfileClaimTier::recent},
  };
  for (const auto& item : cases) {
    const auto setup =
        toolsClaimSetup(item.olderSessions, item.olderWith, item.newerSessions, item.newerWith, 3, 2);
    const auto claims = TC::observations(setup.fixture.context(), setup.loopDays, {});
    ASSERT_EQ(claims.size(), 1u) << item.name;
    EXPECT_EQ(claims[0].tier, *item.tier) << item.name;
    EXPECT_EQ(claims[0].relevance, 92);
    EXPECT_EQ(claims[0].section, YouProfileSectionID::toolsAndFlow);
    EXPECT_EQ(claims[0].evidence.calculation, YouProfileCalculation::loopAcrossSessions);
  }
  // The recent claim needs 3 sessions: 2 are never enough.
  const auto two = toolsClaimSetup(4, 3, 4, 3, 2, 2);
  EXPECT_TRUE(TC::observations(two.fixture.context(), two.loopDays, {}).empty());
  EXPECT_TRUE(TC::observations(two.fixture.context(), {}, {}).empty());
}

TEST(YouProfileToolsClaimsTest, RecurringFindingEvidenceAndRotation) {
  auto setup = toolsClaimSetup(5, 3, 6, 4, 0, 0);
  const std::map<std::string, YouProfileToolName> names = {
      {"a", {"Alpha", {YouProfileToolEntryPoint::desktop}, 10}},
      {"b", {"Beta", {YouProfileToolEntryPoint::web, YouProfileToolEntryPoint::terminal}, 50}},
  };
  const auto claims = TC::observations(setup.fixture.context(), setup.loopDays, names);
  ASSERT_EQ(claims.size(), 1u);
  const auto& claim = claims[0];
  EXPECT_EQ(claim.id, "tools.loop.a+b+c");  // the loop's own order
  EXPECT_EQ(claim.tier, YouProfileClaimTier::recurring);
  const auto* finding = claim.finding.as<YouProfileToolLoopFinding>();
  ASSERT_TRUE(finding);
  EXPECT_EQ(finding->loop, kToolsLoopABC);
  EXPECT_EQ(finding->keys, (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(finding->marks,
            (std::vector<YouProfileToolMark>{
                {"Beta", {YouProfileToolEntryPoint::web, YouProfileToolEntryPoint::terminal}, std::nullopt},
                {"c", {}, std::nullopt},
                {"Alpha", {YouProfileToolEntryPoint::desktop}, std::nullopt}}));
  EXPECT_EQ(finding->sessionsWithLoop, 7);
  EXPECT_EQ(finding->sessions, 11);
  EXPECT_EQ(finding->moves, (std::vector<YouProfileLoopMoveCount>{{2, 0, 14}}));  // a → b over both halves
  EXPECT_EQ(claim.evidence.comparison, "The same loop of tools in most working sessions, in both halves");
  EXPECT_EQ(claim.evidence.eligibleDays, 10);  // the days, not the loop days
  EXPECT_EQ(claim.evidence.discoveryWeeks, 1);
  // Recent sessions 0: the variant cannot tell.
  ASSERT_TRUE(claim.variant);
  EXPECT_EQ(claim.variant->agreement, YouProfileWindowAgreement::insufficient);
  EXPECT_FALSE(claim.variant->measurement);
  EXPECT_EQ(claim.variant->observedDays, 5);
}

TEST(YouProfileToolsClaimsTest, VariantHeldDifferedAndInsufficient) {
  struct VariantCase {
    const char* name;
    int sessions, withLoop;
    YouProfileToolLoop loop;
    YouProfileWindowAgreement agreement;
    std::optional<YouProfileWindowMeasurement::ToolLoop> measurement;
  };
  const std::vector<VariantCase> cases = {
      {"four sessions", 4, 4, kToolsLoopABC, YouProfileWindowAgreement::insufficient, std::nullopt},
      {"held", 5, 3, kToolsLoopABC, YouProfileWindowAgreement::held,
       YouProfileWindowMeasurement::ToolLoop{3, 5}},
      {"minority", 6, 3, kToolsLoopABC, YouProfileWindowAgreement::differed,
       YouProfileWindowMeasurement::ToolLoop{3, 6}},
      // Another loop leads lately: the measurement still counts the claim's loop.
      {"other loop", 5, 4, kToolsLoopXY, YouProfileWindowAgreement::differed,
       YouProfileWindowMeasurement::ToolLoop{0, 5}},
  };
  for (const auto& item : cases) {
    const auto setup = toolsClaimSetup(5, 3, 5, 3, item.sessions, item.withLoop, item.loop);
    const auto claims = TC::observations(setup.fixture.context(), setup.loopDays, {});
    ASSERT_EQ(claims.size(), 1u) << item.name;
    ASSERT_TRUE(claims[0].variant) << item.name;
    EXPECT_EQ(claims[0].variant->agreement, item.agreement) << item.name;
    if (item.measurement) {
      EXPECT_EQ(claims[0].variant->measurement, YouProfileWindowMeasurement{*item.measurement}) << item.name;
    } else {
      EXPECT_FALSE(claims[0].variant->measurement) << item.name;
    }
  }
  // Without a window, no variant.
  auto setup = toolsClaimSetup(5, 3, 5, 3, 5, 5);
  setup.fixture.withWindow = false;
  const auto claims = TC::observations(setup.fixture.context(), setup.loopDays, {});
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_FALSE(claims[0].variant);
}

TEST(YouProfileToolsClaimsTest, RecentClaimAndFallbacks) {
  // The halves agree, but without a split no recurring claim: the recent one.
  auto setup = toolsClaimSetup(5, 3, 5, 3, 3, 2, kToolsLoopXY);
  setup.fixture.withSplit = false;
  const auto claims = TC::observations(setup.fixture.context(), setup.loopDays, {});
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(claims[0].id, "tools.loop.x+y");
  EXPECT_EQ(claims[0].tier, YouProfileClaimTier::recent);
  EXPECT_FALSE(claims[0].variant);
  EXPECT_EQ(claims[0].evidence.comparison,
            "The same loop of tools in most working sessions over the last two weeks");
  EXPECT_EQ(claims[0].evidence.eligibleDays, 5);
  const auto* finding = claims[0].finding.as<YouProfileToolLoopFinding>();
  EXPECT_EQ(finding->sessionsWithLoop, 2);
  EXPECT_EQ(finding->sessions, 3);
  EXPECT_EQ(finding->moves, (std::vector<YouProfileLoopMoveCount>{{0, 1, 4}}));
}

TEST(YouProfileToolsClaimsTest, ARepeatedLoopDayCountsOnceWithItsFirstEntry) {
  auto setup = toolsClaimSetup(5, 3, 5, 3, 0, 0);
  // A later entry for the first older day that would tip the older half.
  setup.loopDays.push_back(toolsClaimLoopDay(setup.fixture.older[0].fact.day, 20, 1));
  EXPECT_EQ(TC::observations(setup.fixture.context(), setup.loopDays, {})[0].tier,
            YouProfileClaimTier::recurring);
  // The tipping entry first: the older half has 20 sessions, 1 with the loop.
  std::vector<YouProfileLoopDay> first = {setup.loopDays.back()};
  first.insert(first.end(), setup.loopDays.begin(), setup.loopDays.end() - 1);
  EXPECT_TRUE(TC::observations(setup.fixture.context(), first, {}).empty());
}

}  // namespace
}  // namespace orlune::claims_fixture
