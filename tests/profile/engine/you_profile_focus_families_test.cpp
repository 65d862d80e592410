#include "profile/engine/you_profile_focus_families.h"

#include <gtest/gtest.h>

#include "recurring_evidence_fixture.h"

namespace orlune {
namespace {

namespace rf = recurring_fixture;
namespace re = you_profile_recurring_evidence;

YouProfileFact streamDay(const std::string& day, std::int64_t streams, std::int64_t longestMs) {
  auto fact = rf::plainDay(day);
  fact.streamSupport = YouProfileAnalytics::StreamSummary{streams, 1, longestMs};
  fact.meetingFreeMs = 5 * rf::kHour;
  return fact;
}

std::vector<YouProfileFact> streamDays(const std::string& first, int count, std::int64_t streams,
                                       std::int64_t longestMs) {
  return rf::daysFrom(first, count,
                      [&](const std::string& day, int) { return streamDay(day, streams, longestMs); });
}

std::vector<YouProfileFact> focusDays(const std::string& first, int count, int start, int length,
                                      std::int64_t perSlot = rf::kHalfHour) {
  return rf::daysFrom(first, count,
                      [&](const std::string& day, int) { return rf::focusDay(day, start, length, perSlot); });
}

const YouProfileClaimTenure kFocusTenure{"2024-01-01", "2024-02-25", 8};

TEST(YouProfileFocusShapeTest, MeasureWeighsByRecordedAndCoveredTime) {
  auto unweighted = streamDay("2024-01-03", 9, 9 * rf::kHour);
  unweighted.recordedMs.reset();
  unweighted.meetingFreeMs.reset();
  const auto measure = re::focusShapeMeasure(
      {streamDay("2024-01-01", 2, rf::kHour), streamDay("2024-01-02", 4, 3 * rf::kHour), unweighted},
      28'800'000);
  EXPECT_DOUBLE_EQ(measure.typicalStreamCount, 3.0);
  EXPECT_EQ(measure.typicalLongestSustainedMs, 2 * rf::kHour);  // exact half: mean of the two
  EXPECT_EQ(measure.typicalMeetingFreeMs, 5 * rf::kHour);
  EXPECT_EQ(measure.streamDays, 3);  // the unweighted day still counts
}

TEST(YouProfileFocusShapeTest, HalvesNeedEnoughDaysAStretchAndTheSameShape) {
  struct Case {
    const char* name;
    int olderDays;
    std::int64_t newerStreams;
    std::int64_t newerLongest;
    bool found;
  };
  const Case cases[] = {
      {"same shape", 5, 2, 2 * rf::kHour, true},
      {"four stream days", 4, 2, 2 * rf::kHour, false},
      {"stream count ratio exactly 1.5", 5, 3, 2 * rf::kHour, true},
      {"stream count ratio above 1.5", 5, 4, 2 * rf::kHour, false},
      {"longest stretch moved", 5, 2, 3 * rf::kHour, false},
      {"no stretch", 5, 2, 0, false},
  };
  for (const auto& c : cases) {
    const auto split = rf::splitOf(streamDays("2024-01-01", c.olderDays, 2, 2 * rf::kHour),
                                   streamDays("2024-01-29", 5, c.newerStreams, c.newerLongest));
    const auto observation = re::focusShapeAcrossHalves(split, kFocusTenure, std::nullopt);
    EXPECT_EQ(observation.has_value(), c.found) << c.name;
  }
}

TEST(YouProfileFocusShapeTest, HalvesClaimStatesBothHalvesAndChecksTheRecentWindow) {
  const auto split = rf::splitOf(streamDays("2024-01-01", 5, 2, 2 * rf::kHour),
                                 streamDays("2024-01-29", 6, 2, 2 * rf::kHour));
  const auto held = re::focusShapeAcrossHalves(split, kFocusTenure,
                                               rf::recentOf(streamDays("2024-06-03", 5, 2, 2 * rf::kHour)));
  ASSERT_TRUE(held);
  EXPECT_EQ(held->id, "focus.shape");
  EXPECT_EQ(held->tier, YouProfileClaimTier::recurring);
  EXPECT_EQ(held->tenure, kFocusTenure);
  EXPECT_EQ(held->evidence.period, (PeriodRange{"2024-01-01", "2024-02-03"}));
  EXPECT_EQ(held->evidence.candidateCases, 5);
  EXPECT_EQ(held->evidence.baselineCases, 6);
  EXPECT_EQ(held->evidence.eligibleDays, 11);
  EXPECT_EQ(*held->finding.as<YouProfileFocusShape>(),
            (YouProfileFocusShape{5 * rf::kHour, 2.0, 2 * rf::kHour}));
  ASSERT_TRUE(held->variant);
  EXPECT_EQ(held->variant->agreement, YouProfileWindowAgreement::held);
  EXPECT_EQ(held->variant->observedDays, 5);

  const auto differed = re::focusShapeAcrossHalves(
      split, kFocusTenure, rf::recentOf(streamDays("2024-06-03", 5, 2, 4 * rf::kHour)));
  EXPECT_EQ(differed->variant->agreement, YouProfileWindowAgreement::differed);
  EXPECT_EQ(
      differed->variant->measurement->values,
      (YouProfileWindowMeasurement::Values{YouProfileWindowMeasurement::FocusShape{2.0, 4 * rf::kHour}}));

  const auto insufficient = re::focusShapeAcrossHalves(
      split, kFocusTenure, rf::recentOf(streamDays("2024-06-03", 4, 2, 2 * rf::kHour)));
  EXPECT_EQ(insufficient->variant->agreement, YouProfileWindowAgreement::insufficient);
  EXPECT_FALSE(insufficient->variant->measurement);
}

TEST(YouProfileFocusShapeTest, RecentClaimNeedsThreeStreamDays) {
  const YouProfileClaimTenure tenure{"2024-06-03", "2024-06-05", 1};
  const auto found = re::focusShapeRecent({rf::recentOf(streamDays("2024-06-03", 3, 2, rf::kHour)), tenure});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->tier, YouProfileClaimTier::recent);
  EXPECT_EQ(found->evidence.comparison,
            "Workstreams per day and longest stretch of sustained work over the last two weeks");
  EXPECT_EQ(found->evidence.period, (PeriodRange{"2024-06-03", "2024-06-05"}));
  EXPECT_EQ(found->evidence.eligibleWeeks, 1);
  EXPECT_EQ(found->evidence.baselineCases, 0);
  EXPECT_FALSE(re::focusShapeRecent({rf::recentOf(streamDays("2024-06-03", 2, 2, rf::kHour)), tenure}));
}

TEST(YouProfileReliableFocusTest, WindowValuesCompareTheWindowWithEqualWindows) {
  auto odd = rf::focusDay("2024-01-03", 18, 4);
  odd.recordedMs.reset();  // weight 0: left out
  const auto values = re::focusWindowValues(18, 4, {rf::focusDay("2024-01-01", 18, 4), odd}, 28'800'000);
  EXPECT_DOUBLE_EQ(values.candidate, 7'200'000.0);
  EXPECT_DOUBLE_EQ(values.baseline, 3.0 * 7'200'000.0 / 44.0);
  EXPECT_EQ(values.candidateCases, 1);
  EXPECT_EQ(values.baselineCases, 1);
  EXPECT_EQ(re::focusWindowValues(18, 4, {}, 28'800'000), re::WindowValues{});
}

TEST(YouProfileReliableFocusTest, HalvesFindTheBestWindowAndConfirmIt) {
  const auto split = rf::splitOf(focusDays("2024-01-01", 5, 18, 4), focusDays("2024-01-29", 5, 18, 4));
  const auto found = re::reliableFocusAcrossHalves(split, kFocusTenure, std::nullopt);
  ASSERT_TRUE(found);
  const auto& [focus, observation] = *found;
  EXPECT_EQ(focus.startMinute, 540);
  EXPECT_EQ(focus.endMinute, 660);
  EXPECT_EQ(focus.meanDailyFocusMs, 7'200'000);
  EXPECT_EQ(focus.alternativeMeanDailyFocusMs, 490'909);  // 3 × 7.2 M ÷ 44, rounded
  EXPECT_EQ(observation.id, "focus.reliable.18.4");
  EXPECT_EQ(observation.evidence.candidateCases, 10);
  EXPECT_EQ(observation.evidence.baselineCases, 10);
  EXPECT_EQ(observation.relevance, 100);
  EXPECT_FALSE(observation.variant);
}

TEST(YouProfileReliableFocusTest, EqualStrengthGoesToTheEarlierWindow) {
  const auto twoBlocks = [](const std::string& day, int) {
    auto fact = rf::focusDay(day, 10, 2);
    fact.focusSupport->millisecondsByHalfHour[30] = rf::kHalfHour;
    fact.focusSupport->millisecondsByHalfHour[31] = rf::kHalfHour;
    return fact;
  };
  const auto split =
      rf::splitOf(rf::daysFrom("2024-01-01", 5, twoBlocks), rf::daysFrom("2024-01-29", 5, twoBlocks));
  const auto found = re::reliableFocusAcrossHalves(split, kFocusTenure, std::nullopt);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->second.id, "focus.reliable.10.2");
}

TEST(YouProfileReliableFocusTest, AFailedConfirmationGivesNoClaimEvenIfAnotherWindowWouldPass) {
  auto discovery = focusDays("2024-01-01", 5, 18, 4);
  // A weaker second window in discovery that confirmation shows strongly.
  for (auto& fact : discovery) fact.focusSupport->millisecondsByHalfHour[30] = 1'500'000;
  const auto split = rf::splitOf(discovery, focusDays("2024-01-29", 5, 30, 1));
  EXPECT_FALSE(re::reliableFocusAcrossHalves(split, kFocusTenure, std::nullopt));
}

TEST(YouProfileReliableFocusTest, ConfirmationMeansRoundHalvesAwayFromZero) {
  const auto confirmation = rf::daysFrom("2024-01-29", 6, [](const std::string& day, int index) {
    auto fact = rf::focusDay(day, 18, 4, 1'350'000);
    if (index % 2 == 1) fact.focusSupport->millisecondsByHalfHour[21] += 1;
    return fact;
  });
  const auto split = rf::splitOf(focusDays("2024-01-01", 5, 18, 4, 1'350'000), confirmation);
  const auto found = re::reliableFocusAcrossHalves(split, kFocusTenure, std::nullopt);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->first.meanDailyFocusMs, 5'400'001);
}

