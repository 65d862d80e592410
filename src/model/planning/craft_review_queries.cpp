#include "database/records/event_row.h"
#include "database/sql/connection.h"
#include "model/planning/craft_queries.h"
#include "model/planning/craft_ready_snapshot.h"

namespace orlune {
namespace {

// An event is a written hold's when its key is the hold's receipt, "@" and
// the hold's start, in the same calendar and source ("key" strength); the
// "exact" strength also asks for the hold's start and end.
#define ORLUNE_CRAFT_HOLD_KEY_MATCH                                                   \
  "event.event_key = hold_write.receipt || '@' || CAST(hold_write.start_ts AS TEXT) " \
  "AND event.calendar_id = hold_write.calendar_id AND event.source_id = hold_write.source_id"
#define ORLUNE_CRAFT_HOLD_EXACT_MATCH                                                         \
  ORLUNE_CRAFT_HOLD_KEY_MATCH " AND event.start_ts = hold_write.start_ts AND event.end_ts = " \
                              "hold_write.end_ts"

constexpr std::string_view kWrittenHoldEventIDsSql =
    "SELECT DISTINCT event.id AS id FROM events AS event JOIN craft_hold_writes AS hold_write "
    "ON " ORLUNE_CRAFT_HOLD_KEY_MATCH " WHERE event.start_ts < ? AND event.end_ts > ?";

constexpr std::string_view kReviewEventsSql =
    "SELECT event.* FROM events AS event WHERE event.start_ts < ? AND event.end_ts > ? "
    "AND event.last_seen_generation = ? AND event.deletion_state = 'active' "
    "AND NOT EXISTS (SELECT 1 FROM craft_hold_writes AS hold_write WHERE " ORLUNE_CRAFT_HOLD_EXACT_MATCH
    ") "
    "ORDER BY event.start_ts, event.id";

constexpr std::string_view kPlacedHoldsSql =
    "SELECT hold_write.start_ts AS start_ts, hold_write.end_ts AS end_ts FROM craft_hold_writes AS "
    "hold_write "
    "JOIN events AS event ON " ORLUNE_CRAFT_HOLD_EXACT_MATCH
    " WHERE hold_write.state IN ('written', 'honored') AND hold_write.start_ts < ? AND hold_write.end_ts > ? "
    "AND event.last_seen_generation = ? AND event.deletion_state = 'active' "
    "ORDER BY hold_write.start_ts, hold_write.id";

#undef ORLUNE_CRAFT_HOLD_EXACT_MATCH
#undef ORLUNE_CRAFT_HOLD_KEY_MATCH

}  // namespace

std::optional<CraftPlanningEvent> CraftQueries::planningEvent(
    const EventRow& row, const std::map<std::string, std::string>& calendarColors,
    const std::unordered_set<std::int64_t>& writtenHoldEventIDs) {
  if (!row.id) return std::nullopt;
  CraftPlanningEvent event;
  event.rowID = *row.id;
  if (row.trustedIdentityVersion && row.trustedIdentity) {
    event.occurrenceKey = "v" + std::to_string(*row.trustedIdentityVersion) + ":" + *row.trustedIdentity;
  }
  event.start = row.start;
  event.end = row.end;
  event.day = row.day;
  event.isAllDay = row.isAllDay;
  event.availability = row.availability;
  event.responseStatus = row.responseStatus;
  event.hasPhysicalLocation = row.hasPhysicalLocation;
  event.otherAttendeeCount = row.otherAttendeeCount;
  event.organizerStatus =
      calendarOrganizerStatusFromRaw(row.organizerStatus).value_or(CalendarOrganizerStatus::unknown);
  event.isRecurring = row.recurrenceID.has_value();
  event.moveCount = row.moveCount;
  event.isActive = row.deletionState == "active";
  event.title = row.title;
  event.calendarID = row.calendarID;
  if (const auto colour = calendarColors.find(row.calendarID); colour != calendarColors.end()) {
    event.calendarColorHex = colour->second;
  }
  event.hasVideoLink = row.hasVideoLink;
  event.isOrluneHold = writtenHoldEventIDs.contains(*row.id);
  if (row.recurrenceID && !row.recurrenceID->empty()) {
    event.blockKey = "series:" + *row.recurrenceID;
  } else if (row.trustedIdentity && !row.trustedIdentity->empty()) {
    event.blockKey = "event:" + *row.trustedIdentity;
  } else {
    event.blockKey = "key:" + row.eventKey;
  }
  return event;
}

CraftReviewEvents CraftQueries::reviewEvents(Connection& db, std::int64_t snapshotGeneration,
                                             std::int64_t windowStart, std::int64_t windowEnd) const {
  const auto snapshot = CraftReadySnapshot::fetch(db, snapshotGeneration);
  if (!snapshot || !snapshot->covers(windowStart, windowEnd)) {
    throw CraftQueryFailure(CraftQueryError::snapshotUnavailable, "calendar snapshot unavailable");
  }
  CraftReviewEvents out;
  const std::map<std::string, std::string> noColours;
  const std::unordered_set<std::int64_t> noWrittenHolds;
  db.forEach(kReviewEventsSql, sqlArguments(windowEnd, windowStart, snapshotGeneration), [&](const Row& row) {
    if (auto event = planningEvent(EventRow::decode(row), noColours, noWrittenHolds)) {
      out.events.push_back(std::move(*event));
    }
  });
  db.forEach(kPlacedHoldsSql, sqlArguments(windowEnd, windowStart, snapshotGeneration), [&](const Row& row) {
    const auto start = row.optionalInt64("start_ts");
    const auto end = row.optionalInt64("end_ts");
    if (start && end && *start < *end) out.placedHolds.push_back({*start, *end});
  });
  return out;
}

std::unordered_set<std::int64_t> CraftQueries::writtenHoldEventIDs(std::int64_t windowStart,
                                                                   std::int64_t windowEnd, Connection& db) {
  std::unordered_set<std::int64_t> out;
  db.forEach(kWrittenHoldEventIDsSql, sqlArguments(windowEnd, windowStart), [&](const Row& row) {
    if (const auto id = row.optionalInt64("id")) out.insert(*id);
  });
  return out;
}

std::map<std::string, std::string> CraftQueries::calendarColors(Connection& db) {
  std::map<std::string, std::string> out;
  db.forEach("SELECT calendar_id, color_hex FROM calendars", {}, [&](const Row& row) {
    auto calendarID = row.optionalText("calendar_id");
    auto colour = row.optionalText("color_hex");
    if (calendarID && colour) out.insert_or_assign(std::move(*calendarID), std::move(*colour));
  });
  return out;
}

}  // namespace orlune
