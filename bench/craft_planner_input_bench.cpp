// The planning reads on a heavy user's year (the shared year-sized fixture):
// the planner input of the week after the last recorded day, read in one
// read transaction (every finalized day's focus runs, every settled hold,
// the week's events), as the running program reads it again (the runs of
// unchanged days kept from its earlier reads) and as its first read, and
// the hold attainment of the peak day.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/day/day_block_reads.h"
#include "model/planning/craft_focus_history.h"
#include "model/planning/craft_queries.h"
#include "model/planning/hold_attainment_updater.h"
#include "planned_year_history.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;

constexpr std::int64_t kPlanBenchDayMs = 86'400'000;

void BM_PlannerInput(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const bench::PlannedBenchWeek week = bench::preparePlannedHistory(*queue, copy.summary(), calendar);
  const CraftQueries queries{*queue, calendar};
  CraftPlannerInput input;
  for (auto _ : state) {
    input = queue->read(
        [&](Connection& c) { return queries.plannerInput(c, week.start, week.end, week.generation); });
    benchmark::DoNotOptimize(input);
  }
  state.counters["focusOutcomes"] = static_cast<double>(input.focusHistory.compactOutcomes().size());
  state.counters["priorHolds"] = static_cast<double>(input.priorHolds.size());
  state.counters["envelopes"] = static_cast<double>(input.envelopes.size());
  state.counters["events"] = static_cast<double>(input.events.size());
}
BENCHMARK(BM_PlannerInput)->Unit(benchmark::kMillisecond);

// The same with nothing kept in memory from an earlier read: the first input
// after the program starts, with the finalized days' runs stored in the
// database (as the planning thread leaves them). `same` is 1 when the input's
// focus history equals the one cut from the blocks alone.
void BM_PlannerInputCold(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const bench::PlannedBenchWeek week = bench::preparePlannedHistory(*queue, copy.summary(), calendar);
  bench::storePlannedFocusRuns(*queue, calendar);
  const CraftQueries queries{*queue, calendar};
  CraftPlannerInput input;
  for (auto _ : state) {
    queue->derivedState<CraftFocusRunCache>().clear();
    input = queue->read(
        [&](Connection& c) { return queries.plannerInput(c, week.start, week.end, week.generation); });
    benchmark::DoNotOptimize(input);
  }
  const bool same = queue->read(
      [&](Connection& c) { return input.focusHistory == CraftFocusHistory::read(c, week.start, calendar); });
  state.counters["focusOutcomes"] = static_cast<double>(input.focusHistory.compactOutcomes().size());
  state.counters["same"] = same ? 1 : 0;
}
BENCHMARK(BM_PlannerInputCold)->Unit(benchmark::kMillisecond);

// The first input with no runs stored either (the first start after the
// runs began to be stored): every finalized day cut from its blocks.
void BM_PlannerInputColdNothingStored(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const bench::PlannedBenchWeek week = bench::preparePlannedHistory(*queue, copy.summary(), calendar);
  const CraftQueries queries{*queue, calendar};
  CraftPlannerInput input;
  for (auto _ : state) {
    queue->derivedState<CraftFocusRunCache>().clear();
    input = queue->read(
        [&](Connection& c) { return queries.plannerInput(c, week.start, week.end, week.generation); });
    benchmark::DoNotOptimize(input);
  }
  state.counters["focusOutcomes"] = static_cast<double>(input.focusHistory.compactOutcomes().size());
}
BENCHMARK(BM_PlannerInputColdNothingStored)->Unit(benchmark::kMillisecond);

// Storing the runs of every finalized day, as the planning thread does after
// the first start, in writes of 32 days.
void BM_StoreFocusRuns(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  bench::preparePlannedHistory(*queue, copy.summary(), calendar);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    queue->write([](Connection& c) { c.run("DELETE FROM block_focus_runs"); });
    state.ResumeTiming();
    bench::storePlannedFocusRuns(*queue, calendar);
  }
  queue->read([&](Connection& c) {
    bytes = c.queryInt64("SELECT SUM(length(runs)) FROM block_focus_runs").value_or(0);
  });
  state.counters["storedBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StoreFocusRuns)->Unit(benchmark::kMillisecond);

// The focus history alone: every block before the week cut into runs.
void BM_FocusHistoryRead(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const bench::PlannedBenchWeek week = bench::preparePlannedHistory(*queue, copy.summary(), calendar);
  CraftFocusHistory history;
  for (auto _ : state) {
    history = queue->read([&](Connection& c) { return CraftFocusHistory::read(c, week.start, calendar); });
    benchmark::DoNotOptimize(history);
  }
  state.counters["runs"] = static_cast<double>(history.compactOutcomes().size());
}
BENCHMARK(BM_FocusHistoryRead)->Unit(benchmark::kMillisecond);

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
