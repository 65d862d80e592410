#include "profile/claims/you_profile_working_time_claims.h"

#include <gtest/gtest.h>

#include "claims_fixture.h"
#include "profile/claims/you_profile_record_history.h"

namespace orlune::claims_fixture {
namespace {
namespace WT = YouProfileWorkingTimeClaims;

// A workday starting at `minute` with `activeMs` of activity.
ClaimDay workdayStarting(const std::string& day, int minute, std::int64_t activeMs = 6 * kClaimsHour) {
  auto chapter = activeChapter();
  chapter.firstActivityMinute = minute;
  chapter.activeMs = activeMs;
  return claimDay(scheduledFact(day), chapter);
}

ClaimDays workdaysStarting(const std::string& first, int count, int minute) {
  return claimDays(weekdaysFrom(first, count),
                   [&](const std::string& day, int) { return workdayStarting(day, minute); });
}

TEST(YouProfileWorkingTimeClaimsTest, DayStartHalvesAgreeWithinHalfAnHour) {
  struct StartCase {
    int olderMinute;
    int newerMinute;
    int olderDays;
    std::optional<YouProfileClaimTier> tier;
    int startMinute;
  };
  const std::vector<StartCase> cases = {
      {540, 570, 5, YouProfileClaimTier::recurring, 540},  // lower median of all ten workdays
      {570, 540, 5, YouProfileClaimTier::recurring, 540},
      {540, 571, 5, YouProfileClaimTier::recent, 600},  // falls back to the last two weeks
      {540, 540, 4, YouProfileClaimTier::recent, 600},  // four workdays in a half
  };
  for (const auto& item : cases) {
    ContextFixture fixture;
    fixture.older = workdaysStarting(kClaimsOlderStart, item.olderDays, item.olderMinute);
    fixture.newer = workdaysStarting(kClaimsNewerStart, 5, item.newerMinute);
    fixture.recent = workdaysStarting(kClaimsRecentStart, 3, 600);
    const auto observation = WT::dayStart(fixture.context());
    ASSERT_EQ(observation.has_value(), item.tier.has_value()) << item.olderMinute << " " << item.newerMinute;
    EXPECT_EQ(observation->tier, *item.tier);
    EXPECT_EQ(observation->id, "workingTime.dayStart");
    EXPECT_EQ(observation->relevance, 85);
    EXPECT_EQ(observation->section, YouProfileSectionID::workingTime);
    EXPECT_EQ(observation->finding, YouProfileObservationFinding{YouProfileDayStart{item.startMinute}});
  }
}

TEST(YouProfileWorkingTimeClaimsTest, RecurringDayStartCarriesHalvesEvidenceAndWindowVariant) {
  ContextFixture fixture;
  fixture.older = workdaysStarting(kClaimsOlderStart, 6, 540);
  fixture.newer = workdaysStarting(kClaimsNewerStart, 5, 560);
  fixture.olderFactsWithoutChapter = {scheduledFact("2023-12-29")};  // widens the period, counts no day
  // A worked Saturday off the schedule is no workday.
  fixture.newer.push_back(claimDay(unscheduledFact("2024-03-09"), activeChapter()));

  struct VariantCase {
    int recentDays;
    int recentMinute;
    YouProfileWindowAgreement agreement;
  };
  for (const auto& item : std::vector<VariantCase>{{5, 570, YouProfileWindowAgreement::held},
                                                   {5, 571, YouProfileWindowAgreement::differed},
                                                   {4, 540, YouProfileWindowAgreement::insufficient}}) {
    fixture.recent = workdaysStarting(kClaimsRecentStart, item.recentDays, item.recentMinute);
    const auto observation = WT::dayStart(fixture.context());
    ASSERT_TRUE(observation);
    EXPECT_EQ(observation->tier, YouProfileClaimTier::recurring);
    const auto& evidence = observation->evidence;
    EXPECT_EQ(evidence.comparison,
              "When each workday's first recorded activity came, older half against newer half");
    EXPECT_EQ(evidence.period, (PeriodRange{"2023-12-29", "2024-03-09"}));
    EXPECT_EQ(evidence.eligibleDays, 11);
    EXPECT_EQ(evidence.discoveryDays, 6);
    EXPECT_EQ(evidence.confirmationDays, 5);
    EXPECT_EQ(evidence.candidateCases, 6);
    EXPECT_EQ(evidence.baselineCases, 5);
    EXPECT_EQ(evidence.discoveryWeeks, 2);
    EXPECT_EQ(evidence.confirmationWeeks, 2);
    EXPECT_EQ(evidence.eligibleWeeks, 4);
    EXPECT_EQ(evidence.calculation, YouProfileCalculation::consistentAcrossHalves);
    EXPECT_EQ(observation->tenure, (YouProfileClaimTenure{"2023-12-29", "2024-03-09", 4}));
    ASSERT_TRUE(observation->variant);
    EXPECT_EQ(observation->variant->window, (PeriodRange{kClaimsRecentStart, "2024-05-05"}));
    EXPECT_EQ(observation->variant->observedDays, item.recentDays);
    EXPECT_EQ(observation->variant->agreement, item.agreement);
    if (item.agreement == YouProfileWindowAgreement::insufficient) {
      EXPECT_FALSE(observation->variant->measurement);
    } else {
      EXPECT_EQ(observation->variant->measurement,
                YouProfileWindowMeasurement{YouProfileWindowMeasurement::DayStart{item.recentMinute}});
    }
  }
  fixture.withWindow = false;
  EXPECT_FALSE(WT::dayStart(fixture.context())->variant);
}

TEST(YouProfileWorkingTimeClaimsTest, DayStartNeedsThreeRecentWorkdaysWithoutHalves) {
  ContextFixture fixture;
  fixture.withSplit = false;
  fixture.recent = workdaysStarting(kClaimsRecentStart, 2, 600);
  fixture.recent.push_back(claimDay(unscheduledFact("2024-04-27"), activeChapter()));
  EXPECT_FALSE(WT::dayStart(fixture.context()));
  fixture.recent = workdaysStarting(kClaimsRecentStart, 3, 600);
  const auto observation = WT::dayStart(fixture.context());
  ASSERT_TRUE(observation);
  EXPECT_EQ(observation->evidence.comparison,
            "When each workday's first recorded activity came over the last two weeks");
  EXPECT_EQ(observation->tenure, (YouProfileClaimTenure{"2024-04-22", "2024-04-24", 1}));
  EXPECT_FALSE(observation->variant);
}

TEST(YouProfileWorkingTimeClaimsTest, WorkdaysAndMedianStartMinute) {
  auto noActivity = activeChapter();
  noActivity.firstActivityMinute.reset();
  auto zeroExpected = scheduledFact("2024-01-04");
  zeroExpected.expectedMs = 0;
  const ClaimDays days = {workdayStarting("2024-01-01", 480),
                          workdayStarting("2024-01-02", 560),
                          claimDay(scheduledFact("2024-01-03"), noActivity),
                          claimDay(zeroExpected, activeChapter()),
                          claimDay(unscheduledFact("2024-01-06"), activeChapter()),
                          workdayStarting("2024-01-08", 540),
                          workdayStarting("2024-01-09", 500)};
  const auto workdays = WT::workdays(days);
  ASSERT_EQ(workdays.size(), 4u);
  EXPECT_EQ(workdays[2].fact->day, "2024-01-08");
  EXPECT_EQ(WT::medianStartMinute(workdays), 500);  // 480, 500, 540, 560
  EXPECT_EQ(WT::medianStartMinute({}), std::nullopt);
}

TEST(YouProfileWorkingTimeClaimsTest, ClearlyLongerIsAnUpwardDurationDirection) {
  struct LongerCase {
    std::int64_t weekdayMs;
    std::int64_t otherMs;
    bool longer;
  };
  const std::vector<LongerCase> cases = {
      {8 * kClaimsHour, 6 * kClaimsHour, true},
      {7 * kClaimsHour, 6 * kClaimsHour, false},                       // a sixth
      {7 * kClaimsHour + 12 * kClaimsMinute, 6 * kClaimsHour, false},  // exactly a fifth
      {5'400'000, 4'500'000, false},                                   // exactly 15 minutes
      {5'400'001, 4'500'000, true},
      {4 * kClaimsHour, 6 * kClaimsHour, false},  // shorter
      {kClaimsHour, 0, false},                    // no baseline
  };
  for (const auto& item : cases) {
    EXPECT_EQ(WT::clearlyLonger(WT::WeekdayHours{ISOWeekday::monday, item.weekdayMs, item.otherMs, 5, 5}),
              item.longer)
        << item.weekdayMs << " over " << item.otherMs;
  }
}

// Five weeks of Monday-to-Friday workdays (or every day of the week) with
// `hours(weekday)` of activity.
ClaimDays weeksOfWorkdays(const std::string& firstMonday, int weeks, bool everyDay,
                          const std::function<std::int64_t(ISOWeekday)>& hours) {
  ClaimDays days;
  for (const auto& key : daysFrom(firstMonday, weeks * 7)) {
    const auto weekday = *YouProfileRecordHistory::weekday(key, Calendar::utc());
    if (!everyDay && weekday >= ISOWeekday::saturday) continue;
    days.push_back(workdayStarting(key, 540, hours(weekday)));
  }
  return days;
}

TEST(YouProfileWorkingTimeClaimsTest, LongestWeekdayHoursNeedFiveDaysAndPreferTheEarlierWeekday) {
  const Calendar calendar = Calendar::utc();
  // Tuesday and Thursday tie at 9 h: Tuesday.
  auto days = weeksOfWorkdays(kClaimsOlderStart, 5, false, [](ISOWeekday day) {
    return day == ISOWeekday::tuesday || day == ISOWeekday::thursday ? 9 * kClaimsHour : 6 * kClaimsHour;
  });
  auto longest = WT::longestWeekdayHours(days, calendar);
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->weekday, ISOWeekday::tuesday);
  EXPECT_EQ(longest->weekdayDays, 5);
  EXPECT_EQ(longest->otherDays, 20);

