#include <gtest/gtest.h>

#include "base/calendar.h"
#include "profile/engine/you_profile_days.h"
#include "profile/engine/you_profile_recent_summary.h"
#include "profile/engine/you_profile_typical_summary.h"
#include "settings/working_schedule.h"

namespace orlune {
namespace {

namespace YPA = YouProfileAnalytics;
constexpr std::int64_t kSummaryHour = 3'600'000;
constexpr std::int64_t kSummaryDay = 8 * kSummaryHour;

YouProfileFact summaryFact(int dayIndex, YPA::CoverageState coverage = YPA::CoverageState::covered,
                           std::optional<std::int64_t> recordedMs = kSummaryDay) {
  YouProfileFact fact;
  fact.day = *you_profile_engine::addingDays("2024-02-26", dayIndex, Calendar::utc());
  fact.derivationVersion = 7;
  fact.coverageState = coverage;
  fact.expectedMs = kSummaryDay;
  fact.coveredMs = kSummaryDay;
  fact.meetingFreeMs = 6 * kSummaryHour;
  fact.activeMeetingFreeMs = 4 * kSummaryHour;
  fact.recordedMs = recordedMs;
  fact.activeRecordedMs = 5 * kSummaryHour;
  fact.workModes = YPA::ModeSummary{kSummaryHour, kSummaryHour, 4 * kSummaryHour, 2 * kSummaryHour};
  fact.offSchedule = YPA::OffScheduleSummary{600'000, 1'200'000, 1, 1};
  return fact;
}

// The ten weekdays of the two weeks from Monday 2024-02-26.
std::vector<YouProfileFact> summaryFortnight(int count) {
  std::vector<YouProfileFact> facts;
  for (int index = 0; facts.size() < static_cast<std::size_t>(count); ++index) {
    if (index % 7 < 5) facts.push_back(summaryFact(index));
  }
  return facts;
}

const PeriodRange kSummaryRange{"2024-02-26", "2024-03-10"};

YouProfileRecentSummary recentOf(const std::vector<YouProfileFact>& facts, int required = 10) {
  return YouProfileRecentSummary::make(facts, kSummaryRange, required, kSummaryDay);
}

TEST(YouProfileRecentSummaryTest, WithoutAWindowItIsStillLearning) {
  const auto summary =
      YouProfileRecentSummary::forWindow(std::nullopt, WorkingSchedule::defaultSchedule(), Calendar::utc());
  EXPECT_EQ(summary, YouProfileRecentSummary{});
  EXPECT_EQ(summary.state, YouProfileEvidenceState::stillLearning);
  EXPECT_FALSE(summary.range);
}

TEST(YouProfileRecentSummaryTest, StateTable) {
  using enum YouProfileEvidenceState;
  using C = YPA::CoverageState;
  auto weekend = summaryFact(5);
  weekend.expectedMs.reset();
  auto weekendZero = summaryFact(6);
  weekendZero.expectedMs = 0;
  auto idle = summaryFact(0);
  idle.activeRecordedMs = 0;
  auto unmeasuredActivity = summaryFact(1);
  unmeasuredActivity.activeRecordedMs.reset();
  unmeasuredActivity.activeMeetingFreeMs.reset();
  auto idleByMeetingFree = summaryFact(1);
  idleByMeetingFree.activeRecordedMs.reset();
  idleByMeetingFree.activeMeetingFreeMs = 0;
  auto noModes = summaryFact(2);
  noModes.workModes.reset();

  std::vector<YouProfileFact> allIdle;
  for (auto fact : summaryFortnight(10)) {
    fact.activeRecordedMs = 0;
    allIdle.push_back(fact);
  }
  auto idleButOneUnmeasured = allIdle;
  idleButOneUnmeasured[3].activeRecordedMs.reset();
  idleButOneUnmeasured[3].activeMeetingFreeMs.reset();
  auto idleButOneByMeetingFree = allIdle;
  idleButOneByMeetingFree[3].activeRecordedMs.reset();
  idleButOneByMeetingFree[3].activeMeetingFreeMs = 0;
  auto oneNoCoverage = summaryFortnight(10);
  oneNoCoverage[0].coverageState = C::noCoverage;
  auto onePartial = summaryFortnight(10);
  onePartial[9].coverageState = C::partial;
  auto oneDiscontinuous = summaryFortnight(10);
  oneDiscontinuous[4].coverageState = C::civilTimeDiscontinuity;

  struct RecentStateCase {
    const char* name;
    std::vector<YouProfileFact> facts;
    YouProfileEvidenceState expected;
  };
  const std::vector<RecentStateCase> cases = {
      {"no facts", {}, stillLearning},
      {"weekend days only, recorded", {weekend, weekendZero}, stillLearning},
      {"all unavailable, recorded",
       {summaryFact(0, C::unavailable), summaryFact(1, C::civilTimeDiscontinuity)},
       unavailable},
      {"unavailable and unrecorded",
       {summaryFact(0, C::unavailable, std::nullopt), summaryFact(1, C::covered, std::nullopt)},
       noCoverage},
      // Measured days are not judged by their coverage state.
      {"unavailable but recorded, and unrecorded",
       {summaryFact(0, C::unavailable), summaryFact(1, C::covered, std::nullopt)},
       partial},
      {"recorded without modes", {noModes}, noCoverage},
      {"nine of ten workdays", summaryFortnight(9), partial},
      {"ten of ten workdays", summaryFortnight(10), supported},
      {"ten plus a weekend day",
       [] {
         auto facts = summaryFortnight(10);
         auto extra = summaryFact(5);
         extra.expectedMs.reset();
         facts.push_back(extra);
         return facts;
       }(),
       supported},
      {"one without coverage", oneNoCoverage, partial},
      {"one partial", onePartial, partial},
      {"one discontinuous", oneDiscontinuous, partial},
      {"all idle", allIdle, noActivity},
      {"idle but one unmeasured", idleButOneUnmeasured, supported},
      {"idle, one idle by meeting-free time", idleButOneByMeetingFree, noActivity},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(recentOf(item.facts).state, item.expected) << item.name;
  }
  EXPECT_EQ(recentOf({idle, unmeasuredActivity}, 2).state, supported);
  EXPECT_EQ(recentOf({idle, idleByMeetingFree}, 2).state, noActivity);
}

TEST(YouProfileRecentSummaryTest, TotalsOverScheduledAndMeasuredDays) {
  auto facts = summaryFortnight(3);
  auto unrecorded = summaryFact(3, YPA::CoverageState::noCoverage, std::nullopt);
  auto noMeetingFree = summaryFact(4);
  noMeetingFree.activeMeetingFreeMs.reset();
  noMeetingFree.offSchedule.reset();
  facts.push_back(unrecorded);
  facts.push_back(noMeetingFree);
  const auto summary = recentOf(facts);
  EXPECT_EQ(summary.range, kSummaryRange);
  EXPECT_EQ(summary.scheduledWorkdays, 5);
  EXPECT_EQ(summary.observedWorkdays, 4);
  EXPECT_EQ(summary.expectedMs, 5 * kSummaryDay);
  EXPECT_EQ(summary.coveredMs, 3 * kSummaryDay);
  EXPECT_EQ(summary.meetingFreeMs, 18 * kSummaryHour);
  EXPECT_EQ(summary.activeMeetingFreeMs, 12 * kSummaryHour);
  EXPECT_EQ(summary.workModes->outputMs, 16 * kSummaryHour);
  EXPECT_EQ(summary.activeRecordedMs, 20 * kSummaryHour);
  EXPECT_EQ(summary.offScheduleMs, 3 * 1'800'000);
  EXPECT_EQ(summary.weightedMeetingFreePerWorkdayMs, 6 * kSummaryHour);
  EXPECT_EQ(summary.weightedWorkModesPerWorkday,
            (YPA::ModeSummary{kSummaryHour, kSummaryHour, 4 * kSummaryHour, 2 * kSummaryHour}));

  // One meeting-free day without covered time leaves the covered total absent.
  facts[0].coveredMs.reset();
  EXPECT_FALSE(recentOf(facts).coveredMs);
  EXPECT_EQ(recentOf(facts).meetingFreeMs, 18 * kSummaryHour);
  // One measured day without active recorded time leaves that total absent.
  facts[1].activeRecordedMs.reset();
  EXPECT_FALSE(recentOf(facts).activeRecordedMs);
}

TEST(YouProfileRecentSummaryTest, LongDaysCountTheirExpectedLengthInTheWeights) {
  auto longDay = summaryFact(0, YPA::CoverageState::covered, 12 * kSummaryHour);
  longDay.workModes = YPA::ModeSummary{0, 0, 12 * kSummaryHour, 0};
  const auto summary = recentOf({longDay});
  EXPECT_EQ(summary.workModes->outputMs, 12 * kSummaryHour);
  EXPECT_EQ(summary.weightedWorkModesPerWorkday, (YPA::ModeSummary{0, 0, kSummaryDay, 0}));
  EXPECT_EQ(YouProfileRecentSummary::workModesPerWorkday(summary), (YPA::ModeSummary{0, 0, kSummaryDay, 0}));
}

TEST(YouProfileRecentSummaryTest, ForWindowCountsTheScheduledDaysOfTheRange) {
  YouProfileRecentWindow window;
  window.range = kSummaryRange;
  window.allFacts = summaryFortnight(10);
  window.weighting.standardDayMs = kSummaryDay;
  const auto summary =
      YouProfileRecentSummary::forWindow(window, WorkingSchedule::defaultSchedule(), Calendar::utc());
  EXPECT_EQ(summary.state, YouProfileEvidenceState::supported);
  window.allFacts.pop_back();
  EXPECT_EQ(
      YouProfileRecentSummary::forWindow(window, WorkingSchedule::defaultSchedule(), Calendar::utc()).state,
      YouProfileEvidenceState::partial);
}

TEST(YouProfileRecentSummaryTest, WorkModesPerWorkdayFallsBackToTruncatedMeans) {
  YouProfileRecentSummary summary;
  EXPECT_FALSE(YouProfileRecentSummary::workModesPerWorkday(summary));
  summary.workModes = YPA::ModeSummary{5'400'001, 7, 0, -9};
  EXPECT_FALSE(YouProfileRecentSummary::workModesPerWorkday(summary));
  summary.observedWorkdays = 4;
  EXPECT_EQ(YouProfileRecentSummary::workModesPerWorkday(summary), (YPA::ModeSummary{1'350'000, 1, 0, -2}));
  summary.weightedWorkModesPerWorkday = YPA::ModeSummary{1, 2, 3, 4};
  EXPECT_EQ(YouProfileRecentSummary::workModesPerWorkday(summary), (YPA::ModeSummary{1, 2, 3, 4}));
}

YouProfileWeekMetric typicalWeek(int index, std::int64_t meetingFreeMs, std::int64_t meetingFreeWeight,
                                 std::int64_t recordedWeight = 5 * kSummaryDay) {
  YouProfileWeekMetric week;
  const std::string monday = *you_profile_engine::addingDays("2024-01-01", index * 7, Calendar::utc());
  week.range = {monday, *you_profile_engine::addingDays(monday, 6, Calendar::utc())};
  week.meetingFreeMs = meetingFreeMs;
  week.activeMeetingFreeMs = meetingFreeMs / 2;
  week.meetingFreeWeightMs = meetingFreeWeight;
  week.recordedWeightMs = recordedWeight;
  week.workModes = YPA::ModeSummary{index * kSummaryHour, 0, 10 * kSummaryHour, 0};
  week.cappedWorkModes = YPA::ModeSummary{index * kSummaryHour, 0, 10 * kSummaryHour, 0};
  return week;
}

TEST(YouProfileTypicalSummaryTest, WeightedMediansOfTheWeeks) {
  EXPECT_FALSE(YouProfileTypicalSummary::make({}, kSummaryDay));
  EXPECT_FALSE(YouProfileTypicalSummary::make({typicalWeek(0, 10 * kSummaryHour, kSummaryDay)}, kSummaryDay));

  const std::vector<YouProfileWeekMetric> weeks = {typicalWeek(0, 10 * kSummaryHour, 5 * kSummaryDay),
                                                   typicalWeek(1, 12 * kSummaryHour, 5 * kSummaryDay),
                                                   typicalWeek(2, 30 * kSummaryHour, 5 * kSummaryDay)};
  const auto typical = YouProfileTypicalSummary::make(weeks, kSummaryDay);
  ASSERT_TRUE(typical);
  EXPECT_EQ(typical->range, (PeriodRange{"2024-01-01", "2024-01-21"}));
  EXPECT_EQ(typical->eligibleWeeks, 3);
  EXPECT_EQ(typical->meetingFreeMs, 12 * kSummaryHour);
  EXPECT_EQ(typical->activeMeetingFreeMs, 6 * kSummaryHour);
  EXPECT_EQ(typical->workModes, (YPA::ModeSummary{kSummaryHour, 0, 10 * kSummaryHour, 0}));
  // 12 h over five standard days.
  EXPECT_EQ(typical->perWorkday.meetingFreeMs, 12 * kSummaryHour / 5);
  EXPECT_EQ(typical->perWorkday.workModes.outputMs, 2 * kSummaryHour);

  // A week of meeting-free weight 0 takes no part in those medians but counts.
  auto withEmpty = weeks;
  withEmpty.push_back(typicalWeek(3, 100 * kSummaryHour, 0));
  const auto typicalWithEmpty = YouProfileTypicalSummary::make(withEmpty, kSummaryDay);
  EXPECT_EQ(typicalWithEmpty->eligibleWeeks, 4);
  EXPECT_EQ(typicalWithEmpty->meetingFreeMs, 12 * kSummaryHour);
  EXPECT_EQ(typicalWithEmpty->range.end, "2024-01-28");
}

TEST(YouProfileTypicalSummaryTest, PerWorkdayValuesScaleEachWeekToAStandardDay) {
  // A short week of two days and a full week: per standard day both run at
  // 6 h meeting-free, however long each week was.
  const std::vector<YouProfileWeekMetric> weeks = {typicalWeek(0, 12 * kSummaryHour, 2 * kSummaryDay),
                                                   typicalWeek(1, 30 * kSummaryHour, 5 * kSummaryDay)};
  const auto typical = YouProfileTypicalSummary::make(weeks, kSummaryDay);
  ASSERT_TRUE(typical);
  EXPECT_EQ(typical->perWorkday.meetingFreeMs, 6 * kSummaryHour);
  EXPECT_EQ(typical->meetingFreeMs, 30 * kSummaryHour);  // the heavier week is the median
}

}  // namespace
}  // namespace orlune
