#include "model/work/work_time_of_day_map.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "model/work/work_test_blocks.h"

namespace orlune {
namespace {

using namespace work_test;

constexpr std::int64_t kFarFuture = std::numeric_limits<std::int64_t>::max();

WorkGlobalDay mapDay(std::string day, std::int64_t totalMs = 0, bool detailUnavailable = false) {
  WorkGlobalDay entry;
  entry.day = std::move(day);
  entry.totalMs = totalMs;
  entry.hourDetailUnavailable = detailUnavailable;
  return entry;
}

std::int64_t instant(const char* zone, int year, int month, int day, int hour, int minute = 0) {
  return static_cast<std::int64_t>(Calendar::inZone(zone)->instantOf(year, month, day, hour, minute));
}

std::vector<std::int64_t> recordedByHour(const WorkTimeOfDayMap& map) {
  std::vector<std::int64_t> hours;
  for (const auto& hour : map.hours) hours.push_back(hour.recordedMs);
  return hours;
}

std::vector<std::int64_t> evenHours(std::int64_t each) { return std::vector<std::int64_t>(24, each); }

TEST(WorkTimeOfDayMap, EmptyHasTwentyFourZeroHours) {
  const WorkTimeOfDayMap map = WorkTimeOfDayMap::empty();
  ASSERT_EQ(map.hours.size(), 24u);
  for (int hour = 0; hour < 24; ++hour)
    EXPECT_EQ(map.hours[static_cast<std::size_t>(hour)], WorkClockHour{hour});
  EXPECT_EQ(map.unmappedRecordedMs, 0);
  EXPECT_FALSE(map.firstRetainedDay);
  WorkTimeOfDayMap sum;
  const auto other = WorkTimeOfDayMap::build({mapDay("2024-03-04")},
                                             {block({.id = 1,
                                                     .start = instant("UTC", 2024, 3, 4, 9, 40),
                                                     .end = instant("UTC", 2024, 3, 4, 11, 10),
                                                     .day = "2024-03-04"})},
                                             {}, std::nullopt, {}, kFarFuture, utc());
  sum.add(other);
  EXPECT_EQ(sum, other);
}

TEST(WorkTimeOfDayMap, SplitsSpansIntoLocalHours) {
  const auto map =
      WorkTimeOfDayMap::build({mapDay("2024-03-04"), mapDay("2024-03-05")},
                              {block({.id = 1,
                                      .start = instant("UTC", 2024, 3, 4, 9, 40),
                                      .end = instant("UTC", 2024, 3, 4, 11, 10),
                                      .day = "2024-03-04"}),
                               // Late on the day before: the part after midnight lands in hour 0.
                               block({.id = 2,
                                      .start = instant("UTC", 2024, 3, 4, 23, 30),
                                      .end = instant("UTC", 2024, 3, 5, 0, 45),
                                      .day = "2024-03-04"}),
                               // Starts before its day's window: only the part inside counts.
                               block({.id = 3,
                                      .start = instant("UTC", 2024, 3, 4, 23, 0),
                                      .end = instant("UTC", 2024, 3, 5, 0, 10),
                                      .day = "2024-03-05"})},
                              {}, std::nullopt, {}, kFarFuture, utc());
  auto expected = evenHours(0);
  expected[9] = 20 * kMinute;
  expected[10] = 60 * kMinute;
  expected[11] = 10 * kMinute;
  expected[23] = 30 * kMinute;
  expected[0] = 45 * kMinute + 10 * kMinute;
  EXPECT_EQ(recordedByHour(map), expected);
  EXPECT_EQ(map.hours[9].unknownCoverageRecordedMs, 20 * kMinute);  // no observation start
  EXPECT_EQ(map.hours[9].availableMs, 0);
  EXPECT_EQ(map.firstRetainedDay, "2024-03-04");
  EXPECT_EQ(map.lastRetainedDay, "2024-03-05");
}

TEST(WorkTimeOfDayMap, FollowsRealLocalHoursAcrossOffsetChanges) {
  struct Case {
    const char* zone;
    const char* day;
    std::vector<std::int64_t> expected;
  };
  auto fallBerlin = evenHours(kHour);
  fallBerlin[2] = 2 * kHour;  // the repeated hour, both passes
  auto springBerlin = evenHours(kHour);
  springBerlin[2] = 0;  // the skipped hour
  auto fallLordHowe = evenHours(kHour);
  fallLordHowe[1] = 90 * kMinute;  // half an hour repeated
  auto springLordHowe = evenHours(kHour);
  springLordHowe[2] = 30 * kMinute;  // half an hour skipped
  auto fallChatham = evenHours(kHour);
  fallChatham[2] = 75 * kMinute;   // 03:45 back to 02:45: a quarter of hour 2 again
  fallChatham[3] = 105 * kMinute;  // and all of hour 3
  const Case cases[] = {
      {"Europe/Berlin", "2024-10-27", fallBerlin},
      {"Europe/Berlin", "2024-03-31", springBerlin},
      {"Australia/Lord_Howe", "2024-04-07", fallLordHowe},
      {"Australia/Lord_Howe", "2024-10-06", springLordHowe},
      {"Pacific/Chatham", "2024-04-07", fallChatham},
      {"Pacific/Chatham", "2024-06-10", evenHours(kHour)},
  };
  for (const Case& c : cases) {
    const Calendar zone = *Calendar::inZone(c.zone);
    const std::int64_t start = *dayStartMs(c.day, zone);
    const std::int64_t end = *dayStartMs(dayKey(start + 30 * kHour, zone), zone);
    // The calendar is UTC: the era alone puts the day in its zone.
    const std::vector<CivilTimeEra> eras = {{c.zone, 0, false}};
    const auto map =
        WorkTimeOfDayMap::build({mapDay(c.day)}, {block({.id = 1, .start = start, .end = end, .day = c.day})},
                                {}, 0, eras, kFarFuture, utc());
    EXPECT_EQ(recordedByHour(map), c.expected) << c.zone << " " << c.day;
    for (const auto& hour : map.hours) EXPECT_EQ(hour.availableMs, hour.recordedMs) << c.zone << " " << c.day;
  }
}

TEST(WorkTimeOfDayMap, QuarterHourOffsetsKeepTheirOwnHours) {
  // Chatham is 12:45 ahead in winter: one UTC hour spans two local hours.
  const std::int64_t from = instant("UTC", 2024, 6, 10, 0);
  const auto map = WorkTimeOfDayMap::build(
      {mapDay("2024-06-10")}, {block({.id = 1, .start = from, .end = from + kHour, .day = "2024-06-10"})}, {},
      std::nullopt, {{"Pacific/Chatham", 0, false}}, kFarFuture, utc());
  auto expected = evenHours(0);
  expected[12] = 15 * kMinute;
  expected[13] = 45 * kMinute;
  EXPECT_EQ(recordedByHour(map), expected);
}

TEST(WorkTimeOfDayMap, AChangeOfEraMidSpanSwitchesToTheNewZonesHours) {
  const std::int64_t travel = instant("UTC", 2024, 6, 10, 12);
  const std::vector<CivilTimeEra> eras = {{"Europe/Berlin", 0, false}, {"America/New_York", travel, false}};
  const auto map = WorkTimeOfDayMap::build(
      {mapDay("2024-06-10")},
      {block({.id = 1, .start = travel - kHour, .end = travel + kHour, .day = "2024-06-10"})}, {},
      std::nullopt, eras, kFarFuture, utc());
  auto expected = evenHours(0);
  expected[13] = kHour;  // 13:00–14:00 in Berlin
  expected[8] = kHour;   // 08:00–09:00 in New York
  EXPECT_EQ(recordedByHour(map), expected);
}

TEST(WorkTimeOfDayMap, CoverageKnownDaysCountAvailableObservedAndSupportingDays) {
  const std::int64_t dayStart = instant("UTC", 2024, 3, 4, 0);
  const std::int64_t now = dayStart + 14 * kHour + 30 * kMinute;
  const std::vector<DayEvent> events = {
      {std::nullopt, "2024-03-04", DayEvent::Kind::unobserved, dayStart + 10 * kHour,
       dayStart + 10 * kHour + 20 * kMinute},
      {std::nullopt, "2024-03-04", DayEvent::Kind::unobserved, dayStart + 10 * kHour + 20 * kMinute,
       dayStart + 10 * kHour + 40 * kMinute},
      {std::nullopt, "2024-03-04", DayEvent::Kind::degraded, dayStart + 12 * kHour, dayStart + 13 * kHour},
      // Hour 11 observed for a single millisecond.
      {std::nullopt, "2024-03-04", DayEvent::Kind::unobserved, dayStart + 11 * kHour + 1,
       dayStart + 12 * kHour},
  };
  const auto map = WorkTimeOfDayMap::build(
      {mapDay("2024-03-04")},
      {block({.id = 1, .start = dayStart + 14 * kHour, .end = dayStart + 15 * kHour, .day = "2024-03-04"})},
      events, dayStart, {}, now, utc());
  EXPECT_EQ(map.hours[14].recordedMs, 30 * kMinute);  // up to now
  EXPECT_EQ(map.hours[14].unknownCoverageRecordedMs, 0);
  EXPECT_EQ(map.hours[14].availableMs, 30 * kMinute);
  EXPECT_EQ(map.hours[15].availableMs, 0);
  EXPECT_EQ(map.hours[10].observedMs, 20 * kMinute);  // the two touching spans merged
  EXPECT_EQ(map.hours[10].availableMs, kHour);
  EXPECT_EQ(map.hours[11].observedMs, 1);
  EXPECT_EQ(map.hours[11].supportingDays, 1);
  EXPECT_EQ(map.hours[12].observedMs, kHour);  // degraded time is observed
  EXPECT_EQ(map.hours[20].supportingDays, 0);
  for (const auto& hour : map.hours) EXPECT_LE(hour.observedMs, hour.availableMs);
}

TEST(WorkTimeOfDayMap, TimeThatCannotBePlacedIsKeptUnmapped) {
  const std::int64_t march4 = instant("UTC", 2024, 3, 4, 0);
  const std::int64_t observedFrom = instant("UTC", 2024, 3, 6, 0);
  // Days before observedFrom were lived in an assumed zone.
  const std::vector<CivilTimeEra> eras = {{"UTC", 0, true}, {"UTC", observedFrom, false}};
  const auto map = WorkTimeOfDayMap::build(
      {mapDay("2024-03-01", 3'600'000, true), mapDay("2024-03-04"), mapDay("not-a-day"), mapDay("2024-03-07"),
       mapDay("2024-03-09")},
      {block({.id = 1, .start = march4, .end = march4 + kHour, .day = "2024-03-04"}),
       block({.id = 2, .start = march4, .end = march4 + 2 * kHour, .day = "not-a-day"}),
       block({.id = 3,
              .start = march4 + 3 * 24 * kHour + 9 * kHour,
              .end = march4 + 3 * 24 * kHour + 10 * kHour,
              .day = "2024-03-07"}),
       // A day that has not begun adds nothing at all.
       block({.id = 4,
              .start = march4 + 5 * 24 * kHour,
              .end = march4 + 5 * 24 * kHour + kHour,
              .day = "2024-03-09"})},
      {}, instant("UTC", 2024, 3, 8, 0), eras, march4 + 4 * 24 * kHour, utc());
  EXPECT_EQ(map.unmappedRecordedMs, kHour + kHour + 2 * kHour);
  EXPECT_EQ(map.hours[9].recordedMs, kHour);
  EXPECT_EQ(map.hours[9].unknownCoverageRecordedMs, kHour);  // before the observation start
  EXPECT_EQ(map.hours[9].availableMs, 0);
  EXPECT_EQ(map.firstRetainedDay, "2024-03-07");
  EXPECT_EQ(map.lastRetainedDay, "2024-03-07");
}

TEST(WorkTimeOfDayMap, AddWidensRetainedDays) {
  WorkTimeOfDayMap a;
  a.firstRetainedDay = "2024-03-05";
  a.lastRetainedDay = "2024-03-06";
  a.hours[3].recordedMs = 5;
  a.unmappedRecordedMs = 1;
  WorkTimeOfDayMap b;
  b.firstRetainedDay = "2024-03-01";
  b.lastRetainedDay = "2024-03-02";
  b.hours[3].recordedMs = 7;
  b.hours[3].supportingDays = 2;
  b.unmappedRecordedMs = 2;
  a.add(b);
  EXPECT_EQ(a.firstRetainedDay, "2024-03-01");
  EXPECT_EQ(a.lastRetainedDay, "2024-03-06");
  EXPECT_EQ(a.hours[3].recordedMs, 12);
  EXPECT_EQ(a.hours[3].supportingDays, 2);
  EXPECT_EQ(a.hours[3].hour, 3);
  EXPECT_EQ(a.unmappedRecordedMs, 3);
  a.add(WorkTimeOfDayMap());
  EXPECT_EQ(a.firstRetainedDay, "2024-03-01");
}

}  // namespace
}  // namespace orlune
