#include "model/day/day_coverage.h"

#include <gtest/gtest.h>

#include <random>

namespace orlune {
namespace {

constexpr std::int64_t kCoverageHour = 3'600'000;
constexpr std::int64_t kCoverageMidnight = 1'709'510'400'000;  // 2024-03-04 00:00 UTC

std::int64_t coverageAt(double hour) {
  return kCoverageMidnight + static_cast<std::int64_t>(hour * kCoverageHour);
}

DayEvent coverageEvent(DayEvent::Kind kind, double from, double to) {
  DayEvent e;
  e.day = "2024-03-04";
  e.kind = kind;
  e.start = coverageAt(from);
  e.end = coverageAt(to);
  return e;
}

using Kind = DayEvent::Kind;
using Interval = DayCoverage::Interval;

TEST(DayCoverageCompute, EmptyOrBackwardWindowsGiveZeros) {
  const std::vector<DayEvent> events{coverageEvent(Kind::unobserved, 1, 2)};
  for (auto [start, end] :
       {std::pair{coverageAt(5), coverageAt(5)}, std::pair{coverageAt(5), coverageAt(3)}}) {
    EXPECT_EQ(DayCoverage::compute("d", start, end, events), (DayCoverage{"d", 0, 0, 0}));
  }
}

TEST(DayCoverageCompute, CountsEachInstantOnceClippedToTheWindow) {
  struct Case {
    const char* name;
    std::vector<DayEvent> events;
    std::int64_t unobserved;
    std::int64_t degraded;
  };
  const std::vector<Case> cases{
      {"from the evening before", {coverageEvent(Kind::unobserved, -1, 1)}, kCoverageHour, 0},
      {"overlapping",
       {coverageEvent(Kind::unobserved, 10, 11), coverageEvent(Kind::unobserved, 10.5, 12)},
       2 * kCoverageHour,
       0},
      {"touching",
       {coverageEvent(Kind::unobserved, 10, 11), coverageEvent(Kind::unobserved, 11, 12)},
       2 * kCoverageHour,
       0},
      {"degraded under unobserved",
       {coverageEvent(Kind::degraded, 9, 12), coverageEvent(Kind::unobserved, 10, 11)},
       kCoverageHour,
       2 * kCoverageHour},
      {"more than the window",
       {coverageEvent(Kind::unobserved, -5, 30), coverageEvent(Kind::unobserved, 2, 40)},
       24 * kCoverageHour,
       0},
      {"other kinds ignored",
       {coverageEvent(Kind::break_, 1, 2), coverageEvent(Kind::login, 3, 4),
        coverageEvent(Kind::logout, 5, 6)},
       0,
       0},
  };
  for (const auto& c : cases) {
    const auto coverage = DayCoverage::compute("2024-03-04", coverageAt(0), coverageAt(24), c.events);
    EXPECT_EQ(coverage.windowMs, 24 * kCoverageHour) << c.name;
    EXPECT_EQ(coverage.unobservedMs, c.unobserved) << c.name;
    EXPECT_EQ(coverage.degradedMs, c.degraded) << c.name;
  }
}

TEST(DayCoverageSubtract, CutsOutTheCoveredParts) {
  const std::vector<Interval> day{{coverageAt(9), coverageAt(17)}};
  EXPECT_EQ(DayCoverage::subtract(day, {{coverageAt(10), coverageAt(11)}, {coverageAt(12), coverageAt(13)}}),
            (std::vector<Interval>{{coverageAt(9), coverageAt(10)},
                                   {coverageAt(11), coverageAt(12)},
                                   {coverageAt(13), coverageAt(17)}}));
  EXPECT_TRUE(DayCoverage::subtract(day, {{coverageAt(8), coverageAt(18)}}).empty());
  EXPECT_EQ(DayCoverage::subtract(day, {}), day);
  EXPECT_TRUE(DayCoverage::subtract({}, day).empty());
}

// Against a minute-by-minute count on random events.
TEST(DayCoverageCompute, MatchesACountOfEveryMinute) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<DayEvent> events;
    const int count = static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) {
      const int a = static_cast<int>(random() % 100);
      const int b = static_cast<int>(random() % 100);
      const auto kind = random() % 2 ? Kind::unobserved : Kind::degraded;
      DayEvent e;
      e.kind = kind;
      e.start = a * 60'000;
      e.end = b * 60'000;
      events.push_back(e);
    }
    const std::int64_t start = 10 * 60'000;
    const std::int64_t end = 80 * 60'000;
    std::int64_t unobserved = 0, degraded = 0;
    for (std::int64_t m = 10; m < 80; ++m) {
      const auto covers = [&](Kind kind) {
        return std::any_of(events.begin(), events.end(), [&](const DayEvent& e) {
          return e.kind == kind && e.start <= m * 60'000 && e.end >= (m + 1) * 60'000;
        });
      };
      if (covers(Kind::unobserved)) {
        ++unobserved;
      } else if (covers(Kind::degraded)) {
        ++degraded;
      }
    }
    const auto coverage = DayCoverage::compute("d", start, end, events);
    EXPECT_EQ(coverage.unobservedMs, unobserved * 60'000) << round;
    EXPECT_EQ(coverage.degradedMs, degraded * 60'000) << round;
  }
}

TEST(LiveCoverage, ReconciledOnlyOnceThePendingTimeIsStoredOrBeforeTheDay) {
  const auto pending = LiveCoverageReconciliation::awaitingUnobserved(coverageAt(14));
  const std::vector<DayEvent> none;
  EXPECT_TRUE(pending.isReconciled(none, coverageAt(24)));    // tomorrow
  EXPECT_TRUE(pending.isReconciled(none, coverageAt(14)));    // a day starting exactly then
  EXPECT_FALSE(pending.isReconciled(none, coverageAt(0)));    // today, nothing stored
  EXPECT_FALSE(pending.isReconciled(none, coverageAt(-24)));  // yesterday
  EXPECT_FALSE(pending.isReconciled(none, std::nullopt));
  EXPECT_TRUE(pending.isReconciled({coverageEvent(Kind::unobserved, 13 + 10.0 / 60, 14)}, coverageAt(0)));
  EXPECT_FALSE(pending.isReconciled({coverageEvent(Kind::unobserved, 13, 13 + 59.0 / 60)}, coverageAt(0)));
  EXPECT_FALSE(pending.isReconciled({coverageEvent(Kind::degraded, 13, 15)}, coverageAt(0)));
  EXPECT_FALSE(LiveCoverageReconciliation::starting().isReconciled(none, coverageAt(24)));
  EXPECT_TRUE(LiveCoverageReconciliation::ready().isReconciled(none, std::nullopt));
  EXPECT_NE(pending, LiveCoverageReconciliation::awaitingUnobserved(coverageAt(15)));
}

}  // namespace
}  // namespace orlune