  // Thursday at 10 h on only 4 days is no candidate; Wednesday at 8 h leads.
  days = weeksOfWorkdays(kClaimsOlderStart, 5, false, [](ISOWeekday day) {
    return day == ISOWeekday::thursday    ? 10 * kClaimsHour
           : day == ISOWeekday::wednesday ? 8 * kClaimsHour
                                          : 6 * kClaimsHour;
  });
  std::erase_if(days, [](const ClaimDay& day) { return day.fact.day == "2024-01-04"; });
  longest = WT::longestWeekdayHours(days, calendar);
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->weekday, ISOWeekday::wednesday);
  EXPECT_EQ(WT::weekdayHours(ISOWeekday::saturday, days, calendar), std::nullopt);  // no Saturday
  EXPECT_EQ(WT::longestWeekdayHours(ClaimDays(days.begin(), days.begin() + 15), calendar), std::nullopt);
}

TEST(YouProfileWorkingTimeClaimsTest, LongestWeekdayClaimAndItsIdentifier) {
  const auto hoursOn = [](ISOWeekday longDay, std::int64_t longMs) {
    return [=](ISOWeekday day) { return day == longDay ? longMs : 6 * kClaimsHour; };
  };
  struct LongestCase {
    ISOWeekday olderDay;
    ISOWeekday newerDay;
    std::int64_t longMs;
    bool everyDay;
    std::optional<std::string> id;
  };
  const std::vector<LongestCase> cases = {
      {ISOWeekday::wednesday, ISOWeekday::wednesday, 8 * kClaimsHour, false, "workingTime.longestWeekday.3"},
      {ISOWeekday::friday, ISOWeekday::friday, 8 * kClaimsHour, false, "workingTime.longestWeekday.5"},
      {ISOWeekday::sunday, ISOWeekday::sunday, 8 * kClaimsHour, true, "workingTime.longestWeekday.7"},
      {ISOWeekday::wednesday, ISOWeekday::wednesday, 7 * kClaimsHour, false,
       std::nullopt},  // not clearly longer
      {ISOWeekday::wednesday, ISOWeekday::thursday, 8 * kClaimsHour, false, std::nullopt},  // halves differ
  };
  for (const auto& item : cases) {
    ContextFixture fixture;
    fixture.older = weeksOfWorkdays(kClaimsOlderStart, 5, item.everyDay, hoursOn(item.olderDay, item.longMs));
    fixture.newer = weeksOfWorkdays(kClaimsNewerStart, 5, item.everyDay, hoursOn(item.newerDay, item.longMs));
    // A strong last two weeks never makes a claim on its own.
    fixture.recent =
        weeksOfWorkdays(kClaimsRecentStart, 2, item.everyDay, hoursOn(item.newerDay, 12 * kClaimsHour));
    const auto observation = WT::longestWeekday(fixture.context());
    ASSERT_EQ(observation.has_value(), item.id.has_value()) << isoWeekdayNumber(item.olderDay);
    if (!observation) continue;
    EXPECT_EQ(observation->id, *item.id);
    EXPECT_EQ(observation->tier, YouProfileClaimTier::recurring);
    EXPECT_EQ(observation->relevance, 75);
    EXPECT_EQ(observation->evidence.calculation, YouProfileCalculation::weekdayVersusOtherDays);
    EXPECT_EQ(observation->evidence.comparison,
              "Active time on one weekday against the other workdays, older half against newer half");
    EXPECT_EQ(observation->finding, (YouProfileObservationFinding{YouProfileLongestWeekday{
                                        item.olderDay, item.longMs, 6 * kClaimsHour}}));
    ASSERT_TRUE(observation->variant);
    EXPECT_EQ(observation->variant->agreement, YouProfileWindowAgreement::held);
  }
}

