#include "profile/claims/you_profile_chapter_claim_context.h"

#include <gtest/gtest.h>

#include "claims_fixture.h"

namespace orlune::claims_fixture {
namespace {

TEST(YouProfileChapterClaimContextTest, SimilarDurationsUseTheLargerOfAFifthAndFifteenMinutes) {
  struct SimilarCase {
    std::int64_t a;
    std::int64_t b;
    bool similar;
  };
  const std::vector<SimilarCase> cases = {
      {3'600'000, 4'400'000, true},   // tolerance 900,000 ≥ 800,000
      {3'600'000, 4'600'000, false},  // tolerance 920,000 < 1,000,000
      {0, 900'000, true},             // equal to the tolerance
      {0, 900'001, false},
      {7'200'000, 8'400'000, true},    // 2 h and 2 h 20 min: tolerance 1,680,000
      {3'600'000, 4'800'000, false},   // 1 h and 1 h 20 min: tolerance 960,000
      {10'000'002, 12'000'003, true},  // a fifth of 12,000,003 rounds to 2,400,001
      {5, 5, true},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(YouProfileChapterClaimContext::similarDurations(item.a, item.b), item.similar)
        << item.a << " " << item.b;
    EXPECT_EQ(YouProfileChapterClaimContext::similarDurations(item.b, item.a), item.similar)
        << item.b << " " << item.a;
  }
}

TEST(YouProfileChapterClaimContextTest, DaysPairFactsWithTheirChapterMaterialInFactOrder) {
  YouProfileChapterClaimContext context;
  const std::vector<YouProfileFact> facts = {scheduledFact("2024-01-03"), scheduledFact("2024-01-01"),
                                             scheduledFact("2024-01-02"), scheduledFact("2024-01-03")};
  EXPECT_TRUE(context.days(facts).empty());  // no chapter material at all

  YouProfileClaimChapterFacts wednesday = activeChapter();
  wednesday.activeMs = 3;
  const YouProfileClaimChapterFacts monday = activeChapter();
  context.chapterFacts["2024-01-03"] = &wednesday;
  context.chapterFacts["2024-01-01"] = &monday;
  const auto days = context.days(facts);
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].fact->day, "2024-01-03");
  EXPECT_EQ(days[0].chapter->activeMs, 3);
  EXPECT_EQ(days[1].fact->day, "2024-01-01");
  EXPECT_EQ(days[2].fact->day, "2024-01-03");  // duplicates stay
  // The days are the given facts and the chapter material the context points
  // at, not copies of them.
  EXPECT_EQ(days[0].fact, &facts[0]);
  EXPECT_EQ(days[2].fact, &facts[3]);
  EXPECT_EQ(days[0].chapter, &wednesday);
  EXPECT_EQ(days[1].chapter, &monday);
  EXPECT_EQ(days[2].chapter, days[0].chapter);
  EXPECT_TRUE(context.days({}).empty());
}

TEST(YouProfileChapterClaimContextTest, RecentEvidenceCountsDaysAndTheirIsoWeeks) {
  YouProfileChapterClaimContext context;
  const auto day = [](const std::string& key) { return claimDay(scheduledFact(key), activeChapter()); };
  struct EvidenceCase {
    ClaimDays days;
    std::string since;
    std::string through;
    int dayCount;
    int weeks;
  };
  const std::vector<EvidenceCase> cases = {
      {{day("2024-03-06"), day("2024-03-04"), day("2024-03-08")}, "2024-03-04", "2024-03-08", 3, 1},
      {{day("2024-03-10"), day("2024-03-11")}, "2024-03-10", "2024-03-11", 2, 2},  // Sunday, then Monday
      {{day("2024-03-05")}, "2024-03-05", "2024-03-05", 1, 1},
      {{day("2024-03-05"), day("2024-99-x")}, "2024-03-05", "2024-99-x", 2, 1},  // no week, still a day
  };
  for (const auto& item : cases) {
    const auto evidence = context.recentEvidence("Measure over the last two weeks", item.days,
                                                 YouProfileCalculation::busyVersusClearDays);
    ASSERT_TRUE(evidence) << item.since;
    const auto& [disclosure, tenure] = *evidence;
    EXPECT_EQ(disclosure.period, (PeriodRange{item.since, item.through}));
    EXPECT_EQ(disclosure.comparison, "Measure over the last two weeks");
    EXPECT_EQ(disclosure.eligibleDays, item.dayCount);
    EXPECT_EQ(disclosure.candidateCases, item.dayCount);
    EXPECT_EQ(disclosure.eligibleWeeks, item.weeks);
    EXPECT_EQ(disclosure.baselineCases, 0);
    EXPECT_EQ(disclosure.discoveryDays + disclosure.discoveryWeeks + disclosure.confirmationDays +
                  disclosure.confirmationWeeks + disclosure.censoredCases,
              0);
    EXPECT_FALSE(disclosure.contributors || disclosure.expectedMs || disclosure.measuredMs);
    EXPECT_TRUE(disclosure.exceptions.empty());
    EXPECT_EQ(disclosure.calculation, YouProfileCalculation::busyVersusClearDays);
    EXPECT_EQ(tenure, (YouProfileClaimTenure{item.since, item.through, item.weeks}));
  }
  EXPECT_FALSE(context.recentEvidence("x", {}, YouProfileCalculation::consistentAcrossHalves));
}

}  // namespace
}  // namespace orlune::claims_fixture
