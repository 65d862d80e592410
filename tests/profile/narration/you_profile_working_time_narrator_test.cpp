#include "profile/narration/you_profile_working_time_narrator.h"

#include <gtest/gtest.h>

#include "you_profile_chapter_copy_fixture.h"

namespace orlune {
namespace {

using namespace chapter_copy_testing;
using WorkingTimeTestNarrator = YouProfileWorkingTimeNarrator;

YouProfileRecordHistory::Day workingDayWithMinutes(const std::string& key, int first, int last) {
  auto day = chapterDay(key, 7 * kChapterHour);
  day.facts.firstActivityMinute = first;
  day.facts.lastActivityMinute = last;
  return day;
}

TEST(YouProfileWorkingTimeNarrator, StartAndFinishNeedsFiveDaysAndTakesTheLowerMedian) {
  const YouProfileSharedCopy shared;
  const WorkingTimeTestNarrator narrator(shared);
  const std::vector<std::string> keys = chapterDayKeys(5, true);
  const int firsts[] = {610, 500, 600, 540, 505};
  YouProfileRecordHistory record;
  for (std::size_t i = 0; i < 4; ++i) record.days.push_back(workingDayWithMinutes(keys[i], firsts[i], 1438));
  EXPECT_FALSE(narrator.startAndFinishLine(record, RetentionPolicy::forever));

  record.days.push_back(workingDayWithMinutes(keys[4], firsts[4], 1438));
  const auto line = narrator.startAndFinishLine(record, RetentionPolicy::ninetyDays);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "Your days started around 9:00 AM and ended around 12:00 AM.");
  ASSERT_TRUE(line->evidence);
  EXPECT_EQ(line->evidence->summary(),
            "Measured on 5 recorded days. Each day runs from its first recorded activity to its last.");
  EXPECT_EQ(line->evidence->record().observationCount, 5);
  EXPECT_EQ(line->evidence->record().window, (PeriodRange{"2024-03-04", "2024-03-08"}));
  EXPECT_EQ(line->evidence->record().retention.policy, RetentionPolicy::ninetyDays);
  EXPECT_EQ(line->evidence->periodLabel(), "Mar 4, 2024 \u2013 Mar 8, 2024");
  EXPECT_EQ(line->evidence->record().tierRationale, "What 5 recorded days hold, not a pattern");
  EXPECT_TRUE(line->marks.empty());
}

TEST(YouProfileWorkingTimeNarrator, DaysOffTheScheduleLeaveOnlyTheStartAndFinishLine) {
  const YouProfileSharedCopy shared;
  const WorkingTimeTestNarrator narrator(shared);
  std::vector<YouProfileRecordHistory::Day> days;
  for (const char* key : {"2024-03-09", "2024-03-10", "2024-03-16", "2024-03-17", "2024-03-23"}) {
    days.push_back(workingDayWithMinutes(key, 600, 900));
  }
  const auto lines = narrator.recordLines(chapterSnapshot(days), Calendar::utc());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].id, "record.workingTime.startAndFinish");
}

TEST(YouProfileWorkingTimeNarrator, LongestDayIsLeftOutWhenBothMeansSoundTheSame) {
  const YouProfileSharedCopy shared;
  const WorkingTimeTestNarrator narrator(shared);
  const auto snapshotWithFridays = [](std::int64_t fridayMs) {
    std::vector<YouProfileRecordHistory::Day> days;
    const std::vector<std::string> keys = chapterDayKeys(15, true);
    for (std::size_t i = 0; i < keys.size(); ++i)
      days.push_back(chapterDay(keys[i], i % 5 == 4 ? fridayMs : 28'365'000));
    return chapterSnapshot(days);
  };
  // Workday mean 7 h 55 min against Fridays at 8 h 4 min: both "8 hours".
  const YouProfileRecordHistory sameSpoken = snapshotWithFridays(484 * kChapterMinute).record;
  EXPECT_FALSE(narrator.longestDayLine(sameSpoken, WorkingSchedule::defaultSchedule(),
                                       RetentionPolicy::forever, Calendar::utc()));
  const YouProfileRecordHistory longer = snapshotWithFridays(9 * kChapterHour).record;
  const auto line = narrator.longestDayLine(longer, WorkingSchedule::defaultSchedule(),
                                            RetentionPolicy::forever, Calendar::utc());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "Fridays were the longest, at about 9 hours.");
  EXPECT_EQ(line->evidence->summary(),
            "Measured on 3 of 15 recorded days, as an average for each weekday. A weekday is compared once 3 "
            "of its "
            "days were recorded.");
}

TEST(YouProfileWorkingTimeNarrator, WorkdaysWithoutActiveTimeCountInNoWorkingTimeLine) {
  const YouProfileSharedCopy shared;
  const WorkingTimeTestNarrator narrator(shared);
  std::vector<YouProfileRecordHistory::Day> days;
  const std::vector<std::string> keys = chapterDayKeys(15, true);
  for (std::size_t i = 0; i < keys.size(); ++i)
    days.push_back(chapterDay(keys[i], i % 5 == 4 ? 9 * kChapterHour : 28'365'000));
  // Three more Fridays and a Monday, recorded without active time.
  for (const char* idle : {"2024-03-25", "2024-03-29", "2024-04-05", "2024-04-12"})
    days.push_back(chapterDay(idle, 0));
  const YouProfileRecordHistory record = chapterSnapshot(days).record;
  const WorkingSchedule schedule = WorkingSchedule::defaultSchedule();

  const auto longest = narrator.longestDayLine(record, schedule, RetentionPolicy::forever, Calendar::utc());
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->text, "Fridays were the longest, at about 9 hours.");
  ASSERT_TRUE(longest->evidence);
  EXPECT_EQ(longest->evidence->record().observationCount, 15);
  EXPECT_EQ(longest->evidence->record().window, (PeriodRange{"2024-03-04", "2024-03-22"}));
  EXPECT_NE(longest->evidence->summary().find("3 of 15"), std::string::npos);

  const auto hours = narrator.hoursLine(record, schedule, RetentionPolicy::forever, Calendar::utc());
  ASSERT_TRUE(hours);
  EXPECT_EQ(hours->text, narrator
                             .hoursLine(chapterSnapshot(std::vector<YouProfileRecordHistory::Day>(
                                                            days.begin(), days.begin() + 15))
                                            .record,
                                        schedule, RetentionPolicy::forever, Calendar::utc())
                             ->text);
  ASSERT_TRUE(hours->evidence);
  EXPECT_EQ(hours->evidence->record().observationCount, 15);
  EXPECT_EQ(hours->evidence->record().window, (PeriodRange{"2024-03-04", "2024-03-22"}));
}

