// The plan page's reads on a heavy user's year (the shared year-sized
// fixture): the review snapshot of a stored draft (the planning store's
// whole fetch: the loader, with the planner input of every finalized day,
// the analysis, the filter, schedule and labels) and the plan week of the
// peak day's week with a label on every calendar and the evidence of each
// ended block's day.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "calendar/calendar_name_directory.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/planning/craft_focus_history.h"
#include "model/planning/craft_persistence.h"
#include "model/planning/craft_planner.h"
#include "model/planning/craft_queries.h"
#include "model/planning/plan_week.h"
#include "model/streams/stream_ownership.h"
#include "planned_year_history.h"
#include "stores/craft_store.h"
#include "stores/day_key_calendar.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;

constexpr std::int64_t kViewsBenchDayMs = 86'400'000;

using ViewsBenchWeek = bench::PlannedBenchWeek;

// The planned year, with the calendar switched on and a label on every
// calendar.
ViewsBenchWeek prepareViewsHistory(DatabaseQueue& queue, const testing::YearHistorySummary& summary,
                                   const Calendar& calendar) {
  ViewsBenchWeek week = bench::preparePlannedHistory(queue, summary, calendar);
  queue.write([](Connection& c) {
    c.run("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1')");
    c.run(
        "INSERT INTO plan_labels (name, work_type, category, stream_anchor, calendar_id, created_ts) "
        "SELECT 'Calendar ' || calendar_id, 'Coding', NULL, NULL, calendar_id, 0 FROM "
        "(SELECT DISTINCT calendar_id FROM events)");
  });
  return week;
}

void BM_ReviewSnapshotFetch(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const ViewsBenchWeek week = prepareViewsHistory(*queue, copy.summary(), calendar);
  const CraftQueries queries{*queue, calendar};
  // The draft the planner makes of that week, stored as the week's draft.
  std::int64_t proposals = 0;
  queue->write([&](Connection& c) {
    const auto input = queries.plannerInput(c, week.start, week.end, week.generation);
    const auto draft = CraftPlanner::generateDraft(input);
    proposals = static_cast<std::int64_t>(CraftPersistence{c}.activateDraft(draft, 0).proposals.size());
  });
  const CalendarNameDirectory names;
  CraftReviewSnapshot snapshot;
  for (auto _ : state) {
    snapshot = queue->read([&](Connection& c) {
      return CraftStore::fetchSnapshot(c, week.start, week.end, *queue, calendar, names);
    });
    benchmark::DoNotOptimize(snapshot);
  }
  state.counters["proposals"] = static_cast<double>(proposals);
  state.counters["events"] = static_cast<double>(snapshot.events.size());
  state.counters["review"] = snapshot.mode.kind == CraftReviewMode::Kind::review ? 1 : 0;
}
BENCHMARK(BM_ReviewSnapshotFetch)->Unit(benchmark::kMillisecond);

// The same with no focus runs kept in memory from an earlier read (the first
// fetch after the program starts), the finalized days' runs stored in the
// database as the planning thread leaves them.
void BM_ReviewSnapshotFetchCold(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const ViewsBenchWeek week = prepareViewsHistory(*queue, copy.summary(), calendar);
  bench::storePlannedFocusRuns(*queue, calendar);
  const CraftQueries queries{*queue, calendar};
  queue->write([&](Connection& c) {
    const auto input = queries.plannerInput(c, week.start, week.end, week.generation);
    CraftPersistence{c}.activateDraft(CraftPlanner::generateDraft(input), 0);
  });
  const CalendarNameDirectory names;
  CraftReviewSnapshot snapshot;
  for (auto _ : state) {
    queue->derivedState<CraftFocusRunCache>().clear();
    snapshot = queue->read([&](Connection& c) {
      return CraftStore::fetchSnapshot(c, week.start, week.end, *queue, calendar, names);
    });
    benchmark::DoNotOptimize(snapshot);
  }
  state.counters["review"] = snapshot.mode.kind == CraftReviewMode::Kind::review ? 1 : 0;
}
BENCHMARK(BM_ReviewSnapshotFetchCold)->Unit(benchmark::kMillisecond);

// A fact that reads all of its evidence, standing in for the profile's.
class ViewsBenchFacts final : public PlanWeekFactBuilder {
 public:
  PlannedBlockFact fact(const PlanLabelledBlock& block, const PlanDayEvidence& evidence) const override {
    PlannedBlockFact out;
    out.plannedMs = block.end - block.start;
    for (const auto& activity : evidence.activities) {
      const auto start = std::max(activity.segment.start, block.start);
      const auto end = std::min(activity.segment.end, block.end);
      if (start < end) out.onPlanMs += end - start;
    }
    return out;
  }
};

void BM_PlanWeekSnapshot(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  prepareViewsHistory(*queue, copy.summary(), calendar);
  const auto week = *weekBounds(copy.summary().peakDay);
  const std::int64_t now = *dayStartMs(copy.summary().lastDay, calendar) + 30 * kViewsBenchDayMs;
  const ViewsBenchFacts facts;
  PlanWeekSnapshot snapshot;
  for (auto _ : state) {
    snapshot = queue->read([&](Connection& c) {
      return PlanWeekQueries::snapshot(c, week.weekStart, week.weekEnd, now, calendar, &facts);
    });
    benchmark::DoNotOptimize(snapshot);
  }
  state.counters["events"] = static_cast<double>(snapshot.events.size());
  state.counters["plannedBlocks"] = static_cast<double>(snapshot.plannedBlocks.size());
}
BENCHMARK(BM_PlanWeekSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The pieces of the plan week: the ownership and one peak day's evidence.
void BM_PlanWeekOwnershipLoad(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  for (auto _ : state) {
    queue->read([&](Connection& c) { benchmark::DoNotOptimize(StreamOwnershipSnapshot::load(c)); });
  }
}
BENCHMARK(BM_PlanWeekOwnershipLoad)->Unit(benchmark::kMillisecond);

void BM_PlanWeekPeakDayEvidence(benchmark::State& state) {
  testing::YearHistoryCopy copy;
  auto queue = DatabaseQueue::open(copy.path());
  const Calendar calendar = testing::yearHistoryCalendar();
  const auto ownership = queue->read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
  const std::int64_t now = *dayStartMs(copy.summary().lastDay, calendar) + 30 * kViewsBenchDayMs;
  for (auto _ : state) {
    queue->read([&](Connection& c) {
      benchmark::DoNotOptimize(
          PlanWeekQueries::dayEvidence(copy.summary().peakDay, now, ownership, calendar, c));
    });
  }
}
BENCHMARK(BM_PlanWeekPeakDayEvidence)->Unit(benchmark::kMillisecond);

}  // namespace
