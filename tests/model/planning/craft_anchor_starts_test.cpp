#include "model/planning/craft_anchor_starts.h"

#include <gtest/gtest.h>

#include "model/planning/clock_hour_instant.h"
#include "planner_fixtures.h"

namespace orlune {
namespace {

using namespace planning_testing;

std::int64_t utcMs(int year, int month, int day, int hour, int minute = 0) {
  return static_cast<std::int64_t>(Calendar::utc().instantOf(year, month, day, hour, minute));
}

TEST(CraftAnchorStartsTest, WindowEdgesAndBucketHours) {
  const Calendar calendar = berlin();
  EXPECT_EQ(CraftPlanner::anchorStarts(jan(6, 9), jan(6, 17), 2 * kHour, calendar),
            (std::vector<std::int64_t>{jan(6, 9), jan(6, 10), jan(6, 14), jan(6, 15)}));
  // The window end minus the length equals a bucket hour: no duplicate.
  EXPECT_EQ(CraftPlanner::anchorStarts(jan(6, 9), jan(6, 16), 2 * kHour, calendar),
            (std::vector<std::int64_t>{jan(6, 9), jan(6, 10), jan(6, 14)}));
  // A window exactly as long as the length has one start.
  EXPECT_EQ(CraftPlanner::anchorStarts(jan(6, 9), jan(6, 11), 2 * kHour, calendar),
            (std::vector<std::int64_t>{jan(6, 9)}));
  EXPECT_TRUE(CraftPlanner::anchorStarts(jan(6, 9), jan(6, 11) - 1, 2 * kHour, calendar).empty());
  EXPECT_TRUE(CraftPlanner::anchorStarts(jan(6, 9), jan(6, 17), 0, calendar).empty());
  EXPECT_TRUE(CraftPlanner::anchorStarts(jan(6, 9), jan(6, 17), -1, calendar).empty());
  EXPECT_TRUE(CraftPlanner::anchorStarts(jan(6, 17), jan(6, 9), 1, calendar).empty());
  // The hours of the day of the window start only.
  EXPECT_EQ(CraftPlanner::anchorStarts(jan(6, 21), jan(7, 7), kHour, calendar),
            (std::vector<std::int64_t>{jan(6, 21), jan(6, 22), jan(7, 6)}));
}

struct DaylightCase {
  const char* zone;
  int year, month, day, hour;
  std::int64_t expectedUtc;
  const char* why;
};

TEST(CraftAnchorStartsTest, DaylightSavingClockHours) {
  const std::vector<DaylightCase> cases = {
      {"America/New_York", 2025, 3, 9, 2, utcMs(2025, 3, 9, 7), "skipped 02:00 becomes 03:00 EDT"},
      {"America/New_York", 2025, 3, 9, 6, utcMs(2025, 3, 9, 10), "after the gap"},
      {"Europe/Berlin", 2025, 3, 30, 2, utcMs(2025, 3, 30, 1), "skipped 02:00 becomes 03:00 CEST"},
      {"Europe/Berlin", 2025, 10, 26, 2, utcMs(2025, 10, 26, 0), "repeated 02:00 is its first occurrence"},
      {"America/New_York", 2025, 11, 2, 2, utcMs(2025, 11, 2, 7), "02:00 after the repeated hour"},
      {"Australia/Lord_Howe", 2025, 10, 5, 2, utcMs(2025, 10, 4, 15, 30), "half-hour gap: 02:30 +11"},
      {"Australia/Lord_Howe", 2025, 4, 6, 2, utcMs(2025, 4, 5, 15, 30),
       "02:00 follows the repeated half hour"},
      {"America/Santiago", 2024, 9, 8, 6, utcMs(2024, 9, 8, 9), "after a midnight gap"},
      {"UTC", 2025, 1, 6, 22, utcMs(2025, 1, 6, 22), "no change"},
  };
  for (const DaylightCase& c : cases) {
    const Calendar calendar = *Calendar::inZone(c.zone);
    const std::int64_t noon = static_cast<std::int64_t>(calendar.instantOf(c.year, c.month, c.day, 12));
    EXPECT_EQ(clockHourInstant(calendar, noon, c.hour), c.expectedUtc) << c.zone << ": " << c.why;
  }
}

TEST(CraftAnchorStartsTest, SkippedHourResolvesToTheNextExistingTimeOfThatDay) {
  const Calendar calendar = *Calendar::inZone("America/New_York");
  const std::int64_t dayStart =
      static_cast<std::int64_t>(calendar.startOfDay(calendar.instantOf(2025, 3, 9, 12)));
  const std::int64_t threeAm = utcMs(2025, 3, 9, 7);
  // A window from midnight to 05:00 with an hour's length: 00:00, 03:00
  // (the skipped 02:00), 04:00 (the end minus the length).
  EXPECT_EQ(CraftPlanner::anchorStarts(dayStart, utcMs(2025, 3, 9, 9), kHour, calendar),
            (std::vector<std::int64_t>{dayStart, threeAm, threeAm + kHour}));
}

}  // namespace
}  // namespace orlune
