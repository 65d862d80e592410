#include "profile/claims/you_profile_meetings_chapter.h"

#include <gtest/gtest.h>

#include "claims_fixture.h"

namespace orlune::claims_fixture {
namespace {
namespace MC = YouProfileMeetingsChapter;
using Kind = YouProfileClaimChapterFacts::CalendarMeetingKind;
using Organizer = YouProfileClaimChapterFacts::Organizer;

const std::set<ISOWeekday> kChapterMondayToFriday = {
    ISOWeekday::monday, ISOWeekday::tuesday, ISOWeekday::wednesday, ISOWeekday::thursday, ISOWeekday::friday};

// An active day with meetings of `meetingMs` in all, placed in the given
// half hours, and `count` meetings.
YouProfileRecordHistory::Day chapterDay(const std::string& key, std::map<int, std::int64_t> halfHours = {},
                                        int count = 0) {
  YouProfileRecordHistory::Day day;
  day.day = key;
  day.facts.activeMs = 6 * kClaimsHour;
  day.facts.recordedMeetings.millisecondsByHalfHour.assign(48, 0);
  for (const auto& [slot, ms] : halfHours) {
    day.facts.recordedMeetings.millisecondsByHalfHour[static_cast<std::size_t>(slot)] = ms;
    day.facts.recordedMeetings.durationMs += ms;
  }
  day.facts.recordedMeetings.count = count;
  return day;
}

YouProfileRecordHistory historyOf(std::vector<YouProfileRecordHistory::Day> days) {
  return YouProfileRecordHistory{std::move(days)};
}

TEST(YouProfileMeetingsChapterTest, FourActiveDaysGiveNothing) {
  std::vector<YouProfileRecordHistory::Day> days;
  for (const auto& key : weekdaysFrom("2024-03-04", 5)) {
    auto day = chapterDay(key, {{20, 4 * kClaimsHour}}, 3);
    day.facts.calendarMeetings =
        std::vector<Kind>{{YouProfileMeetingSize::smallGroup, false, Organizer::you, true, 2, kClaimsHour}};
    day.facts.longStretchesMs = {kClaimsHour};
    days.push_back(day);
  }
  days[4].facts.activeMs = 0;  // four active days
  const auto history = historyOf(days);
  const Calendar calendar = Calendar::utc();
  const std::vector<MC::PersonTime> people = {{"Ana", 10 * kClaimsHour, 5}};
  EXPECT_FALSE(MC::meetingTime(history, kChapterMondayToFriday, calendar));
  EXPECT_FALSE(MC::breakdown(history, kChapterMondayToFriday, calendar));
  EXPECT_FALSE(MC::people(history, people, kChapterMondayToFriday, calendar));
  EXPECT_FALSE(MC::timing(history, calendar));
  EXPECT_FALSE(MC::weekStrip(history, calendar));
  EXPECT_FALSE(MC::busyAndClearDays(history, kChapterMondayToFriday, calendar));
  days[4].facts.activeMs = 1;
  EXPECT_TRUE(MC::meetingTime(historyOf(days), kChapterMondayToFriday, calendar));
  EXPECT_TRUE(MC::people(historyOf(days), people, kChapterMondayToFriday, calendar));
}

TEST(YouProfileMeetingsChapterTest, MeetingTimeIsSpreadOverWeekEquivalents) {
  // Monday of the first week to Friday of the fifth: 5 week equivalents.
  const std::vector<std::string> keys = {"2024-03-04", "2024-03-12", "2024-03-20", "2024-03-28",
                                         "2024-04-05"};
  struct TimeCase {
    int meetings;
    std::int64_t meetingsPerWeek;
  };
  for (const auto& item : std::vector<TimeCase>{{3, 1}, {0, 1}, {13, 3}}) {
    std::vector<YouProfileRecordHistory::Day> days;
    for (const auto& key : keys) days.push_back(chapterDay(key, {{20, kClaimsHour}}));
    days[0].facts.recordedMeetings.count = item.meetings;
    days.push_back(chapterDay("2024-03-05"));
    days.back().facts.activeMs = 0;
    const auto time = MC::meetingTime(historyOf(days), kChapterMondayToFriday, Calendar::utc());
    ASSERT_TRUE(time);
    EXPECT_EQ(time->days, keys);
    EXPECT_EQ(time->weeks, 5);
    EXPECT_EQ(time->perWeekMs, kClaimsHour);
    EXPECT_EQ(time->meetingsPerWeek, item.meetingsPerWeek) << item.meetings;
  }
  std::vector<YouProfileRecordHistory::Day> quiet;
  for (const auto& key : keys) quiet.push_back(chapterDay(key));
  EXPECT_FALSE(MC::meetingTime(historyOf(quiet), kChapterMondayToFriday, Calendar::utc()));
}

TEST(YouProfileMeetingsChapterTest, BreakdownSumsCalendarKindsOfTheCalendarDays) {
  std::vector<YouProfileRecordHistory::Day> days;
  for (const auto& key : weekdaysFrom("2024-03-04", 5)) {
    days.push_back(chapterDay(key, {}, 2));
    days.back().facts.calendarMeetings = std::vector<Kind>{};
  }
  EXPECT_FALSE(MC::breakdown(historyOf(days), kChapterMondayToFriday, Calendar::utc()));  // read, but empty

  days[0].facts.calendarMeetings = std::vector<Kind>{
      {YouProfileMeetingSize::smallGroup, true, Organizer::others, false, 2, 2 * kClaimsHour},
      {YouProfileMeetingSize::smallGroup, false, Organizer::unknown, true, 1, kClaimsHour}};
  days[1].facts.calendarMeetings = std::vector<Kind>{
      {YouProfileMeetingSize::smallGroup, false, Organizer::you, true, 1, 30 * kClaimsMinute}};
  days[2].facts.calendarMeetings.reset();  // no calendar read that day
  days[2].facts.recordedMeetings.count = 40;
  const auto breakdown = MC::breakdown(historyOf(days), kChapterMondayToFriday, Calendar::utc());
  ASSERT_TRUE(breakdown);
  EXPECT_EQ(breakdown->days,
            (std::vector<std::string>{"2024-03-04", "2024-03-05", "2024-03-07", "2024-03-08"}));
  EXPECT_EQ(breakdown->weeks, 1);
  // Monday to Friday of one week: 1 week equivalent.
  EXPECT_EQ(breakdown->perWeekMs, 3 * kClaimsHour + 30 * kClaimsMinute);
  EXPECT_EQ(
      breakdown->perWeekBySize,
      (std::vector<MC::SizeTime>{{YouProfileMeetingSize::smallGroup, 3 * kClaimsHour + 30 * kClaimsMinute}}));
  EXPECT_EQ(breakdown->totalMs, 3 * kClaimsHour + 30 * kClaimsMinute);
  EXPECT_EQ(breakdown->recurringMs, 2 * kClaimsHour);
  EXPECT_EQ(breakdown->organizerKnownMs, 2 * kClaimsHour + 30 * kClaimsMinute);
  EXPECT_EQ(breakdown->setUpByYouMs, 30 * kClaimsMinute);
  EXPECT_EQ(breakdown->videoMs, kClaimsHour + 30 * kClaimsMinute);
  EXPECT_EQ(breakdown->recordedMeetingCount, 8);
}

TEST(YouProfileMeetingsChapterTest, PeopleNeedThreeDaysAndSortByTimeThenLowerCasedName) {
  std::vector<YouProfileRecordHistory::Day> days;
  for (const auto& key : weekdaysFrom("2024-03-04", 10)) {
    days.push_back(chapterDay(key, {}, 1));
    days.back().facts.calendarMeetings = std::vector<Kind>{};
  }
  const std::vector<MC::PersonTime> people = {{"Zed", 50 * kClaimsHour, 2},  // two days only
                                              {"Bob", 4 * kClaimsHour, 3},
                                              {"alice", 4 * kClaimsHour, 4},
                                              {"Carl", 6 * kClaimsHour, 9},
                                              {"Dee", 2 * kClaimsHour, 3},
                                              {"Nobody", 0, 9}};
  const auto result = MC::people(historyOf(days), people, kChapterMondayToFriday, Calendar::utc());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->weeks, 2);
  EXPECT_EQ(result->days.size(), 10u);
  EXPECT_EQ(result->people,
            (std::vector<MC::PersonWeekTime>{
                {"Carl", 3 * kClaimsHour}, {"alice", 2 * kClaimsHour}, {"Bob", 2 * kClaimsHour}}));
  EXPECT_EQ(result->recordedMeetingCount, 10);
  EXPECT_FALSE(
      MC::people(historyOf(days), {{"Zed", kClaimsHour, 2}}, kChapterMondayToFriday, Calendar::utc()));
  for (auto& day : days) day.facts.calendarMeetings.reset();
  EXPECT_FALSE(
      MC::people(historyOf(days), people, kChapterMondayToFriday, Calendar::utc()));  // no calendar days
}

TEST(YouProfileMeetingsChapterTest, TimingNeedsMoreThanHalfOfTheMeetingTime) {
  // 2024-03-04 is a Monday. Weekday totals and the half hours they fall in.
  struct TimingCase {
    std::vector<std::int64_t> mondayToFriday;
    int slot;
    std::optional<MC::Timing> timing;
  };
  const std::vector<std::string> week = weekdaysFrom("2024-03-04", 5);
  const std::vector<TimingCase> cases = {
      {{3 * kClaimsHour, 3 * kClaimsHour, kClaimsHour, 0, 0},
       30,
       MC::Timing{
           week, {ISOWeekday::monday, ISOWeekday::tuesday}, MC::PartOfDay::afternoon, ISOWeekday::monday}},
      {{2 * kClaimsHour, 2 * kClaimsHour, 2 * kClaimsHour, 2 * kClaimsHour, 0},
       20,
       MC::Timing{week, {}, MC::PartOfDay::morning, ISOWeekday::monday}},
      {{kClaimsHour, 0, 0, 0, 2 * kClaimsHour},
       24,  // 12:00 is afternoon
       MC::Timing{week, {ISOWeekday::friday}, MC::PartOfDay::afternoon, ISOWeekday::friday}},
      {{kClaimsHour, kClaimsHour, 0, kClaimsHour, 3 * kClaimsHour},
       34,  // 17:00 is evening; Monday wins the tie for second
       MC::Timing{
           week, {ISOWeekday::monday, ISOWeekday::friday}, MC::PartOfDay::evening, ISOWeekday::friday}},
      {{0, 0, 0, 0, 0}, 20, std::nullopt},
  };
  for (const auto& item : cases) {
    std::vector<YouProfileRecordHistory::Day> days;
    for (std::size_t index = 0; index < week.size(); ++index) {
      days.push_back(chapterDay(week[index], {{item.slot, item.mondayToFriday[index]}}));
    }
    EXPECT_EQ(MC::timing(historyOf(days), Calendar::utc()), item.timing) << item.slot;
  }

  // Half morning, half afternoon over four equal weekdays: no part, no group.
  std::vector<YouProfileRecordHistory::Day> days;
  for (std::size_t index = 0; index < 4; ++index) {
    days.push_back(chapterDay(week[index], {{20, kClaimsHour}, {30, kClaimsHour}}));
  }
  days.push_back(chapterDay(week[4]));
  EXPECT_EQ(MC::timing(historyOf(days), Calendar::utc()), std::nullopt);
  EXPECT_EQ(MC::partOfDayFromRawValue(2), MC::PartOfDay::evening);
  EXPECT_EQ(MC::partOfDayFromRawValue(3), std::nullopt);
}

TEST(YouProfileMeetingsChapterTest, WeekStripAveragesEachWeekdayOverItsOccurrences) {
  // Three weeks, Monday 4 March to Sunday 24 March: each weekday occurs 3 times.
  std::vector<YouProfileRecordHistory::Day> days;
  for (const auto& key : daysFrom("2024-03-04", 21)) days.push_back(chapterDay(key));
  days[2].facts.recordedMeetings.millisecondsByHalfHour[20] = 30 * kClaimsMinute;  // Wednesday 10:00
  days[9].facts.recordedMeetings.millisecondsByHalfHour[20] = 60 * kClaimsMinute;  // Wednesday 10:00
  days[0].facts.recordedMeetings.millisecondsByHalfHour[18] = 10 * kClaimsMinute;  // Monday 09:00
  days[7].facts.recordedMeetings.millisecondsByHalfHour[19] = 1;                   // Monday 09:30
  days[7].facts.recordedMeetings.millisecondsByHalfHour.push_back(kClaimsHour);    // past the 48th
  days[20].facts.activeMs = 0;                                                     // the last Sunday is idle
  days[20].facts.recordedMeetings.millisecondsByHalfHour[40] = kClaimsHour;
  const auto strip = MC::weekStrip(historyOf(days), Calendar::utc());
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->period, (PeriodRange{"2024-03-04", "2024-03-23"}));
  EXPECT_EQ(strip->firstHalfHour, 18);
  EXPECT_EQ(strip->lastHalfHour, 20);
  EXPECT_EQ(strip->perWeekByWeekday[2][20], 1'800'000);
  EXPECT_EQ(strip->perWeekByWeekday[0][18], 200'000);
  EXPECT_EQ(strip->perWeekByWeekday[0][19], 0);  // 1/3 rounds to 0
  EXPECT_EQ(strip->perWeekByWeekday[6][40], 0);

  for (auto& day : days) day.facts.recordedMeetings.millisecondsByHalfHour.assign(48, 0);
  EXPECT_FALSE(MC::weekStrip(historyOf(days), Calendar::utc()));
}

TEST(YouProfileMeetingsChapterTest, BusyAndClearDaysOnScheduledWeekdays) {
  const auto dayWith = [](const std::string& key, std::int64_t meetingMs, std::int64_t focusMs) {
    auto day = chapterDay(key, {{20, meetingMs}});
    day.facts.longStretchesMs = {focusMs / 2, focusMs - focusMs / 2};
    return day;
  };
  std::vector<YouProfileRecordHistory::Day> days = {
      dayWith("2024-03-04", 2 * kClaimsHour, kClaimsHour),  // busy at exactly 2 h
      dayWith("2024-03-05", 3 * kClaimsHour, 2 * kClaimsHour),
      dayWith("2024-03-06", 4 * kClaimsHour, 3 * kClaimsHour),
      dayWith("2024-03-07", 30 * kClaimsMinute, 9 * kClaimsHour),  // exactly 30 minutes: neither
      dayWith("2024-03-08", 29 * kClaimsMinute, 5 * kClaimsHour),  // clear
      dayWith("2024-03-09", 5 * kClaimsHour, 0),                   // a busy Saturday off the schedule
      dayWith("2024-03-11", 0, 6 * kClaimsHour),
      dayWith("2024-03-12", 0, 7 * kClaimsHour),
      dayWith("2024-03-13", 2 * kClaimsHour, 4 * kClaimsHour),
  };
  const auto result = MC::busyAndClearDays(historyOf(days), kChapterMondayToFriday, Calendar::utc());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->days, (std::vector<std::string>{"2024-03-04", "2024-03-05", "2024-03-06", "2024-03-08",
                                                    "2024-03-11", "2024-03-12", "2024-03-13"}));
  EXPECT_EQ(result->busyDays, 4);
  EXPECT_EQ(result->busyFocusMs, 2 * kClaimsHour);  // 1, 2, 3, 4 h: the lower median
  EXPECT_EQ(result->clearDays, 3);
  EXPECT_EQ(result->clearFocusMs, 6 * kClaimsHour);
  EXPECT_FALSE(MC::busyAndClearDays(historyOf(days), {}, Calendar::utc()));  // no schedule, no workdays
  days.erase(days.begin() + 6);
  EXPECT_FALSE(
      MC::busyAndClearDays(historyOf(days), kChapterMondayToFriday, Calendar::utc()));  // two clear days
}

}  // namespace
}  // namespace orlune::claims_fixture
