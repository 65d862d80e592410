#include "model/work/work_global_metrics.h"

#include <gtest/gtest.h>

#include "model/work/work_test_blocks.h"

namespace orlune {
namespace {

using namespace work_test;

constexpr std::int64_t kDay = 24 * kHour;

DayRollupRow rollupRow(std::string day, std::int64_t total, std::optional<std::int64_t> credited,
                       std::optional<std::int64_t> uncredited,
                       std::optional<std::int64_t> observed = std::nullopt) {
  DayRollupRow row;
  row.day = std::move(day);
  row.totalActiveMs = total;
  row.creditedMs = credited;
  row.uncreditedMs = uncredited;
  row.observedMs = observed;
  return row;
}

DayEvent unobservedEvent(std::string day, std::int64_t start, std::int64_t end) {
  return DayEvent{std::nullopt, std::move(day), DayEvent::Kind::unobserved, start, end};
}

const WorkGlobalDay* dayOf(const WorkGlobalMetrics& metrics, std::string_view day) {
  for (const auto& entry : metrics.daily) {
    if (entry.day == day) return &entry;
  }
  return nullptr;
}

TEST(WorkGlobalMetrics, SplitsBlockTimeIntoCreditedAndUncredited) {
  // Thing 1 belongs to stream 10 only in the morning of 2024-03-04.
  const auto owned = ownership({}, {{1, 10, kMarch4, kMarch4 + 12 * kHour}}, {1});
  const std::vector<Block> blocks = {
      block({.id = 1,
             .start = kMarch4 + 9 * kHour,
             .end = kMarch4 + 10 * kHour,
             .thing = 1,
             .day = "2024-03-04"}),
      block({.id = 2,
             .start = kMarch4 + 13 * kHour,
             .end = kMarch4 + 14 * kHour,
             .thing = 1,
             .day = "2024-03-04"}),
      block({.id = 3, .start = kMarch4 + 15 * kHour, .end = kMarch4 + 16 * kHour, .day = "2024-03-04"}),
      block({.id = 4, .start = kMarch4 + kDay, .end = kMarch4 + kDay + kHour, .day = "2024-03-05"}),
      block(
          {.id = 5, .start = kMarch4 - kDay, .end = kMarch4 - kDay + kHour, .day = "2024-03-03"}),  // outside
  };
  const auto metrics =
      WorkGlobalMetrics::build(blocks, {}, owned, "2024-03-04", "2024-03-05", std::nullopt, false, utc());
  ASSERT_EQ(metrics.daily.size(), 2u);
  EXPECT_EQ(metrics.daily[0], (WorkGlobalDay{"2024-03-04", 3 * kHour, kHour, 2 * kHour, 0}));
  EXPECT_EQ(metrics.daily[1], (WorkGlobalDay{"2024-03-05", kHour, 0, kHour, 0}));
  EXPECT_EQ(metrics.totalMs, 4 * kHour);
  EXPECT_EQ(metrics.creditedMs, kHour);
  EXPECT_EQ(metrics.retainedDetailMs, 4 * kHour);
  EXPECT_EQ(metrics.detailUnavailableMs, 0);
  EXPECT_EQ(metrics.retainedDetailStartDay, "2024-03-04");
  EXPECT_EQ(metrics.retainedDetailEndDay, "2024-03-05");
  EXPECT_EQ(metrics.unknownCoverageDayCount, 2);  // no coverage input: nothing measured
  EXPECT_EQ(metrics.transitions.pairs, 4);        // the pair into the period counts
  EXPECT_EQ(metrics.historicalTimeOfDay.hours[9].recordedMs, kHour);
  EXPECT_EQ(metrics.timeOfDay, WorkTimeOfDayMap::empty());
}

TEST(WorkGlobalMetrics, RollupOnlyDaysKeepAConsistentSplitOnly) {
  const struct {
    std::optional<std::int64_t> credited;
    std::optional<std::int64_t> uncredited;
    std::int64_t total;
    WorkGlobalDay expected;
  } cases[] = {
      {3'600'000, 1'800'000, 5'400'000, {"2024-03-04", 5'400'000, 3'600'000, 1'800'000, 0, {}, {}, true}},
      {3'600'000, 1'800'000, 5'400'001, {"2024-03-04", 5'400'001, 0, 0, 5'400'001, {}, {}, true}},
      {std::nullopt, 1'800'000, 1'800'000, {"2024-03-04", 1'800'000, 0, 0, 1'800'000, {}, {}, true}},
      {-1, 5'400'001, 5'400'000, {"2024-03-04", 5'400'000, 0, 0, 5'400'000, {}, {}, true}},
  };
  for (const auto& c : cases) {
    const auto metrics =
        WorkGlobalMetrics::build({}, {rollupRow("2024-03-04", c.total, c.credited, c.uncredited)},
                                 ownership({}), "2024-03-01", "2024-03-07", std::nullopt, true, utc());
    ASSERT_EQ(metrics.daily.size(), 1u);
    EXPECT_EQ(metrics.daily[0], c.expected) << c.total;
    EXPECT_EQ(metrics.detailUnavailableMs, c.total);
    EXPECT_EQ(metrics.retainedDetailMs, 0);
    EXPECT_FALSE(metrics.retainedDetailStartDay);
  }
}

TEST(WorkGlobalMetrics, CoverageOfEveryDayInTheRangeUpToToday) {
  const std::int64_t now = kMarch4 + 3 * kDay + 14 * kHour;  // 2024-03-07 14:00
  WorkGlobalCoverageInput coverage;
  coverage.now = now;
  coverage.observationRecordSince = kMarch4 + kDay;  // from 2024-03-05
  coverage.events = {
      unobservedEvent("2024-03-06", kMarch4 + 2 * kDay, kMarch4 + 3 * kDay),
      unobservedEvent("2024-03-07", kMarch4 + 3 * kDay + 9 * kHour, kMarch4 + 3 * kDay + 10 * kHour)};
  const std::vector<Block> blocks = {
      block({.id = 1, .start = kMarch4 + 9 * kHour, .end = kMarch4 + 10 * kHour, .day = "2024-03-04"}),
      block({.id = 2, .start = now - kHour, .end = now, .day = "2024-03-07"}),
  };
  const std::vector<DayRollupRow> rollups = {
      rollupRow("2024-03-05", kHour, std::nullopt, std::nullopt, 5 * kHour)};
  const auto metrics = WorkGlobalMetrics::build(blocks, rollups, ownership({}), "2024-03-03", "2024-03-10",
                                                coverage, false, utc());
  // Every day from the start day to today; none after today.
  std::vector<std::string> days;
  for (const auto& entry : metrics.daily) days.push_back(entry.day);
  EXPECT_EQ(days,
            (std::vector<std::string>{"2024-03-03", "2024-03-04", "2024-03-05", "2024-03-06", "2024-03-07"}));
  EXPECT_FALSE(dayOf(metrics, "2024-03-03")->observedMs);  // before the observation start
  EXPECT_FALSE(dayOf(metrics, "2024-03-04")->observedMs);
  // Known only from its rollup: measured, but with no window.
  EXPECT_EQ(dayOf(metrics, "2024-03-05")->observedMs, 5 * kHour);
  EXPECT_FALSE(dayOf(metrics, "2024-03-05")->coverageWindowMs);
  // No blocks, no rollup, wholly unobserved: measured as 0.
  EXPECT_EQ(dayOf(metrics, "2024-03-06")->observedMs, 0);
  EXPECT_EQ(dayOf(metrics, "2024-03-06")->coverageWindowMs, kDay);
  // Today up to now, less the unobserved hour.
  EXPECT_EQ(dayOf(metrics, "2024-03-07")->coverageWindowMs, 14 * kHour);
  EXPECT_EQ(dayOf(metrics, "2024-03-07")->observedMs, 13 * kHour);
  EXPECT_EQ(metrics.measuredDayCount, 3);
  EXPECT_EQ(metrics.unknownCoverageDayCount, 2);
  EXPECT_EQ(metrics.observedMs, 18 * kHour);
  EXPECT_EQ(metrics.coverageWindowMs, 38 * kHour);
  // Today's blocks and map stand apart from the other days'.
  EXPECT_EQ(metrics.todayTimeOfDayBlocks, (std::vector<Block>{blocks[1]}));
  EXPECT_EQ(metrics.timeOfDay.hours[13].recordedMs, kHour);
  EXPECT_EQ(metrics.historicalTimeOfDay.hours[13].recordedMs, 0);
  EXPECT_EQ(metrics.historicalTimeOfDay.hours[9].recordedMs, kHour);
  EXPECT_EQ(metrics.historicalTimeOfDay.unmappedRecordedMs, kHour);  // the rollup-only day
}

TEST(WorkGlobalMetrics, AllTimeCoverageStartsAtTheObservationStartOrTheEarliestBlock) {
  const std::int64_t now = kMarch4 + 2 * kDay + kHour;  // 2024-03-06 01:00
  const std::vector<Block> blocks = {
      block({.id = 1, .start = kMarch4 + 9 * kHour, .end = kMarch4 + 10 * kHour, .day = "2024-03-04"})};
  WorkGlobalCoverageInput coverage;
  coverage.now = now;
  // A stray event of 1970 and one whose day is not a date.
  coverage.events = {unobservedEvent("1970-01-01", 0, 1000), unobservedEvent("garbage", 0, 1000)};
  const struct {
    std::optional<std::int64_t> observationStart;
    std::vector<std::string> days;
  } cases[] = {
      {std::nullopt, {"2024-03-04", "2024-03-05", "2024-03-06"}},
      {kMarch4 - 2 * kDay, {"2024-03-02", "2024-03-03", "2024-03-04", "2024-03-05", "2024-03-06"}},
      {kMarch4 + kDay, {"2024-03-04", "2024-03-05", "2024-03-06"}},
  };
  for (const auto& c : cases) {
    coverage.observationRecordSince = c.observationStart;
    const auto metrics = WorkGlobalMetrics::build(blocks, {}, ownership({}), "0000-01-01", "2024-03-06",
                                                  coverage, true, utc());
    std::vector<std::string> days;
    for (const auto& entry : metrics.daily) days.push_back(entry.day);
    EXPECT_EQ(days, c.days);
    EXPECT_EQ(metrics.measuredDayCount + metrics.unknownCoverageDayCount, static_cast<int>(c.days.size()));
  }
}

TEST(WorkGlobalMetrics, MixesOnlyLeavesTheRestEmptyButCountsCoverage) {
  WorkGlobalCoverageInput coverage;
  coverage.now = kMarch4 + 10 * kDay;
  coverage.observationRecordSince = kMarch4;
  const std::vector<Block> blocks = {
      block({.id = 1, .start = kMarch4 + 9 * kHour, .end = kMarch4 + 10 * kHour, .day = "2024-03-04"}),
      block({.id = 2, .start = kMarch4 + 10 * kHour, .end = kMarch4 + 11 * kHour, .day = "2024-03-04"})};
  const auto metrics =
      WorkGlobalMetrics::build(blocks, {}, ownership({}), "2024-03-04", "2024-03-05", coverage, true, utc());
  EXPECT_EQ(metrics.measuredDayCount, 2);
  EXPECT_EQ(metrics.workTypeMix.size(), 1u);
  EXPECT_EQ(metrics.timeOfDay, WorkTimeOfDayMap());
  EXPECT_EQ(metrics.historicalTimeOfDay, WorkTimeOfDayMap());
  EXPECT_TRUE(metrics.todayTimeOfDayBlocks.empty());
  EXPECT_EQ(metrics.continuity, WorkContinuity());
  EXPECT_EQ(metrics.transitions, WorkTransitionCounts());
  EXPECT_EQ(WorkGlobalMetrics::empty(), WorkGlobalMetrics());
}

TEST(WorkGlobalMetrics, RefreshingTodayMeasuresOnlyWhileRecordingAndReconciled) {
  const std::int64_t today = kMarch4;
  WorkGlobalCoverageInput coverage;
  coverage.now = today + 10 * kHour;
  coverage.observationRecordSince = today - kDay;
  coverage.events = {unobservedEvent("2024-03-04", today + 2 * kHour, today + 3 * kHour)};
  const std::vector<Block> blocks = {
      block({.id = 1, .start = today + 9 * kHour, .end = today + 11 * kHour, .day = "2024-03-04"})};
  const auto metrics =
      WorkGlobalMetrics::build(blocks, {}, ownership({}), "2024-03-04", "2024-03-04", coverage, false, utc());
  EXPECT_EQ(dayOf(metrics, "2024-03-04")->observedMs, 9 * kHour);
  const std::int64_t later = today + 12 * kHour;

  const auto recording = metrics.refreshingToday(later, true, LiveCoverageReconciliation::ready(), utc());
  EXPECT_EQ(dayOf(recording, "2024-03-04")->observedMs, 11 * kHour);
  EXPECT_EQ(dayOf(recording, "2024-03-04")->coverageWindowMs, 12 * kHour);
  EXPECT_EQ(recording.timeOfDay.hours[10].recordedMs, kHour);
  EXPECT_EQ(recording.timeOfDay.hours[11].availableMs, kHour);
  EXPECT_EQ(recording.observedMs, 11 * kHour);

  for (const auto& [isRecording, reconciliation] :
       {std::pair{false, LiveCoverageReconciliation::ready()},
        std::pair{true, LiveCoverageReconciliation::awaitingUnobserved(today + 11 * kHour)},
        std::pair{true, LiveCoverageReconciliation::starting()}}) {
    const auto paused = metrics.refreshingToday(later, isRecording, reconciliation, utc());
    EXPECT_FALSE(dayOf(paused, "2024-03-04")->observedMs);
    EXPECT_EQ(paused.unknownCoverageDayCount, 1);
    EXPECT_EQ(paused.timeOfDay.hours[10].unknownCoverageRecordedMs, kHour);
    EXPECT_EQ(paused.timeOfDay.hours[10].availableMs, 0);
  }
  // Another day, or no coverage input: unchanged.
  EXPECT_EQ(metrics.refreshingToday(today + 2 * kDay, true, LiveCoverageReconciliation::ready(), utc()),
            metrics);
  const auto without = WorkGlobalMetrics::build(blocks, {}, ownership({}), "2024-03-04", "2024-03-04",
                                                std::nullopt, false, utc());
  EXPECT_EQ(without.refreshingToday(later, true, LiveCoverageReconciliation::ready(), utc()), without);
}

TEST(WorkGlobalMetrics, GroupsEventsByDayInInputOrder) {
  const auto grouped = groupDayEventsByDay(
      {unobservedEvent("b", 2, 3), unobservedEvent("a", 1, 2), unobservedEvent("b", 0, 1)});
  ASSERT_EQ(grouped.size(), 2u);
  EXPECT_EQ(grouped.at("b").at(0).start, 2);
  EXPECT_EQ(grouped.at("b").at(1).start, 0);
}

}  // namespace
}  // namespace orlune