TEST(YouProfileWorkingTimeClaimsTest, LongestWeekdayVariantMeasuresTheClaimedWeekday) {
  const auto wednesdayLong = [](std::int64_t longMs) {
    return [=](ISOWeekday day) { return day == ISOWeekday::wednesday ? longMs : 6 * kClaimsHour; };
  };
  ContextFixture fixture;
  fixture.older = weeksOfWorkdays(kClaimsOlderStart, 5, false, wednesdayLong(8 * kClaimsHour));
  fixture.newer = weeksOfWorkdays(kClaimsNewerStart, 5, false, wednesdayLong(8 * kClaimsHour));

  struct VariantCase {
    ClaimDays recent;
    YouProfileWindowAgreement agreement;
    int observedDays;
  };
  auto noWednesday = weeksOfWorkdays(kClaimsRecentStart, 2, false, wednesdayLong(9 * kClaimsHour));
  std::erase_if(noWednesday, [](const ClaimDay& day) {
    return YouProfileRecordHistory::weekday(day.fact.day, Calendar::utc()) == ISOWeekday::wednesday;
  });
  const std::vector<VariantCase> cases = {
      {weeksOfWorkdays(kClaimsRecentStart, 2, false, wednesdayLong(9 * kClaimsHour)),
       YouProfileWindowAgreement::held, 10},
      // The window's own longest weekday is Thursday; Wednesday there is not longer.
      {weeksOfWorkdays(
           kClaimsRecentStart, 2, false,
           [](ISOWeekday day) { return day == ISOWeekday::thursday ? 9 * kClaimsHour : 6 * kClaimsHour; }),
       YouProfileWindowAgreement::differed, 10},
      {noWednesday, YouProfileWindowAgreement::insufficient, 8},
      {ClaimDays(4, workdayStarting("2024-04-24", 540, 9 * kClaimsHour)),
       YouProfileWindowAgreement::insufficient, 4},
  };
  for (const auto& item : cases) {
    fixture.recent = item.recent;
    const auto observation = WT::longestWeekday(fixture.context());
    ASSERT_TRUE(observation);
    ASSERT_TRUE(observation->variant);
    EXPECT_EQ(observation->variant->agreement, item.agreement);
    EXPECT_EQ(observation->variant->observedDays, item.observedDays);
    EXPECT_EQ(observation->variant->measurement.has_value(),
              item.agreement != YouProfileWindowAgreement::insufficient);
  }
  fixture.recent = cases[0].recent;
  EXPECT_EQ(fixture.context().days(fixture.context().window->facts).size(), 10u);
  const auto observation = WT::longestWeekday(fixture.context());
  EXPECT_EQ(observation->variant->measurement,
            (YouProfileWindowMeasurement{
                YouProfileWindowMeasurement::LongestWeekday{9 * kClaimsHour, 6 * kClaimsHour}}));

  // Both claims: the day start comes first.
  const auto both = WT::observations(fixture.context());
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].id, "workingTime.dayStart");
  EXPECT_EQ(both[1].id, "workingTime.longestWeekday.3");
}

}  // namespace
}  // namespace orlune::claims_fixture