TEST(YouProfileReliableFocusTest, VariantNeedsFiveRecentFocusDays) {
  const auto split = rf::splitOf(focusDays("2024-01-01", 5, 18, 4), focusDays("2024-01-29", 5, 18, 4));
  auto fourDays = focusDays("2024-06-03", 4, 18, 4);
  fourDays.push_back(rf::plainDay("2024-06-07"));
  const auto insufficient = re::reliableFocusAcrossHalves(split, kFocusTenure, rf::recentOf(fourDays));
  EXPECT_EQ(insufficient->second.variant->agreement, YouProfileWindowAgreement::insufficient);
  EXPECT_FALSE(insufficient->second.variant->measurement);
  EXPECT_EQ(insufficient->second.variant->observedDays, 5);

  const auto held =
      re::reliableFocusAcrossHalves(split, kFocusTenure, rf::recentOf(focusDays("2024-06-03", 5, 18, 4)));
  EXPECT_EQ(held->second.variant->agreement, YouProfileWindowAgreement::held);
  EXPECT_EQ(
      held->second.variant->measurement->values,
      (YouProfileWindowMeasurement::Values{YouProfileWindowMeasurement::ReliableFocus{7'200'000, 490'909}}));

  const auto differed =
      re::reliableFocusAcrossHalves(split, kFocusTenure, rf::recentOf(focusDays("2024-06-03", 5, 30, 4)));
  EXPECT_EQ(differed->second.variant->agreement, YouProfileWindowAgreement::differed);
}

TEST(YouProfileReliableFocusTest, RecentSearchNeedsThreeDaysAndCountsTheWindowFacts) {
  const YouProfileClaimTenure tenure{"2024-06-03", "2024-06-06", 1};
  auto facts = focusDays("2024-06-03", 3, 42, 6);
  facts.push_back(rf::plainDay("2024-06-06"));
  const auto found = re::reliableFocusRecent({rf::recentOf(facts), tenure});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->second.id, "focus.reliable.42.6");  // the last window searched
  EXPECT_EQ(found->first.endMinute, 1440);
  EXPECT_EQ(found->second.evidence.candidateCases, 3);
  EXPECT_EQ(found->second.evidence.baselineCases, 4);
  EXPECT_EQ(found->second.tier, YouProfileClaimTier::recent);
  EXPECT_FALSE(re::reliableFocusRecent({rf::recentOf(focusDays("2024-06-03", 2, 42, 6)), tenure}));
}

TEST(YouProfileReliableFocusTest, BaselineDayAveragesTheOtherWindows) {
  const auto day = rf::focusDay("2024-01-01", 18, 4);
  const auto inside = re::focusBaselineDay(day, 4, 18);
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->metrics.front().value, 3 * 7'200'000 / 44);                  // integer division
  EXPECT_FALSE(re::focusBaselineDay(rf::focusDay("2024-01-01", 18, 1), 1, 18));  // only the window itself
  EXPECT_FALSE(re::focusBaselineDay(rf::plainDay("2024-01-01"), 4, 18));

  const auto arm = re::focusBaselineArm(
      YouProfileContributionRole::discoveryBaseline,
      {rf::focusDay("2024-01-02", 0, 1), rf::focusDay("2024-01-01", 30, 2), rf::plainDay("2024-01-03")},
      PeriodRange{"x", "y"}, {}, 2, 30);
  ASSERT_EQ(arm.days.size(), 2u);
  EXPECT_EQ(arm.days[0].day, "2024-01-01");
  EXPECT_EQ(arm.period, (PeriodRange{"2024-01-01", "2024-01-02"}));
  EXPECT_EQ(arm.caseCount, 2);
  const auto empty = re::focusBaselineArm(YouProfileContributionRole::discoveryBaseline, {},
                                          PeriodRange{"x", "y"}, {}, 2, 30);
  EXPECT_EQ(empty.period, (PeriodRange{"x", "y"}));
  EXPECT_EQ(empty.caseCount, 0);
}

}  // namespace
}  // namespace orlune
