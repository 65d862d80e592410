#include "model/work/work_period_comparison.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/days/day_key.h"
#include "model/work/work_test_blocks.h"

namespace orlune {
namespace {

using namespace work_test;

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Shares = std::vector<std::optional<double>>;

std::int64_t at(std::string_view day, std::int64_t offset) { return *dayStartMs(day, utc()) + offset; }

Block comparisonBlock(std::int64_t id, std::string day, std::int64_t from, std::int64_t to,
                      std::string workType) {
  return block({.id = id, .start = at(day, from), .end = at(day, to), .day = day, .workType = workType});
}

WorkGlobalMetrics periodMetrics(int measuredDays) {
  WorkGlobalMetrics metrics;
  metrics.measuredDayCount = measuredDays;
  metrics.retainedDetailMs = 4 * kHour;
  metrics.workTypeMix = {{"Coding", 3 * kHour, {}}, {"Reading", kHour, {}}};
  metrics.categoryMix = {{"Development", 4 * kHour, {}}};
  return metrics;
}

TEST(WorkPeriodComparison, WindowsAreContiguousAndOldestFirst) {
  EXPECT_EQ(WorkPeriodComparison::makeWindows(StreamRosterPeriod::month, "2024-03-31", 4),
            (Pairs{{"2023-11-03", "2023-12-02"},
                   {"2023-12-03", "2024-01-01"},
                   {"2024-01-02", "2024-01-31"},
                   {"2024-02-01", "2024-03-01"}}));
  EXPECT_EQ(WorkPeriodComparison::makeWindows(StreamRosterPeriod::thisWeek, "2024-03-06", 2),
            (Pairs{{"2024-02-19", "2024-02-25"}, {"2024-02-26", "2024-03-03"}}));
  EXPECT_EQ(WorkPeriodComparison::makeWindows(StreamRosterPeriod::twoWeeks, "2024-03-14", 1),
            (Pairs{{"2024-02-16", "2024-02-29"}}));
  EXPECT_TRUE(WorkPeriodComparison::makeWindows(StreamRosterPeriod::all, "2024-03-31", 4).empty());
  EXPECT_TRUE(WorkPeriodComparison::makeWindows(StreamRosterPeriod::month, "2024-03-31", 0).empty());
  EXPECT_TRUE(WorkPeriodComparison::makeWindows(StreamRosterPeriod::month, "garbage", 4).empty());
}

TEST(WorkPeriodComparison, AllTimeHasNoComparison) {
  const auto comparison =
      WorkPeriodComparison::build(periodMetrics(30), StreamRosterPeriod::all, "2024-03-31", {}, {},
                                  ownership({}), std::nullopt, std::nullopt, utc());
  EXPECT_EQ(comparison, WorkPeriodComparison());
  EXPECT_EQ(comparison.baseline().kind, WorkPeriodComparison::Baseline::Kind::unavailable);
  EXPECT_FALSE(comparison.baseline().reason);
}

// A month ending today at 14:30 against four windows: the oldest before the
// floor day, the next with nothing recorded or measured, the third with
// blocks but no measured day, the most recent with blocks and 20 or 29
// measured days.
TEST(WorkPeriodComparison, ComparesSharesAndMovementWithTheMostRecentWindow) {
  const std::vector<Block> blocks = {
      comparisonBlock(1, "2023-11-20", 9 * kHour, 10 * kHour, "Coding"),
      comparisonBlock(2, "2024-01-10", 9 * kHour, 11 * kHour, "Coding"),
      comparisonBlock(3, "2024-02-10", 9 * kHour, 10 * kHour, "Writing"),
      // The window's last day counts up to 14:30 only.
      comparisonBlock(4, "2024-03-01", 14 * kHour, 15 * kHour, "Coding"),
      comparisonBlock(5, "2024-03-01", 16 * kHour, 17 * kHour, "Coding"),
  };
  struct Case {
    const char* observedFrom;
    WorkPeriodComparison::Baseline::Kind baseline;
    std::optional<WorkPeriodComparison::Movement> coding;
    std::optional<WorkPeriodComparison::Movement> reading;
  };
  const Case cases[] = {
      {"2024-02-11", WorkPeriodComparison::Baseline::Kind::measuredDaysDiffer, std::nullopt, std::nullopt},
      {"2024-02-02", WorkPeriodComparison::Baseline::Kind::comparable,
       WorkPeriodComparison::Movement{3 * kHour - 30 * kMinute, 75 - 33},
       WorkPeriodComparison::Movement{kHour, 25}},
  };
  for (const Case& c : cases) {
    WorkGlobalCoverageInput coverage;
    coverage.now = at("2024-03-31", 14 * kHour + 30 * kMinute);
    coverage.observationRecordSince = at(c.observedFrom, 0);
    const auto comparison =
        WorkPeriodComparison::build(periodMetrics(30), StreamRosterPeriod::month, "2024-03-31", blocks, {},
                                    ownership({}), coverage, std::string("2023-11-10"), utc());
    ASSERT_EQ(comparison.windows.size(), 4u);
    EXPECT_EQ(comparison.windowDays, 30);
    EXPECT_EQ(comparison.expectedMeasured, 30);
    EXPECT_EQ(comparison.windows[0].omission, WorkPeriodComparison::Omission::retention);
    EXPECT_EQ(comparison.windows[1].omission, WorkPeriodComparison::Omission::noEvidence);
    EXPECT_EQ(comparison.windows[2],
              (WorkPeriodComparison::Window{"2024-01-02", "2024-01-31", {}, 2 * kHour, 0}));
    EXPECT_EQ(comparison.windows[3].recordedMs, kHour + 30 * kMinute);
    EXPECT_EQ(comparison.baseline().kind, c.baseline) << c.observedFrom;
    const auto& coding = comparison.workTypeRows.at("Coding");
    EXPECT_EQ(coding.shares, (Shares{std::nullopt, std::nullopt, 1.0, 30.0 / 90.0, 0.75}));
    EXPECT_EQ(coding.movement, c.coding) << c.observedFrom;
    const auto& reading = comparison.workTypeRows.at("Reading");
    EXPECT_EQ(reading.shares, (Shares{std::nullopt, std::nullopt, 0.0, 0.0, 0.25}));
    EXPECT_EQ(reading.movement, c.reading) << c.observedFrom;
    EXPECT_FALSE(comparison.workTypeRows.contains("Writing"));  // only in an earlier window
    EXPECT_EQ(comparison.categoryRows.at("Development").shares.size(), 5u);
  }
  WorkGlobalCoverageInput coverage;
  coverage.now = at("2024-03-31", 14 * kHour + 30 * kMinute);
  coverage.observationRecordSince = at("2024-02-11", 0);
  const auto baseline =
      WorkPeriodComparison::build(periodMetrics(30), StreamRosterPeriod::month, "2024-03-31", blocks, {},
                                  ownership({}), coverage, std::nullopt, utc())
          .baseline();
  EXPECT_EQ(baseline.expected, 30);
  EXPECT_EQ(baseline.measured, 20);
}

TEST(WorkPeriodComparison, ThisWeekIsNeverTrimmedAndExpectsSevenDays) {
  WorkGlobalCoverageInput coverage;
  coverage.now = at("2024-03-06", 14 * kHour + 30 * kMinute);
  coverage.observationRecordSince = at("2024-01-01", 0);
  const auto comparison =
      WorkPeriodComparison::build(periodMetrics(3), StreamRosterPeriod::thisWeek, "2024-03-06",
                                  {comparisonBlock(1, "2024-03-03", 20 * kHour, 21 * kHour, "Coding")}, {},
                                  ownership({}), coverage, std::nullopt, utc());
  EXPECT_EQ(comparison.expectedMeasured, 7);
  ASSERT_EQ(comparison.windows.size(), 4u);
  // Nothing recorded but every day measured: compared, with no shares.
  EXPECT_EQ(comparison.windows[0], (WorkPeriodComparison::Window{"2024-02-05", "2024-02-11", {}, 0, 7}));
  EXPECT_EQ(comparison.windows[3].recordedMs, kHour);
  EXPECT_EQ(comparison.baseline().kind, WorkPeriodComparison::Baseline::Kind::comparable);
  EXPECT_EQ(comparison.workTypeRows.at("Coding").shares,
            (Shares{std::nullopt, std::nullopt, std::nullopt, 1.0, 0.75}));
}

TEST(WorkPeriodComparison, ARollupOnlyDayMakesItsWindowRetention) {
  DayRollupRow pruned;
  pruned.day = "2024-02-20";
  pruned.totalActiveMs = kHour;
  const auto comparison =
      WorkPeriodComparison::build(periodMetrics(3), StreamRosterPeriod::thisWeek, "2024-03-06",
                                  {comparisonBlock(1, "2024-02-21", 9 * kHour, 10 * kHour, "Coding")},
                                  {pruned}, ownership({}), std::nullopt, std::nullopt, utc());
  EXPECT_EQ(comparison.windows[2].omission, WorkPeriodComparison::Omission::retention);
  EXPECT_EQ(comparison.windows[2].recordedMs, 0);
  EXPECT_EQ(comparison.windows[3].omission, WorkPeriodComparison::Omission::noEvidence);
  EXPECT_EQ(comparison.baseline().reason, WorkPeriodComparison::Omission::noEvidence);
}

// Judged early in the day, a window's last day keeps none of its blocks,
// which all start later; its rollup (kept for every past day of a settled
// history) holds the whole day and must not make the window look pruned.
TEST(WorkPeriodComparison, AWindowsLastDayCutBeforeItsFirstBlockIsNoRetention) {
  std::vector<Block> blocks;
  std::vector<DayRollupRow> rollups;
  for (const char* day : {"2024-02-05", "2024-02-15", "2024-02-19", "2024-02-29"}) {
    blocks.push_back(
        comparisonBlock(static_cast<std::int64_t>(blocks.size()) + 1, day, 9 * kHour, 11 * kHour, "Coding"));
    DayRollupRow rollup;
    rollup.day = day;
    rollup.totalActiveMs = 2 * kHour;
    rollups.push_back(rollup);
  }
  for (const std::int64_t time : {3 * kHour, 8 * kHour, 10 * kHour, 21 * kHour}) {
    WorkGlobalCoverageInput coverage;
    coverage.now = at("2024-03-14", time);
    const auto comparison =
        WorkPeriodComparison::build(periodMetrics(0), StreamRosterPeriod::twoWeeks, "2024-03-14", blocks,
                                    rollups, ownership({}), coverage, std::nullopt, utc());
    ASSERT_EQ(comparison.windows.size(), 4u);
    // 2024-02-15 and 2024-02-29 end the two recent windows; their blocks
    // count up to the same time of day.
    const std::int64_t lastDayMs = std::clamp<std::int64_t>(time - 9 * kHour, 0, 2 * kHour);
    for (const std::size_t w : {2u, 3u}) {
      EXPECT_EQ(comparison.windows[w].omission, std::nullopt) << time;
      EXPECT_EQ(comparison.windows[w].recordedMs, 2 * kHour + lastDayMs) << time;
    }
    EXPECT_EQ(comparison.baseline().kind, WorkPeriodComparison::Baseline::Kind::comparable) << time;
  }
  // A day known only from its rollup still makes its window retention.
  DayRollupRow pruned;
  pruned.day = "2024-02-20";
  pruned.totalActiveMs = kHour;
  rollups.push_back(pruned);
  WorkGlobalCoverageInput coverage;
  coverage.now = at("2024-03-14", 3 * kHour);
  const auto comparison =
      WorkPeriodComparison::build(periodMetrics(0), StreamRosterPeriod::twoWeeks, "2024-03-14", blocks,
                                  rollups, ownership({}), coverage, std::nullopt, utc());
  EXPECT_EQ(comparison.windows[3].omission, WorkPeriodComparison::Omission::retention);
}

TEST(WorkPeriodComparison, MeasuredDayToleranceGrowsWithTheWindow) {
  const struct {
    int days;
    int tolerance;
  } cases[] = {{7, 2}, {14, 4}, {30, 9}, {90, 26}, {1, 1}};
  for (const auto& c : cases) {
    EXPECT_TRUE(WorkPeriodComparison::measuredDaysComparable(50, 50 - c.tolerance, c.days)) << c.days;
    EXPECT_TRUE(WorkPeriodComparison::measuredDaysComparable(50, 50 + c.tolerance, c.days)) << c.days;
    EXPECT_FALSE(WorkPeriodComparison::measuredDaysComparable(50, 50 - c.tolerance - 1, c.days)) << c.days;
  }
}

}  // namespace
}  // namespace orlune