TEST(YouProfileWorkingTimeNarrator, LongestWeekdayNeedsThreeDaysAndTiesGoToTheEarlierWeekday) {
  std::vector<YouProfileRecordHistory::Day> days;
  for (const char* monday : {"2024-03-04", "2024-03-11", "2024-03-18"})
    days.push_back(chapterDay(monday, 8 * kChapterHour));
  for (const char* wednesday : {"2024-03-06", "2024-03-13", "2024-03-20"}) {
    days.push_back(chapterDay(wednesday, 8 * kChapterHour));
  }
  for (const char* saturday : {"2024-03-09", "2024-03-16"})
    days.push_back(chapterDay(saturday, 12 * kChapterHour));
  days.push_back(chapterDay("2024-3-x", 20 * kChapterHour));
  const auto longest = WorkingTimeTestNarrator::longestWeekday(days, Calendar::utc());
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->weekday, ISOWeekday::monday);
  EXPECT_EQ(longest->meanMs, 8 * kChapterHour);
}

TEST(YouProfileWorkingTimeNarrator, ActiveWithinMinutesCountsPartialSlotsAndCapsFullOnes) {
  YouProfileClaimChapterFacts::WorkClassTime halves;
  halves.work.assign(48, 0);
  halves.personal = {0};  // shorter arrays count as zero beyond their end
  halves.work[18] = 1'200'000;
  halves.work[19] = 2'000'000;  // capped at half an hour
  halves.unclassified.assign(48, 0);
  halves.unclassified[18] = 600'000;
  // Window 9:10 to 9:45: two thirds of slot 18, half of slot 19.
  EXPECT_EQ(WorkingTimeTestNarrator::activeWithinMinutes(halves, 550, 585),
            1'800'000 * 20 / 30 + 1'800'000 * 15 / 30);
  EXPECT_EQ(WorkingTimeTestNarrator::activeWithinMinutes(halves, 600, 600), 0);
}

TEST(YouProfileWorkingTimeNarrator, OutsideScheduleNeedsFifteenMinutesAWeek) {
  const YouProfileSharedCopy shared;
  const WorkingTimeTestNarrator narrator(shared);
  const auto factsWith = [](std::int64_t total) {
    std::vector<YouProfileFact> facts;
    const std::vector<std::string> keys = chapterDayKeys(5, true);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      YouProfileFact fact;
      fact.day = keys[i];
      fact.recordedMs = kChapterHour;
      fact.expectedMs = 8 * kChapterHour;
      fact.offSchedule = YouProfileAnalytics::OffScheduleSummary{i == 0 ? total : 0, 0, 0, 0};
      facts.push_back(fact);
    }
    return facts;
  };
  const std::set<ISOWeekday> weekdays = {ISOWeekday::monday, ISOWeekday::tuesday, ISOWeekday::wednesday,
                                         ISOWeekday::thursday, ISOWeekday::friday};
  EXPECT_FALSE(
      narrator.outsideScheduleLine(factsWith(899'999), RetentionPolicy::forever, weekdays, Calendar::utc()));
  const auto line =
      narrator.outsideScheduleLine(factsWith(900'000), RetentionPolicy::forever, weekdays, Calendar::utc());
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text,
            "You were active for about 15 minutes a week outside your work hours and on days off.");
  // No day with activity outside the hours: no outside-hours line.
  EXPECT_FALSE(narrator.outsideHoursWorkdaysLine(factsWith(900'000), RetentionPolicy::forever));
}

TEST(YouProfileWorkingTimeNarrator, OutsideHoursWorkdaysCountsOnlyDaysWithScheduledTime) {
  const YouProfileSharedCopy shared;
  const WorkingTimeTestNarrator narrator(shared);
  std::vector<YouProfileFact> facts;
  for (const auto& key : chapterDayKeys(6, false)) {
    YouProfileFact fact;
    fact.day = key;
    fact.recordedMs = kChapterHour;
    fact.offSchedule = YouProfileAnalytics::OffScheduleSummary{0, 0, 0, 1};
    facts.push_back(fact);
  }
  EXPECT_FALSE(narrator.outsideHoursWorkdaysLine(facts, RetentionPolicy::forever));
  for (std::size_t i = 0; i < 5; ++i) facts[i].expectedMs = 8 * kChapterHour;
  facts[2].expectedMs = 0;
  EXPECT_FALSE(narrator.outsideHoursWorkdaysLine(facts, RetentionPolicy::forever));
  facts[5].expectedMs = 1;
  const auto line = narrator.outsideHoursWorkdaysLine(facts, RetentionPolicy::forever);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "You were active outside your work hours on 5 of 5 workdays.");
}

}  // namespace
}  // namespace orlune
