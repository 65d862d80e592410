#include "stores/day_rollover_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace orlune {
namespace {

// Runs the schedule as a timer would, from `start` until `until`, and
// returns every (instant, day) the store was moved to.
std::vector<std::pair<std::int64_t, std::string>> rolloverRun(const std::string& zone, std::int64_t start,
                                                              std::int64_t until, const std::string& day) {
  std::int64_t now = start;
  std::vector<std::pair<std::int64_t, std::string>> moves;
  DayRolloverSchedule schedule({[&] { return now; }, [&] { return *Calendar::inZone(zone); },
                                [&](const std::string& to) {
                                  moves.push_back({now, to});
                                }},
                               day);
  while (now < until) {
    const auto delay = schedule.check();
    if (!delay) break;
    EXPECT_GE(*delay, 1);
    EXPECT_LE(*delay, DayRolloverSchedule::kLongestWaitMs);
    now += *delay;
  }
  return moves;
}

TEST(DayRolloverScheduleTest, MovesTheStoreAtEachLocalMidnightIncludingDaylightSavingDays) {
  struct Case {
    const char* name;
    const char* zone;
    std::int64_t start;
    std::int64_t until;
    const char* day;
    std::vector<std::pair<std::int64_t, std::string>> moves;
  };
  const Case cases[] = {
      // UTC, 2025-01-06 22:30 → two midnights.
      {"utc",
       "UTC",
       1'736'202'600'000,
       1'736'202'600'000 + 2 * 86'400'000,
       "2025-01-06",
       {{1'736'208'000'000, "2025-01-07"}, {1'736'294'400'000, "2025-01-08"}}},
      // New York across the 23-hour 2026-03-08: midnights at 05:00Z, then
      // 04:00Z (EDT).
      {"spring forward",
       "America/New_York",
       1'772'938'800'000 /* 03-07 22:00 EST */,
       1'772'938'800'000 + 2 * 86'400'000,
       "2026-03-07",
       {{1'772'946'000'000, "2026-03-08"}, {1'773'028'800'000, "2026-03-09"}}},
      // A store left on yesterday moves at the first check.
      {"late start",
       "UTC",
       1'736'208'000'000 + 1'000,
       1'736'208'000'000 + 2'000,
       "2025-01-06",
       {{1'736'208'000'000 + 1'000, "2025-01-07"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rolloverRun(c.zone, c.start, c.until, c.day), c.moves);
  }
}

TEST(DayRolloverScheduleTest, AZoneChangeIsSeenAtTheNextCheck) {
  std::int64_t now = 1'736'206'200'000;  // 2025-01-06 23:30 UTC, 2025-01-07 08:30 in Tokyo
  std::string zone = "UTC";
  std::vector<std::string> moves;
  DayRolloverSchedule schedule({[&] { return now; }, [&] { return *Calendar::inZone(zone); },
                                [&](const std::string& to) { moves.push_back(to); }},
                               "2025-01-06");
  EXPECT_EQ(schedule.check(), 1'800'000);
  zone = "Asia/Tokyo";
  EXPECT_EQ(schedule.check(), DayRolloverSchedule::kLongestWaitMs);
  EXPECT_EQ(moves, std::vector<std::string>{"2025-01-07"});
}

}  // namespace
}  // namespace orlune
