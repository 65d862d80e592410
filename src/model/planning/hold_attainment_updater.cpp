#include "model/planning/hold_attainment_updater.h"

#include <algorithm>

#include "database/records/event_row.h"
#include "database/sql/connection.h"
#include "model/day/saturating_ms.h"

namespace orlune {
namespace {

constexpr std::string_view kHoldCandidateEventsSql =
    "SELECT * FROM events WHERE day = ? AND end_ts <= ? AND is_all_day = 0 AND deletion_state = 'active'";

// Inserts the measured row of an event, or rewrites it only when a measured
// or plan value differs: computed_at keeps the last computation that
// changed the row.
constexpr std::string_view kHoldUpsertSql =
    "INSERT INTO hold_attainment (event_id, source_key, day, planned_start_ts, intended_stream_id, hold_ms, "
    "active_ms, on_intended_ms, on_work_ms, elsewhere_ms, session_ms, displaced_by, computed_at, "
    "deletion_observed, outcome_finalized) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 1) "
    "ON CONFLICT(event_id) DO UPDATE SET source_key = excluded.source_key, day = excluded.day, "
    "planned_start_ts = excluded.planned_start_ts, intended_stream_id = excluded.intended_stream_id, "
    "hold_ms = excluded.hold_ms, active_ms = excluded.active_ms, on_intended_ms = excluded.on_intended_ms, "
    "on_work_ms = excluded.on_work_ms, elsewhere_ms = excluded.elsewhere_ms, "
    "session_ms = excluded.session_ms, displaced_by = excluded.displaced_by, "
    "computed_at = excluded.computed_at, deletion_observed = 0, outcome_finalized = 1 "
    "WHERE hold_attainment.source_key != excluded.source_key OR hold_attainment.day != excluded.day "
    "OR hold_attainment.planned_start_ts != excluded.planned_start_ts "
    "OR hold_attainment.intended_stream_id IS NOT excluded.intended_stream_id "
    "OR hold_attainment.hold_ms != excluded.hold_ms OR hold_attainment.active_ms != excluded.active_ms "
    "OR hold_attainment.on_intended_ms != excluded.on_intended_ms "
    "OR hold_attainment.on_work_ms != excluded.on_work_ms "
    "OR hold_attainment.elsewhere_ms != excluded.elsewhere_ms "
    "OR hold_attainment.session_ms != excluded.session_ms "
    "OR hold_attainment.displaced_by IS NOT excluded.displaced_by "
    "OR hold_attainment.deletion_observed != 0 OR hold_attainment.outcome_finalized != 1";

constexpr std::string_view kDetachedHoldRowsSql =
    "SELECT h.id, h.event_id, h.planned_start_ts, h.hold_ms, h.intended_stream_id FROM hold_attainment AS h "
    "LEFT JOIN events AS e ON e.id = h.event_id "
    "WHERE h.day = ? AND (e.id IS NULL OR e.deletion_state != 'active')";

constexpr std::string_view kDetachedHoldUpdateSql =
    "UPDATE hold_attainment SET active_ms = ?, on_intended_ms = ?, on_work_ms = ?, elsewhere_ms = ?, "
    "session_ms = ?, displaced_by = ?, computed_at = ? WHERE id = ? AND (active_ms != ? OR on_intended_ms != "
    "? "
    "OR on_work_ms != ? OR elsewhere_ms != ? OR session_ms != ? OR displaced_by IS NOT ?)";

struct DetachedHoldRow {
  std::int64_t id = 0;
  std::optional<std::int64_t> eventID;
  std::int64_t plannedStart = 0;
  std::int64_t holdMs = 0;
  std::optional<std::int64_t> intendedStreamID;
};

}  // namespace

bool HoldAttainmentUpdater::updateDay(std::string_view day, const std::vector<Block>& blocks,
                                      std::int64_t now, Connection& db, const Context* context,
                                      StreamOwnershipSource* ownership) {
  std::optional<Context> loaded;
  if (!context) {
    loaded = loadContext(db, ownership);
    context = &*loaded;
  }
  const auto spans = meetingSpans(db, day);
  const auto events =
      db.fetchAll<EventRow>(kHoldCandidateEventsSql, sqlArguments(day, now), EventRow::decode);

  bool changed = false;
  for (const EventRow& event : events) {
    if (!event.id) continue;
    const HoldDecision decision = holdDecision(event, *context);
    if (!decision.isHold) {
      db.runWith("DELETE FROM hold_attainment WHERE event_id = ?", *event.id);
    } else {
      const HoldOutcome outcome =
          computeOutcome(event.start, event.end, decision.intendedStreamID, blocks, *context->ownership,
                         context->workStreamIDs, spans, *event.id);
      const std::int64_t holdMs = std::max<std::int64_t>(saturatingSubMs(event.end, event.start), 0);
      db.run(kHoldUpsertSql, sqlArguments(*event.id, "event-row:" + std::to_string(*event.id), day,
                                          event.start, decision.intendedStreamID, holdMs, outcome.activeMs,
                                          outcome.onIntendedMs, outcome.onWorkMs, outcome.elsewhereMs,
                                          outcome.sessionMs, outcome.displacedBy, now));
    }
    if (db.changes() > 0) changed = true;
  }
  return changed;
}

bool HoldAttainmentUpdater::refreshDetachedOutcomes(std::string_view day, const std::vector<Block>& blocks,
                                                    std::int64_t now, Connection& db,
                                                    const std::unordered_set<std::int64_t>& workStreamIDs,
                                                    const StreamOwnershipSnapshot& ownership) {
  const auto spans = meetingSpans(db, day);
  std::vector<DetachedHoldRow> rows;
  db.forEach(kDetachedHoldRowsSql, sqlArguments(day), [&](const Row& row) {
    const auto id = row.optionalInt64("id");
    const auto plannedStart = row.optionalInt64("planned_start_ts");
    const auto holdMs = row.optionalInt64("hold_ms");
    if (!id || !plannedStart || !holdMs) return;
    rows.push_back({*id, row.optionalInt64("event_id"), *plannedStart, *holdMs,
                    row.optionalInt64("intended_stream_id")});
  });

  bool changed = false;
  for (const DetachedHoldRow& row : rows) {
    const std::int64_t end = saturatingAddMs(row.plannedStart, row.holdMs);
    const HoldOutcome outcome = computeOutcome(row.plannedStart, end, row.intendedStreamID, blocks, ownership,
                                               workStreamIDs, spans, row.eventID);
    db.run(kDetachedHoldUpdateSql,
           sqlArguments(outcome.activeMs, outcome.onIntendedMs, outcome.onWorkMs, outcome.elsewhereMs,
                        outcome.sessionMs, outcome.displacedBy, now, row.id, outcome.activeMs,
                        outcome.onIntendedMs, outcome.onWorkMs, outcome.elsewhereMs, outcome.sessionMs,
                        outcome.displacedBy));
    if (db.changes() > 0) changed = true;
  }
  return changed;
}

}  // namespace orlune
