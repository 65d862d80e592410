#include "profile/engine/you_profile_cohorts.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "profile/engine/you_profile_days.h"
#include "profile/engine/you_profile_observation_weighting.h"
#include "settings/working_schedule.h"

namespace orlune {
namespace {

namespace YPA = YouProfileAnalytics;
constexpr std::int64_t kCohortHour = 3'600'000;
constexpr std::int64_t kCohortRevision = 2;

YouProfileFact cohortFact(std::string day, std::int64_t recordedMs = 8 * kCohortHour,
                          YPA::CoverageState coverage = YPA::CoverageState::covered) {
  YouProfileFact fact;
  fact.day = std::move(day);
  fact.derivationVersion = 7;
  fact.scheduleRevision = kCohortRevision;
  fact.coverageState = coverage;
  fact.expectedMs = 8 * kCohortHour;
  fact.coveredMs = 8 * kCohortHour;
  fact.meetingFreeMs = 6 * kCohortHour;
  fact.activeMeetingFreeMs = 5 * kCohortHour;
  fact.recordedMs = recordedMs;
  fact.activeRecordedMs = recordedMs / 2;
  fact.workModes = YPA::ModeSummary{kCohortHour, kCohortHour, recordedMs - 3 * kCohortHour, kCohortHour};
  fact.streamSupport = YPA::StreamSummary{3, 1, kCohortHour};
  return fact;
}

// Weekdays (Monday to Friday) of `weeks` weeks from the Monday `firstMonday`.
std::vector<YouProfileFact> weekdayFacts(std::string_view firstMonday, int weeks, int daysPerWeek = 5) {
  std::vector<YouProfileFact> facts;
  for (int week = 0; week < weeks; ++week) {
    for (int day = 0; day < daysPerWeek; ++day) {
      facts.push_back(
          cohortFact(*you_profile_engine::addingDays(firstMonday, week * 7 + day, Calendar::utc())));
    }
  }
  return facts;
}

YouProfileCohorts cohortsOf(const std::vector<YouProfileFact>& facts, std::string_view today,
                            std::optional<std::int64_t> revision = kCohortRevision) {
  return YouProfileCohorts::make(facts, WorkingSchedule::defaultSchedule(), revision, today, Calendar::utc());
}

std::vector<std::string> cohortWeekStarts(const std::vector<YouProfileWeekMetric>& weeks) {
  std::vector<std::string> out;
  for (const auto& week : weeks) out.push_back(week.range.start);
  return out;
}

TEST(YouProfileCohortsTest, OnlyEligibleFactsTakePartAndComeOutSorted) {
  auto oldVersion = cohortFact("2024-03-05");
  oldVersion.derivationVersion = 6;
  auto otherRevision = cohortFact("2024-03-06");
  otherRevision.scheduleRevision = 3;
  auto noRevision = cohortFact("2024-03-07");
  noRevision.scheduleRevision.reset();
  const std::vector<YouProfileFact> facts = {cohortFact("2024-03-08"), oldVersion, otherRevision, noRevision,
                                             cohortFact("2024-03-04")};
  const auto cohorts = cohortsOf(facts, "2024-03-11");
  ASSERT_EQ(cohorts.facts.size(), 2u);
  EXPECT_EQ(cohorts.facts[0].day, "2024-03-04");
  EXPECT_EQ(cohorts.facts[1].day, "2024-03-08");
  ASSERT_EQ(cohorts.completedWeeks.size(), 1u);
  EXPECT_EQ(cohorts.completedWeeks[0].facts.size(), 2u);
  EXPECT_EQ(cohorts.recentWindow->allFacts.size(), 2u);

  // Without a requested revision only the fact without one is eligible.
  const auto unrevised = cohortsOf(facts, "2024-03-11", std::nullopt);
  ASSERT_EQ(unrevised.facts.size(), 1u);
  EXPECT_EQ(unrevised.facts[0].day, "2024-03-07");
}

TEST(YouProfileCohortsTest, RecentWindowAndCompletedWeeksOnAMondayAndASunday) {
  const auto facts = weekdayFacts("2024-02-19", 3);  // weeks of 02-19, 02-26 and 03-04
  const auto monday = cohortsOf(facts, "2024-03-11");
  ASSERT_TRUE(monday.recentWindow);
  EXPECT_EQ(monday.recentRange, (PeriodRange{"2024-02-26", "2024-03-10"}));
  EXPECT_EQ(monday.recentWindow->allFacts.size(), 10u);
  EXPECT_EQ(monday.recentWindow->weighting.standardDayMs, 28'800'000);
  EXPECT_EQ(cohortWeekStarts(monday.completedWeeks),
            (std::vector<std::string>{"2024-02-19", "2024-02-26", "2024-03-04"}));
  EXPECT_EQ(monday.completedWeeks.back().range, (PeriodRange{"2024-03-04", "2024-03-10"}));
  EXPECT_EQ(cohortWeekStarts(monday.olderWeeks), (std::vector<std::string>{"2024-02-19"}));

  const auto sunday = cohortsOf(facts, "2024-03-10");
  EXPECT_EQ(sunday.recentRange, (PeriodRange{"2024-02-25", "2024-03-09"}));
  EXPECT_EQ(cohortWeekStarts(sunday.completedWeeks), (std::vector<std::string>{"2024-02-19", "2024-02-26"}));

  const auto noDay = cohortsOf(facts, "someday");
  EXPECT_FALSE(noDay.recentWindow);
  EXPECT_FALSE(noDay.recentRange);
  EXPECT_EQ(noDay.recent, YouProfileRecentSummary{});
}

TEST(YouProfileCohortsTest, WeeksWithoutObservedDaysAreNotCompleted) {
  using C = YPA::CoverageState;
  auto discontinuous = cohortFact("2024-02-13");
  discontinuous.civilTimeDiscontinuity = true;
  auto noModes = cohortFact("2024-02-21");
  noModes.workModes.reset();
  const std::vector<YouProfileFact> facts = {
      cohortFact("2024-02-05", 8 * kCohortHour, C::unavailable),
      cohortFact("2024-02-06", 8 * kCohortHour, C::unavailable),  // week 1: all unavailable
      discontinuous,
      cohortFact("2024-02-14", 8 * kCohortHour, C::civilTimeDiscontinuity),  // week 2: discontinuous
      cohortFact("2024-02-20", 0),
      noModes,                                          // week 3: nothing measured
      cohortFact("2024-02-27", 60'000, C::noCoverage),  // week 4: recorded without coverage counts
  };
  const auto cohorts = cohortsOf(facts, "2024-03-11");
  EXPECT_EQ(cohortWeekStarts(cohorts.completedWeeks), (std::vector<std::string>{"2024-02-26"}));
  EXPECT_EQ(cohorts.readiness.observedWeeks, 1);
  EXPECT_EQ(cohorts.readiness.observedDays, 1);
  EXPECT_EQ(cohorts.readiness.targetWeeks, 4);
  EXPECT_EQ(cohorts.readiness.targetDays, 20);
}

TEST(YouProfileCohortsTest, WeekMetricCapsLongDaysButSumsModesUnscaled) {
  auto longDay = cohortFact("2024-03-04", 12 * kCohortHour);
  longDay.workModes = YPA::ModeSummary{0, 0, 12 * kCohortHour, 0};
  longDay.streamSupport = YPA::StreamSummary{6, 2, 3 * kCohortHour};
  auto shortDay = cohortFact("2024-03-05", 4 * kCohortHour);
  shortDay.workModes = YPA::ModeSummary{kCohortHour, 0, 3 * kCohortHour, 0};
  shortDay.streamSupport = YPA::StreamSummary{2, 1, kCohortHour};
  shortDay.coveredMs = 9 * kCohortHour;  // capped at the expected 8 h
  auto noMeetingFree = cohortFact("2024-03-06", 8 * kCohortHour);
  noMeetingFree.meetingFreeMs.reset();
  noMeetingFree.streamSupport.reset();
  const auto weeks = YouProfileCohorts::completedHistoryWeeks({noMeetingFree, shortDay, longDay},
                                                              WorkingSchedule::defaultSchedule(),
                                                              kCohortRevision, "2024-03-11", Calendar::utc());
  ASSERT_EQ(weeks.size(), 1u);
  const auto& week = weeks[0];
  EXPECT_EQ(week.facts.front().day, "2024-03-04");
  EXPECT_EQ(week.workModes.outputMs, 12 * kCohortHour + 3 * kCohortHour + 5 * kCohortHour);
  EXPECT_EQ(week.cappedWorkModes.outputMs, 8 * kCohortHour + 3 * kCohortHour + 5 * kCohortHour);
  EXPECT_EQ(week.cappedWorkModes.meetingsMs, kCohortHour + kCohortHour);
  EXPECT_EQ(week.meetingFreeMs, 12 * kCohortHour);
  EXPECT_EQ(week.meetingFreeWeightMs, 16 * kCohortHour);
  EXPECT_EQ(week.recordedWeightMs, 20 * kCohortHour);
  // Stream count weighted by recorded weight 8 h and 4 h: (6·8 + 2·4) ÷ 12.
  EXPECT_DOUBLE_EQ(week.meanStreamCount, 56.0 / 12.0);
  EXPECT_EQ(week.longestSustainedMs, 3 * kCohortHour);
}

// The days of each completed history week, from its metric's facts.
std::vector<YouProfileWeekDays> cohortWeekDays(const std::vector<YouProfileWeekMetric>& weeks) {
  std::vector<YouProfileWeekDays> out;
  for (const auto& week : weeks) {
    YouProfileWeekDays days{week.range, {}};
    for (const auto& fact : week.facts) days.days.push_back(fact.day);
    out.push_back(std::move(days));
  }
  return out;
}

TEST(YouProfileCohortsTest, HistoryWeekDaysAreTheCompletedHistoryWeeksDays) {
  using C = YPA::CoverageState;
  auto otherRevision = cohortFact("2024-02-07");
  otherRevision.scheduleRevision = kCohortRevision + 1;
  auto oldVersion = cohortFact("2024-02-08");
  oldVersion.derivationVersion = 6;
  auto discontinuous = cohortFact("2024-02-13");
  discontinuous.civilTimeDiscontinuity = true;
  auto noModes = cohortFact("2024-02-14");
  noModes.workModes.reset();
  auto twiceA = cohortFact("2024-02-21", 2 * kCohortHour);
  auto twiceB = cohortFact("2024-02-21", 3 * kCohortHour);
  struct Case {
    const char* name;
    std::vector<YouProfileFact> facts;
    std::string today;
  };
  const std::vector<Case> cases = {
      {"none", {}, "2024-03-11"},
      {"weekdays of several weeks", weekdayFacts("2024-01-01", 6), "2024-03-11"},
      {"out of order, across weeks",
       {cohortFact("2024-02-22"), cohortFact("2024-02-05"), cohortFact("2024-02-20"),
        cohortFact("2024-02-06")},
       "2024-03-11"},
      {"the week of today and days after it are not complete", weekdayFacts("2024-02-26", 3), "2024-03-13"},
      {"a Sunday before today completes its week",
       {cohortFact("2024-03-03"), cohortFact("2024-03-04"), cohortFact("2024-03-10")},
       "2024-03-11"},
      {"ineligible and unobserved facts are left out",
       {otherRevision, oldVersion, discontinuous, noModes, cohortFact("2024-02-15", 0),
        cohortFact("2024-02-12", 8 * kCohortHour, C::unavailable), cohortFact("2024-02-09"),
        cohortFact("2024-02-16", 60'000, C::noCoverage)},
       "2024-03-11"},
      {"a day twice keeps both, in their order", {cohortFact("2024-02-22"), twiceB, twiceA}, "2024-03-11"},
  };
  for (const auto& item : cases) {
    const auto weeks = YouProfileCohorts::completedHistoryWeeks(
        item.facts, WorkingSchedule::defaultSchedule(), kCohortRevision, item.today, Calendar::utc());
    EXPECT_EQ(
        YouProfileCohorts::completedHistoryWeekDays(item.facts, kCohortRevision, item.today, Calendar::utc()),
        cohortWeekDays(weeks))
        << item.name;
  }
  // A set that leaves weeks out still gives some: the table reaches the
  // filtering, not only empty lists.
  const auto mixed = YouProfileCohorts::completedHistoryWeekDays(cases[5].facts, kCohortRevision,
                                                                 "2024-03-11", Calendar::utc());
  EXPECT_EQ(mixed, (std::vector<YouProfileWeekDays>{{{"2024-02-05", "2024-02-11"}, {"2024-02-09"}},
                                                    {{"2024-02-12", "2024-02-18"}, {"2024-02-16"}}}));
}

TEST(YouProfileCohortsTest, CappedWorkModesRoundOnceAndRefuseUnrecordedDays) {
  using namespace you_profile_cohorts;
  auto day = cohortFact("2024-03-04", 3);
  day.expectedMs = 2;
  day.workModes = YPA::ModeSummary{1, 1, 1, 0};
  // Each component: 1 × 2/3, twice → 1.333… → 1.
  EXPECT_EQ(cappedWorkModes({day, day}, 28'800'000), (YPA::ModeSummary{1, 1, 1, 0}));
  day.workModes = YPA::ModeSummary{3, 0, 0, 0};
  day.expectedMs.reset();  // the standard day is the reference
  EXPECT_EQ(cappedWorkModes({day}, 1), (YPA::ModeSummary{1, 0, 0, 0}));
  EXPECT_FALSE(cappedWorkModes({}, 1));
  auto unrecorded = cohortFact("2024-03-05", 0);
  EXPECT_FALSE(cappedWorkModes({day, unrecorded}, 1));
  EXPECT_FALSE(summedWorkModes({}));
  auto noModes = cohortFact("2024-03-06");
  noModes.workModes.reset();
  EXPECT_FALSE(summedWorkModes({day, noModes}));
  EXPECT_EQ(period({cohortFact("2024-03-06"), cohortFact("2024-03-04"), cohortFact("2024-03-05")}),
            (PeriodRange{"2024-03-04", "2024-03-06"}));
  EXPECT_FALSE(period({}));
}

TEST(YouProfileCohortsTest, DayWeights) {
  using namespace you_profile_cohorts;
  auto fact = cohortFact("2024-03-04", 12 * kCohortHour);
  EXPECT_EQ(recordedWeightMs(fact, 1), 8 * kCohortHour);
  fact.expectedMs = 0;
  EXPECT_EQ(referenceDayMs(fact, 5 * kCohortHour), 5 * kCohortHour);
  EXPECT_EQ(recordedWeightMs(fact, 5 * kCohortHour), 5 * kCohortHour);
  fact.recordedMs = -10;
  EXPECT_EQ(recordedWeightMs(fact, 5 * kCohortHour), 0);
  fact.recordedMs.reset();
  EXPECT_EQ(recordedWeightMs(fact, 5 * kCohortHour), 0);
  fact.coveredMs = -1;
  EXPECT_EQ(coveredWeightMs(fact, 5 * kCohortHour), 0);
  fact.coveredMs = kCohortHour;
  EXPECT_EQ(coveredWeightMs(fact, 5 * kCohortHour), kCohortHour);
}

TEST(YouProfileCohortsTest, EvidenceSplitNeedsFourWeeksAndFiveFactsPerHalf) {
  // Four weeks of 3, 1, 4 and 4 observed days: the older half holds 4 facts.
  std::vector<YouProfileFact> thin;
  const std::vector<int> perWeek = {3, 1, 4, 4};
  for (std::size_t week = 0; week < perWeek.size(); ++week) {
    const std::string monday =
        *you_profile_engine::addingDays("2024-01-01", static_cast<int>(week) * 7, Calendar::utc());
    for (const auto& fact : weekdayFacts(monday, 1, perWeek[week])) thin.push_back(fact);
  }
  EXPECT_FALSE(cohortsOf(thin, "2024-03-11").evidenceSplit);
  EXPECT_FALSE(cohortsOf(weekdayFacts("2024-01-01", 3), "2024-03-11").evidenceSplit);

  const auto five = cohortsOf(weekdayFacts("2024-01-01", 5), "2024-03-11");
  ASSERT_TRUE(five.evidenceSplit);
  EXPECT_EQ(five.evidenceSplit->discoveryWeeks, (std::vector<std::string>{"2024-01-01", "2024-01-08"}));
  EXPECT_EQ(five.evidenceSplit->confirmationWeeks,
            (std::vector<std::string>{"2024-01-15", "2024-01-22", "2024-01-29"}));
  EXPECT_EQ(five.evidenceSplit->discovery.size(), 10u);
  EXPECT_EQ(five.evidenceSplit->confirmation.size(), 15u);
  EXPECT_EQ(five.evidenceSplit->discovery.front().day, "2024-01-01");
  EXPECT_EQ(YouProfileEvidenceSplit::evidencePeriod(*five.evidenceSplit),
            (YouProfileClaimTenure{"2024-01-01", "2024-02-02", 5}));
  EXPECT_FALSE(YouProfileEvidenceSplit::evidencePeriod(YouProfileEvidenceSplit{}));
}

TEST(YouProfileCohortsTest, WeekOverlappingTheRecentWindowIsNotOlder) {
  // Today Wednesday 2024-03-13: the window starts on 2024-02-28, inside the
  // week of 2024-02-26.
  const auto cohorts = cohortsOf(weekdayFacts("2024-02-05", 5), "2024-03-13");
  EXPECT_EQ(cohorts.recentRange, (PeriodRange{"2024-02-28", "2024-03-12"}));
  EXPECT_EQ(cohortWeekStarts(cohorts.completedWeeks),
            (std::vector<std::string>{"2024-02-05", "2024-02-12", "2024-02-19", "2024-02-26", "2024-03-04"}));
  EXPECT_EQ(cohortWeekStarts(cohorts.olderWeeks),
            (std::vector<std::string>{"2024-02-05", "2024-02-12", "2024-02-19"}));
  ASSERT_TRUE(cohorts.evidenceSplit);
  EXPECT_EQ(cohorts.evidenceSplit->confirmationWeeks.back(), "2024-03-04");
  ASSERT_TRUE(cohorts.typical);
  EXPECT_EQ(cohorts.typical->eligibleWeeks, 3);
  EXPECT_EQ(cohorts.typical->range, (PeriodRange{"2024-02-05", "2024-02-25"}));
  EXPECT_EQ(cohorts.readiness.observedWeeks, 5);
  EXPECT_EQ(cohorts.readiness.observedDays, 25);
}

TEST(YouProfileCohortsTest, RecentWindowEvidencePeriodCountsIsoWeeks) {
  std::vector<YouProfileFact> facts = {cohortFact("2024-03-08"), cohortFact("2024-03-11")};
  auto unobserved = cohortFact("2024-03-12", 0);
  facts.push_back(unobserved);
  const auto window = YouProfileRecentWindow::make(facts, "2024-03-13", Calendar::utc(), 28'800'000);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->allFacts.size(), 3u);
  EXPECT_EQ(window->facts.size(), 2u);
  EXPECT_EQ(YouProfileRecentWindow::evidencePeriod(*window, Calendar::utc()),
            (YouProfileClaimTenure{"2024-03-08", "2024-03-11", 2}));
  const auto empty = YouProfileRecentWindow::make({unobserved}, "2024-03-13", Calendar::utc(), 28'800'000);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(YouProfileRecentWindow::evidencePeriod(*empty, Calendar::utc()));
}

}  // namespace
}  // namespace orlune
