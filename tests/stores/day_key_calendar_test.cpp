#include "stores/day_key_calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "stores/week_summary.h"

namespace orlune {
namespace {

TEST(DayKeyCalendar, WeekBoundsStartOnMondayAndCrossYears) {
  struct Case {
    const char* day;
    const char* start;
    const char* end;
  };
  const Case cases[] = {
      {"2024-03-10", "2024-03-04", "2024-03-10"},  // a Sunday
      {"2024-03-04", "2024-03-04", "2024-03-10"},  // a Monday
      {"2024-03-06", "2024-03-04", "2024-03-10"},
      {"2024-03-09", "2024-03-04", "2024-03-10"},  // a Saturday
      {"2025-01-01", "2024-12-30", "2025-01-05"},
      {"2024-03-31", "2024-03-25", "2024-03-31"},  // Europe's spring-forward Sunday
  };
  for (const auto& c : cases) {
    const auto bounds = weekBounds(c.day);
    ASSERT_TRUE(bounds) << c.day;
    EXPECT_EQ(bounds->weekStart, c.start) << c.day;
    EXPECT_EQ(bounds->weekEnd, c.end) << c.day;
  }
}

TEST(DayKeyCalendar, AddingDaysStepsCalendarDays) {
  EXPECT_EQ(dayKeyAddingDays(-1, "2024-03-01"), "2024-02-29");
  EXPECT_EQ(dayKeyAddingDays(0, "2024-03-05"), "2024-03-05");
  EXPECT_EQ(dayKeyAddingDays(1, "2024-12-31"), "2025-01-01");
  EXPECT_EQ(dayKeyAddingDays(-366, "2025-03-01"), "2024-02-29");
}

TEST(DayKeyCalendar, KeysAreNoonInUtcWhateverTheHostZone) {
  const char* previous = std::getenv("TZ");
  const std::string saved = previous ? previous : "";
  setenv("TZ", "Pacific/Kiritimati", 1);  // UTC+14
  const auto date = dateForDayKey("2024-03-05");
  ASSERT_TRUE(date);
  EXPECT_EQ(*date, 1709640000000.0);  // 2024-03-05T12:00:00Z
  EXPECT_EQ(dayKeyForDate(*date), "2024-03-05");
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
}

TEST(DayKeyCalendar, KeysThatNameNoDateGiveNothing) {
  for (const char* key : {"", "2024-03", "hello", "2024-02-30", "2024-13-01", "2024-00-10"}) {
    EXPECT_FALSE(dateForDayKey(key)) << key;
    EXPECT_FALSE(weekBounds(key)) << key;
    EXPECT_FALSE(dayKeyAddingDays(1, key)) << key;
  }
}

Block weekBlock(std::int64_t start, std::int64_t durationMs, std::string category, std::string activity,
                std::optional<std::string> workType) {
  Block block;
  block.start = start;
  block.end = start + durationMs;
  block.durationMs = durationMs;
  block.category = std::move(category);
  block.activityType = std::move(activity);
  block.workType = std::move(workType);
  return block;
}

TEST(SummarizeWeek, NoBlocksGivesSevenEmptyDays) {
  const auto summary = summarizeWeek("2024-03-06", {}, Calendar::utc());
  EXPECT_EQ(summary.weekStart, "2024-03-04");
  EXPECT_EQ(summary.weekEnd, "2024-03-10");
  ASSERT_EQ(summary.days.size(), 7u);
  EXPECT_EQ(summary.days.front().day, "2024-03-04");
  EXPECT_EQ(summary.days.back().day, "2024-03-10");
  for (const auto& day : summary.days) EXPECT_EQ(day.totalMs, 0);
  EXPECT_EQ(summary.totalActiveMs, 0);
  EXPECT_TRUE(summary.byCategory.empty());
  EXPECT_TRUE(summary.byActivity.empty());
  EXPECT_TRUE(summary.byWorkType.empty());
}

TEST(SummarizeWeek, BlocksCountWhollyOnTheLocalDayOfTheirStart) {
  const auto berlin = Calendar::inZone("Europe/Berlin");
  ASSERT_TRUE(berlin);
  constexpr std::int64_t kHour = 3'600'000;
  // Sunday 2024-03-10 23:30 in Berlin (22:30 UTC), one hour long.
  const std::int64_t sundayNight = 1710109800000;
  // Saturday 2024-03-02 12:00 UTC: the week before.
  const std::int64_t weekBefore = 1709380800000;
  // Wednesday 2024-03-06 09:00 UTC.
  const std::int64_t wednesday = 1709715600000;
  const std::vector<Block> blocks = {
      weekBlock(sundayNight, kHour, "Development", "coding", std::nullopt),
      weekBlock(wednesday, kHour, "Communication", "chat", "Chatting"),
      weekBlock(weekBefore, 2 * kHour, "Development", "coding", "Coding"),
      weekBlock(wednesday + 2 * kHour, kHour, "Reading", "reading", "Reading"),
  };
  const auto summary = summarizeWeek("2024-03-10", blocks, *berlin);
  EXPECT_EQ(summary.days[6].day, "2024-03-10");
  EXPECT_EQ(summary.days[6].totalMs, kHour);  // not the following Monday
  EXPECT_EQ(summary.days[2].totalMs, 2 * kHour);
  std::int64_t daySum = 0;
  for (const auto& day : summary.days) daySum += day.totalMs;
  EXPECT_EQ(daySum, 3 * kHour);
  EXPECT_EQ(summary.totalActiveMs, 5 * kHour);  // the week-before block still counts here
  ASSERT_EQ(summary.byCategory.size(), 3u);
  EXPECT_EQ(summary.byCategory[0], (Total{"Development", 3 * kHour}));
  // Equal totals keep the order in which they were first met.
  EXPECT_EQ(summary.byCategory[1].key, "Communication");
  EXPECT_EQ(summary.byCategory[2].key, "Reading");
  // The block without a work type is left out of that breakdown only.
  EXPECT_EQ(summary.byWorkType,
            (std::vector<Total>{{"Coding", 2 * kHour}, {"Chatting", kHour}, {"Reading", kHour}}));
  EXPECT_EQ(summary.byActivity.front(), (Total{"coding", 3 * kHour}));
}

TEST(SummarizeWeek, EncodesWithItsFieldNames) {
  const auto summary =
      summarizeWeek("2024-03-06", {weekBlock(1709715600000, 5, "A", "a", "Coding")}, Calendar::utc());
  const nlohmann::json json = summary;
  EXPECT_EQ(json.at("weekStart"), "2024-03-04");
  EXPECT_EQ(json.at("days").at(2).at("totalMs"), 5);
  EXPECT_EQ(json.at("byWorkType").at(0).at("key"), "Coding");
  EXPECT_EQ(json.get<WeekSummary>(), summary);
}

}  // namespace
}  // namespace orlune
