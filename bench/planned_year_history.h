// The year-sized fixture made to look planned, shared by the planning
// benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/planning/craft_focus_run_store.h"
#include "model/planning/craft_queries.h"
#include "testing/year_history/year_history.h"

namespace orlune::bench {

// The week after the last recorded day, and the ready snapshot covering it.
struct PlannedBenchWeek {
  std::string start;
  std::string end;
  std::int64_t generation = 0;
};

// Every day with blocks finalized, the events part of one ready snapshot
// covering the history and the target week, and two settled holds a day.
inline PlannedBenchWeek preparePlannedHistory(DatabaseQueue& queue,
                                              const testing::YearHistorySummary& summary,
                                              const Calendar& calendar) {
  constexpr std::int64_t dayMs = 86'400'000;
  const std::string lastMonday = *CraftQueries::weekStartOfDay(summary.lastDay);
  const double targetStart = calendar.addingDays(*CraftQueries::dateForDay(lastMonday, calendar), 7);
  PlannedBenchWeek week;
  week.start = dayKeyOfDate(targetStart, calendar);
  week.end = dayKeyOfDate(calendar.addingDays(targetStart, 6), calendar);
  queue.write([&](Connection& c) {
    const std::int64_t firstMs = *dayStartMs(summary.firstDay, calendar) - dayMs;
    const std::int64_t lastMs = static_cast<std::int64_t>(targetStart) + 9 * dayMs;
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

// The focus runs of every finalized day stored, as the planning thread
// leaves them after a launch.
inline void storePlannedFocusRuns(DatabaseQueue& queue, const Calendar& calendar) {
  while (queue.write([&](Connection& c) { return CraftFocusRunStore::storeMissing(c, calendar, 32); }) ==
         32) {
  }
}

}  // namespace orlune::bench
