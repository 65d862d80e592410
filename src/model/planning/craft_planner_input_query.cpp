#include <algorithm>
#include <cmath>

#include "database/days/date_conversion.h"
#include "database/days/day_key.h"
#include "database/records/event_row.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/day/day_rollup_row.h"
#include "model/planning/craft_focus_history.h"
#include "model/planning/craft_queries.h"
#include "model/planning/craft_ready_snapshot.h"
#include "settings/meta_store.h"
#include "settings/working_schedule_state.h"

namespace orlune {
namespace {

constexpr std::string_view kPlannerHistoryRollupsSql =
    "SELECT rollup.* FROM day_rollups AS rollup WHERE rollup.day < ? AND rollup.first_ts IS NOT NULL "
    "AND rollup.last_ts IS NOT NULL AND EXISTS (SELECT 1 FROM blocks WHERE blocks.day = rollup.day) "
    "ORDER BY rollup.day DESC";

// Searched through the end index (each "+" keeps the start index out, for
// the search and for the order): the week planned is mostly the coming one,
// after nearly every stored event has ended but not before they started.
constexpr std::string_view kPlannerWeekEventsSql =
    "SELECT * FROM events WHERE +start_ts < ? AND end_ts > ? AND last_seen_generation = ? "
    "AND deletion_state = 'active' ORDER BY +start_ts, id";

constexpr std::string_view kPlannerPriorHoldsSql =
    "SELECT planned_start_ts, hold_ms, session_ms FROM hold_attainment WHERE outcome_finalized = 1 "
    "ORDER BY planned_start_ts, source_key";

[[noreturn]] void throwInvalidTargetWeek() {
  throw CraftQueryFailure(CraftQueryError::invalidTargetWeek, "invalid target week");
}

// Whole milliseconds of a date, truncated toward zero.
std::int64_t plannerWeekBoundMs(double date) {
  const auto ms = day_detail::placedTruncatedMs(date);
  if (!ms) throwInvalidTargetWeek();
  return *ms;
}

struct PlannerTargetWeek {
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;  // start of the day after the last day
  double startDate = 0;
};

PlannerTargetWeek plannerTargetWeek(std::string_view targetWeekStart, std::string_view targetWeekEnd,
                                    const Calendar& calendar) {
  const auto start = CraftQueries::dateForDay(targetWeekStart, calendar);
  if (!start) throwInvalidTargetWeek();
  const double sixDaysLater = calendar.addingDays(*start, 6);
  if (!day_detail::fitsInt64(sixDaysLater)) throwInvalidTargetWeek();
  const auto end = CraftQueries::dateForDay(targetWeekEnd, calendar);
  if (!end) throwInvalidTargetWeek();
  if (dayKeyOfDate(sixDaysLater, calendar) != targetWeekEnd) throwInvalidTargetWeek();
  const double dayAfterEnd = calendar.addingDays(*end, 1);
  if (!day_detail::fitsInt64(dayAfterEnd)) throwInvalidTargetWeek();
  return {plannerWeekBoundMs(*start), plannerWeekBoundMs(dayAfterEnd), *start};
}

}  // namespace

CraftPlannerInput CraftQueries::plannerInput(Connection& db, std::string_view targetWeekStart,
                                             std::string_view targetWeekEnd,
                                             std::int64_t snapshotGeneration) const {
  // 1. The week, before the database is touched.
  const PlannerTargetWeek week = plannerTargetWeek(targetWeekStart, targetWeekEnd, calendar);

  // 2. The calendar snapshot must be settled and cover the whole week.
  const auto snapshot = CraftReadySnapshot::fetch(db, snapshotGeneration);
  if (!snapshot)
    throw CraftQueryFailure(CraftQueryError::snapshotUnavailable, "calendar snapshot unavailable");
  if (!snapshot->covers(week.startMs, week.endMs)) {
    throw CraftQueryFailure(CraftQueryError::targetWeekOutsideSnapshot, "target week outside the snapshot");
  }

  // 3. The seven target days.
  std::vector<std::string> targetDays;
  for (int i = 0; i < 7; ++i) {
    const double date = calendar.addingDays(week.startDate, i);
    if (day_detail::fitsInt64(date)) targetDays.push_back(dayKeyOfDate(date, calendar));
  }
  if (targetDays.size() < 7) throwInvalidTargetWeek();

  // 4–6. The working windows the history supports.
  const auto rollups = db.fetchAll<DayRollupRow>(kPlannerHistoryRollupsSql, sqlArguments(targetWeekStart),
                                                 DayRollupRow::decode);
  const WorkingScheduleState schedule =
      WorkingScheduleState::decode(MetaStore::value(MetaStore::Key::workingSchedule, db));

  CraftPlannerInput input;
  input.targetWeekStart = std::string(targetWeekStart);
  input.targetWeekEnd = std::string(targetWeekEnd);
  input.snapshotGeneration = snapshotGeneration;
  input.envelopes = dayEnvelopes(targetDays, rollups, schedule.schedule, calendar);

  // 7–9. The snapshot's events of the week.
  const auto rows = db.fetchAll<EventRow>(
      kPlannerWeekEventsSql, sqlArguments(week.endMs, week.startMs, snapshotGeneration), EventRow::decode);
  const auto colours = calendarColors(db);
  const auto writtenHolds = writtenHoldEventIDs(week.startMs, week.endMs, db);
  for (const EventRow& row : rows) {
    if (auto event = planningEvent(row, colours, writtenHolds)) input.events.push_back(std::move(*event));
  }

  // 10. Focus runs of every finalized past day that still has its blocks.
  // The runs of days whose blocks have not changed since an earlier read of
  // this database are taken as they were cut then.
  input.focusHistory =
      CraftFocusHistory::read(db, targetWeekStart, calendar, database.derivedState<CraftFocusRunCache>());

  // 11. Every settled hold outcome.
  db.forEach(kPlannerPriorHoldsSql, {}, [&](const Row& row) {
    input.priorHolds.push_back({row.optionalInt64("planned_start_ts").value_or(0),
                                row.optionalInt64("hold_ms").value_or(0),
                                row.optionalInt64("session_ms").value_or(0)});
  });

  // 12.
  input.timezoneID = calendar.zoneIdentifier();
  input.evidenceRevision = craftEvidenceRevision(db);
  input.calendar = calendar;
  return input;
}

}  // namespace orlune
