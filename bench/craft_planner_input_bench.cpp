// The planning reads on a heavy user's year (the shared year-sized fixture):
// the planner input of the week after the last recorded day, read in one
// read transaction (every finalized day's focus runs, every settled hold,
// the week's events), and the hold attainment of the peak day.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/day/day_block_reads.h"
#include "model/planning/craft_queries.h"
#include "model/planning/hold_attainment_updater.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;

constexpr std::int64_t kPlanBenchDayMs = 86'400'000;

struct PlanBenchWeek {
  std::string start;
  std::string end;
  std::int64_t generation = 0;
};

// Makes the copy look planned: every day with blocks finalized, the events
// part of one ready snapshot covering the target week, and two settled
// holds a day.
PlanBenchWeek preparePlanningHistory(DatabaseQueue& queue, const testing::YearHistorySummary& summary,
                                     const Calendar& calendar) {
  const std::string lastMonday = *CraftQueries::weekStartOfDay(summary.lastDay);
  const double targetStart = calendar.addingDays(*CraftQueries::dateForDay(lastMonday, calendar), 7);
  PlanBenchWeek week;
  week.start = dayKeyOfDate(targetStart, calendar);
  week.end = dayKeyOfDate(calendar.addingDays(targetStart, 6), calendar);
  queue.write([&](Connection& c) {
    const std::int64_t firstMs = *dayStartMs(summary.firstDay, calendar) - kPlanBenchDayMs;
    const std::int64_t lastMs = static_cast<std::int64_t>(targetStart) + 9 * kPlanBenchDayMs;
    c.runWith(
        "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
        "write_qualified, capability_matrix_version) VALUES ('ready', ?, ?, 0, 1, 1)",
        firstMs, lastMs);
    week.generation = c.lastInsertRowId();
    c.runWith("UPDATE events SET last_seen_generation = ?", week.generation);
    c.run(
        "INSERT OR REPLACE INTO day_summaries (day, tense, source, segments, signature, updated_at) "
        "SELECT DISTINCT day, 'past', 'bench', '[]', 'final', 0 FROM blocks");
    for (const std::string& day : summary.days) {
      const std::int64_t dayStart = *dayStartMs(day, calendar);
      for (int hold = 0; hold < 2; ++hold) {
        c.runWith(
            "INSERT INTO hold_attainment (event_id, source_key, day, planned_start_ts, hold_ms, active_ms, "
            "on_intended_ms, on_work_ms, elsewhere_ms, session_ms, computed_at, deletion_observed, "
            "outcome_finalized) VALUES (NULL, ?, ?, ?, 3600000, 0, 0, 0, 0, 1800000, 0, 1, 1)",
            "craft-hold:" + day + "-" + std::to_string(hold), day, dayStart + (9 + 3 * hold) * 3'600'000);
      }
    }
  });
  return week;
}

void BM_PlannerInput(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const PlanBenchWeek week = preparePlanningHistory(*queue, copy.summary(), calendar);
  const CraftQueries queries{*queue, calendar};
  CraftPlannerInput input;
  for (auto _ : state) {
    input = queue->read(
        [&](Connection& c) { return queries.plannerInput(c, week.start, week.end, week.generation); });
    benchmark::DoNotOptimize(input);
  }
  state.counters["focusOutcomes"] = static_cast<double>(input.focusOutcomes.size());
  state.counters["priorHolds"] = static_cast<double>(input.priorHolds.size());
  state.counters["envelopes"] = static_cast<double>(input.envelopes.size());
  state.counters["events"] = static_cast<double>(input.events.size());
}
BENCHMARK(BM_PlannerInput)->Unit(benchmark::kMillisecond);

// Every event of the peak day measured as a hold (context loaded once).
void BM_HoldAttainmentPeakDay(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const std::string day = copy.summary().peakDay;
  const auto blocks = queue->read([&](Connection& c) { return DayBlockReads::fetchDay(c, day); });
  const auto context = queue->read([](Connection& c) { return HoldAttainmentUpdater::loadContext(c); });
  std::int64_t now =
      *dayStartMs(copy.summary().lastDay, testing::yearHistoryCalendar()) + 10 * kPlanBenchDayMs;
  for (auto _ : state) {
    ++now;
    queue->write([&](Connection& c) {
      c.run("DELETE FROM hold_attainment");
      benchmark::DoNotOptimize(HoldAttainmentUpdater::updateDay(day, blocks, now, c, &context));
    });
  }
  state.counters["blocks"] = static_cast<double>(blocks.size());
}
BENCHMARK(BM_HoldAttainmentPeakDay)->Unit(benchmark::kMillisecond);

}  // namespace
