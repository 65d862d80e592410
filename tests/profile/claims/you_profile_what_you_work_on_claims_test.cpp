#include "profile/claims/you_profile_what_you_work_on_claims.h"

#include <gtest/gtest.h>

#include "claims_fixture.h"

namespace orlune::claims_fixture {
namespace {

namespace WC = YouProfileWhatYouWorkOnClaims;

ClaimDay workOnClaimDay(const std::string& day, std::map<std::string, std::int64_t> kinds) {
  auto chapter = activeChapter();
  for (const auto& [kind, ms] : kinds) chapter.kinds[kind] = {0, ms};
  return claimDay(scheduledFact(day), chapter);
}

// `count` weekdays from `first`, each with the given kind times.
ClaimDays workOnClaimDays(const std::string& first, int count,
                          const std::map<std::string, std::int64_t>& kinds) {
  return claimDays(weekdaysFrom(first, count),
                   [&](const std::string& day, int) { return workOnClaimDay(day, kinds); });
}

std::vector<std::string> workOnClaimIDs(const std::vector<YouProfileObservation>& claims) {
  std::vector<std::string> ids;
  for (const auto& claim : claims) ids.push_back(claim.id);
  return ids;
}

TEST(YouProfileWhatYouWorkOnClaimsTest, MainKindsTakeAFifthAndNeverMeetings) {
  const auto days = [](std::map<std::string, std::int64_t> kinds) {
    return ClaimDays{workOnClaimDay("2024-01-01", std::move(kinds))};
  };
  EXPECT_EQ(WC::mainKinds(days({{"Coding", 19}, {"Writing", 81}})),
            (std::vector<WorkType>{WorkType::writing}));
  EXPECT_EQ(WC::mainKinds(days({{"Coding", 20}, {"Writing", 80}})),
            (std::vector<WorkType>{WorkType::writing, WorkType::coding}));
  // Meeting time counts in the whole, never as a main kind.
  EXPECT_EQ(WC::mainKinds(days({{"Meeting", 70}, {"Reading", 15}, {"Coding", 15}})), std::vector<WorkType>{});
  EXPECT_EQ(WC::mainKinds(days({{"Writing", 50}, {"Coding", 50}})),
            (std::vector<WorkType>{WorkType::coding, WorkType::writing}));
  EXPECT_EQ(WC::mainKinds({}), std::vector<WorkType>{});
  EXPECT_EQ(WC::totalKindMs(days({{"Meeting", 70}, {"Juggling", 5}})), 75);
  EXPECT_EQ(WC::kindMs(WorkType::coding, days({{"Coding", 7}})), 7);
  EXPECT_EQ(WC::weeks(workOnClaimDays("2024-01-01", 6, {}), Calendar::utc()),
            (std::set<std::string>{"2024-01-01", "2024-01-08"}));
}

TEST(YouProfileWhatYouWorkOnClaimsTest, KindClaimsHalvesWeeklyAndRelevance) {
  struct KindCase {
    const char* name;
    std::int64_t olderWeekly;
    std::int64_t newerWeekly;
    int newerDays;
    std::vector<std::string> ids;
  };
  const std::vector<KindCase> cases = {
      {"10 h against 12 h", 10 * kClaimsHour, 12 * kClaimsHour, 10, {"work.kind.coding"}},
      {"10 h against 13 h", 10 * kClaimsHour, 13 * kClaimsHour, 10, {}},
      {"four newer days", 10 * kClaimsHour, 10 * kClaimsHour, 4, {}},
  };
  for (const auto& item : cases) {
    ContextFixture fixture;
    // Ten weekdays = two weeks in each half: a day holds a fifth of the week.
    fixture.older = workOnClaimDays(kClaimsOlderStart, 10, {{"Coding", item.olderWeekly / 5}});
    fixture.newer = workOnClaimDays(kClaimsNewerStart, item.newerDays, {{"Coding", item.newerWeekly / 5}});
    const auto claims = WC::kindClaims(fixture.context());
    EXPECT_EQ(workOnClaimIDs(claims), item.ids) << item.name;
    if (claims.empty()) continue;
    EXPECT_EQ(claims[0].tier, YouProfileClaimTier::recurring);
    EXPECT_EQ(claims[0].relevance, 85);
    // 44 h over 4 weeks.
    EXPECT_EQ(claims[0].finding, (YouProfileObservationFinding{YouProfileWorkOnFinding{
                                     YouProfileWorkOnFinding::Kind{WorkType::coding, 11 * kClaimsHour}}}));
    EXPECT_EQ(claims[0].evidence.comparison,
              "Hours a week in each kind of work, older half against newer half");
    ASSERT_TRUE(claims[0].variant);
    EXPECT_EQ(claims[0].variant->agreement, YouProfileWindowAgreement::insufficient);
  }
}

TEST(YouProfileWhatYouWorkOnClaimsTest, SkippedKindsKeepTheirPositionAndRecentClaimsFollow) {
  ContextFixture fixture;
  // Both halves: coding 4 h a day, reading 2 h, writing 3.5 h then 1.5 h.
  fixture.older = workOnClaimDays(
      kClaimsOlderStart, 10,
      {{"Coding", 4 * kClaimsHour}, {"Writing", 7 * kClaimsHour / 2}, {"Reading", 2 * kClaimsHour}});
  fixture.newer = workOnClaimDays(
      kClaimsNewerStart, 10,
      {{"Coding", 4 * kClaimsHour}, {"Writing", 3 * kClaimsHour / 2}, {"Reading", 2 * kClaimsHour}});
  // The last two weeks: coding and designing.
  fixture.recent =
      workOnClaimDays(kClaimsRecentStart, 6, {{"Coding", 2 * kClaimsHour}, {"Designing", 3 * kClaimsHour}});
  const auto claims = WC::kindClaims(fixture.context());
  ASSERT_EQ(workOnClaimIDs(claims),
            (std::vector<std::string>{"work.kind.coding", "work.kind.reading", "work.kind.designing"}));
  EXPECT_EQ(claims[0].relevance, 85);
  EXPECT_EQ(claims[1].relevance, 83);  // writing, second, failed the halves
  EXPECT_EQ(claims[2].tier, YouProfileClaimTier::recent);
  EXPECT_EQ(claims[2].relevance, 85);  // designing leads the last two weeks
  EXPECT_EQ(claims[2].finding, (YouProfileObservationFinding{YouProfileWorkOnFinding{
                                   YouProfileWorkOnFinding::Kind{WorkType::designing, 9 * kClaimsHour}}}));
  EXPECT_EQ(claims[2].evidence.comparison, "Hours a week in each kind of work over the last two weeks");
  // Coding over the last two weeks: 12 h × 7 ÷ 14 = 6 h a week against 20 h: differed.
  ASSERT_TRUE(claims[0].variant);
  EXPECT_EQ(claims[0].variant->agreement, YouProfileWindowAgreement::differed);
  EXPECT_EQ(claims[0].variant->measurement,
            (YouProfileWindowMeasurement{YouProfileWindowMeasurement::WhatYouWorkOn{
                YouProfileWorkOnFinding{YouProfileWorkOnFinding::Kind{WorkType::coding, 6 * kClaimsHour}}}}));
}

TEST(YouProfileWhatYouWorkOnClaimsTest, RecentWeeklyCountsFourteenDays) {
  for (const int recordedDays : {6, 10}) {
    ContextFixture fixture;
    fixture.older = workOnClaimDays(kClaimsOlderStart, 10, {{"Coding", 2 * kClaimsHour}});
    fixture.newer = workOnClaimDays(kClaimsNewerStart, 10, {{"Coding", 2 * kClaimsHour}});
    fixture.recent = workOnClaimDays(kClaimsRecentStart, recordedDays, {});
    fixture.recent[0].chapter.kinds["Coding"] = {0, 25'200'000};
    const auto claims = WC::kindClaims(fixture.context());
    ASSERT_FALSE(claims.empty());
    EXPECT_EQ(claims[0].variant->measurement,
              (YouProfileWindowMeasurement{YouProfileWindowMeasurement::WhatYouWorkOn{
                  YouProfileWorkOnFinding{YouProfileWorkOnFinding::Kind{WorkType::coding, 12'600'000}}}}))
        << recordedDays;
  }
}

TEST(YouProfileWhatYouWorkOnClaimsTest, StreamsClaimRatioAndFallbacks) {
  struct StreamsCase {
    const char* name;
    double olderPerWeek;
    double newerPerWeek;
    double recentPerWeek;
    int recentDays;
    std::optional<YouProfileClaimTier> tier;
    double perWeek;
  };
  const std::vector<StreamsCase> cases = {
      {"ratio exactly 1.5", 3.0, 4.5, 4, 5, YouProfileClaimTier::recurring, 3.75},
      {"ratio above", 2.5, 4.0, 4, 5, YouProfileClaimTier::recent, 4},  // 1.6
      {"zero half", 0, 4, 4, 3, YouProfileClaimTier::recent, 4},
      {"zero recent", 0, 4, 0, 3, std::nullopt, 0},
      {"two recent days", 0, 4, 4, 2, std::nullopt, 0},
  };
  for (const auto& item : cases) {
    ContextFixture fixture;
    fixture.older = workOnClaimDays(kClaimsOlderStart, 10, {});
    fixture.newer = workOnClaimDays(kClaimsNewerStart, 10, {});
    fixture.recent = workOnClaimDays(kClaimsRecentStart, item.recentDays, {});
    // Two weeks each: per-week averages from pairs of whole counts.
    const auto pair = [](double perWeek) {
      const int first = static_cast<int>(perWeek);
      return std::pair{first, static_cast<int>(perWeek * 2) - first};
    };
    WC::StreamsByWeek streams;
    const auto add = [&](const ClaimDays& days, double perWeek) {
      const auto weeks = weeksOf(days);
      const auto [a, b] = pair(perWeek);
      if (weeks.size() > 0 && a > 0) streams[weeks[0]] = a;
      if (weeks.size() > 1 && b > 0) streams[weeks[1]] = b;
    };
    add(fixture.older, item.olderPerWeek);
    add(fixture.newer, item.newerPerWeek);
    add(fixture.recent, item.recentPerWeek);
    const auto claim = WC::streamsClaim(fixture.context(), streams);
    ASSERT_EQ(claim.has_value(), item.tier.has_value()) << item.name;
    if (!claim) continue;
    EXPECT_EQ(claim->id, "work.streams");
    EXPECT_EQ(claim->relevance, 90);
    EXPECT_EQ(claim->tier, *item.tier) << item.name;
    EXPECT_EQ(
        claim->finding,
        YouProfileObservationFinding{YouProfileWorkOnFinding{YouProfileWorkOnFinding::Streams{item.perWeek}}})
        << item.name;
    if (claim->tier == YouProfileClaimTier::recurring) {
      EXPECT_EQ(claim->evidence.comparison, "Streams worked on a week, older half against newer half");
      ASSERT_TRUE(claim->variant);
      EXPECT_EQ(claim->variant->agreement, YouProfileWindowAgreement::held);  // 4 against 3.75
    } else {
      EXPECT_EQ(claim->evidence.comparison, "Streams worked on a week over the last two weeks");
    }
  }
}

TEST(YouProfileWhatYouWorkOnClaimsTest, VariantWithoutWindowAndObservationsOrder) {
  ContextFixture fixture;
  fixture.older = workOnClaimDays(kClaimsOlderStart, 10, {{"Coding", kClaimsHour}});
  fixture.newer = workOnClaimDays(kClaimsNewerStart, 10, {{"Coding", kClaimsHour}});
  fixture.recent = workOnClaimDays(kClaimsRecentStart, 4, {{"Coding", kClaimsHour}});
  WC::StreamsByWeek streams;
  for (const auto& week : weeksOf(fixture.older)) streams[week] = 2;
  for (const auto& week : weeksOf(fixture.newer)) streams[week] = 2;
  const auto claims = WC::observations(fixture.context(), streams);
  EXPECT_EQ(workOnClaimIDs(claims), (std::vector<std::string>{"work.kind.coding", "work.streams"}));
  for (const auto& claim : claims) {
    ASSERT_TRUE(claim.variant);
    EXPECT_EQ(claim.variant->agreement, YouProfileWindowAgreement::insufficient);  // four recorded days
    EXPECT_FALSE(claim.variant->measurement);
  }
  fixture.withWindow = false;
  for (const auto& claim : WC::observations(fixture.context(), streams)) EXPECT_FALSE(claim.variant);
}

TEST(YouProfileWhatYouWorkOnClaimsTest, FindingTemplates) {
  EXPECT_EQ(youProfileWorkOnFindingTemplate({YouProfileWorkOnFinding::Streams{2.25}}),
            (YouProfileClaimTemplate{"whatYouWorkOn.streams", {{"streamTenths", "23"}}}));
  EXPECT_EQ(youProfileWorkOnFindingTemplate({YouProfileWorkOnFinding::Kind{WorkType::coding, 36'000'000}}),
            (YouProfileClaimTemplate{"whatYouWorkOn.kind", {{"kind", "Coding"}, {"msPerWeek", "36000000"}}}));
}

}  // namespace
}  // namespace orlune::claims_fixture
