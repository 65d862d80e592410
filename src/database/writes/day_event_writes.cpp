#include "database/writes/day_event_writes.h"

#include <algorithm>

#include "base/clock.h"
#include "database/days/day_key.h"
#include "database/queries/day_queries.h"
#include "database/records/record_columns.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/writes/craft_evidence_revision.h"

namespace orlune {
namespace {

void insertDayEvent(Connection& connection, std::string day, DayEvent::Kind kind, std::int64_t start,
                    std::int64_t end, std::optional<UnobservedCause> cause = std::nullopt) {
  DayEvent event;
  event.day = std::move(day);
  event.kind = kind;
  event.start = start;
  event.end = end;
  event.cause = cause;
  insertRecord(connection, DayEvent::databaseTableName, event.encode());
}

// One row per piece of [start, end) left uncovered by unobserved rows: the
// piece that begins at start keeps the given day key, the others take the key
// of their own start.
void insertAroundUnobserved(Connection& connection, DayEvent::Kind kind, std::string_view day,
                            std::int64_t start, std::int64_t end, const Calendar& calendar) {
  for (const auto& piece : DayEventWrites::uncoveredSpans(connection, start, end)) {
    insertDayEvent(connection, piece.start == start ? std::string(day) : dayKey(piece.start, calendar), kind,
                   piece.start, piece.end);
  }
}

}  // namespace

std::vector<MillisecondInterval> DayEventWrites::uncoveredSpans(Connection& connection, std::int64_t start,
                                                                std::int64_t end) {
  std::vector<MillisecondInterval> pieces;
  std::int64_t cursor = start;
  connection.forEach(
      "SELECT start_ts, end_ts FROM day_events WHERE kind = ? AND start_ts < ? AND end_ts > ? ORDER BY "
      "start_ts",
      sqlArguments(rawValue(DayEvent::Kind::unobserved), end, start), [&](const Row& row) {
        if (cursor >= end) return;  // covered to the end: the rest cannot add a piece
        const std::int64_t rowStart = row.int64("start_ts");
        const std::int64_t rowEnd = row.int64("end_ts");
        if (cursor < rowStart) pieces.push_back({cursor, rowStart});
        cursor = std::max(cursor, rowEnd);
      });
  if (cursor < end) pieces.push_back({cursor, end});
  return pieces;
}

std::set<std::string> DayEventWrites::carveOut(Connection& connection, DayEvent::Kind kind,
                                               std::int64_t start, std::int64_t end,
                                               const Calendar& calendar) {
  struct Overlapping {
    std::int64_t id;
    std::string day;
    std::int64_t start;
    std::int64_t end;
  };
  auto rows = connection.fetchAll<Overlapping>(
      "SELECT id, day, start_ts, end_ts FROM day_events WHERE kind = ? AND start_ts < ? AND end_ts > ?",
      sqlArguments(rawValue(kind), end, start), [](const Row& row) {
        return Overlapping{row.int64("id"), row.text("day"), row.int64("start_ts"), row.int64("end_ts")};
      });
  std::set<std::string> touched;
  for (const auto& row : rows) {
    connection.run("DELETE FROM day_events WHERE id = ?", sqlArguments(row.id));
    touched.insert(row.day);
    if (row.start < start) insertDayEvent(connection, row.day, kind, row.start, start);
    if (row.end > end) {
      std::string laterDay = dayKey(end, calendar);
      insertDayEvent(connection, laterDay, kind, end, row.end);
      touched.insert(std::move(laterDay));
    }
  }
  return touched;
}

void DayEventWrites::replaceLogout(Connection& connection, std::string_view day, std::int64_t instantMs) {
  connection.run("DELETE FROM day_events WHERE day = ? AND kind = ?",
                 sqlArguments(day, rawValue(DayEvent::Kind::logout)));
  insertDayEvent(connection, std::string(day), DayEvent::Kind::logout, instantMs, instantMs);
}

void recordUnobservedIntervals(DatabaseQueue& database, const std::vector<ObservationSlice>& slices,
                               const Calendar& calendar, const Clock& clock, DerivedDayWriters& derived) {
  if (slices.empty()) return;
  database.write([&](Connection& c) {
    std::set<std::string> touched;
    for (const auto& slice : slices) touched.insert(slice.day);
    for (const auto& slice : slices) {
      if (slice.start >= slice.end) continue;
      touched.merge(DayEventWrites::carveOut(c, DayEvent::Kind::break_, slice.start, slice.end, calendar));
      touched.merge(DayEventWrites::carveOut(c, DayEvent::Kind::degraded, slice.start, slice.end, calendar));
      insertDayEvent(c, slice.day, DayEvent::Kind::unobserved, slice.start, slice.end, slice.cause);
    }

    const std::int64_t nowMs = clock.nowMs();
    std::vector<std::string> invalidated;
    for (const auto& day : touched) {  // ascending: a std::set of day keys
      const bool rewrite = c.queryExists("SELECT 1 FROM day_rollups WHERE day = ?", sqlArguments(day)) &&
                           c.queryExists("SELECT 1 FROM blocks WHERE day = ? LIMIT 1", sqlArguments(day));
      if (!rewrite) {
        invalidated.push_back(day);
        continue;
      }
      if (derived.writeRollup(c, day, BlockQueries::fetchDay(c, day), nowMs, calendar)) {
        bumpCraftEvidenceRevision(c, nowMs);
      }
    }
    if (!invalidated.empty()) derived.invalidateDerivedDays(c, invalidated, nowMs, calendar);
  });
}

void recordDegradedIntervals(DatabaseQueue& database, const std::vector<ObservationSlice>& slices,
                             const Calendar& calendar) {
  if (slices.empty()) return;
  database.write([&](Connection& c) {
    for (const auto& slice : slices) {
      if (slice.start >= slice.end) continue;
      insertAroundUnobserved(c, DayEvent::Kind::degraded, slice.day, slice.start, slice.end, calendar);
    }
  });
}

void recordPresenceEvent(DatabaseQueue& database, std::string_view day, bool isBreak, std::int64_t start,
                         std::int64_t end, const Calendar& calendar) {
  database.write([&](Connection& c) {
    if (isBreak) {
      insertAroundUnobserved(c, DayEvent::Kind::break_, day, start, end, calendar);
    } else {
      insertDayEvent(c, std::string(day), DayEvent::Kind::login, start, end);
    }
  });
}

}  // namespace orlune
