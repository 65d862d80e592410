#include "database/writes/meeting_span_write.h"

#include "database/days/day_key.h"
#include "database/derived_day_writers.h"
#include "database/queries/day_queries.h"
#include "database/records/meeting_span.h"
#include "database/records/record_columns.h"
#include "database/sql/connection.h"
#include "database/writes/database_write_error.h"

namespace orlune {

MeetingSpanWriteResult insertMeetingSpan(Connection& connection, std::string_view source, std::int64_t start,
                                         std::int64_t end, const Calendar& calendar, std::int64_t nowMs,
                                         DerivedDayWriters& derived) {
  if (end < start) throw DatabaseWriteFailure(DatabaseWriteError::meetingSpanEndsBeforeStart);

  MeetingSpan span;
  span.source = std::string(source);
  span.start = start;
  span.end = end;
  span.day = dayKey(start, calendar);
  MeetingSpanWriteResult result;
  result.spanID = insertRecord(connection, MeetingSpan::databaseTableName, span.encode());
  result.eventID = eventIDOverlapping(connection, start, end);
  if (result.eventID) {
    connection.run("UPDATE meeting_spans SET event_id = ? WHERE id = ? AND event_id IS NULL",
                   sqlArguments(*result.eventID, result.spanID));
  }

  // A block overlapping the span ends after its start: idx_blocks_end finds
  // those (normally only the latest few), whatever the length of the
  // longest block stored.
  const auto overlap = sqlArguments(start, end);
  connection.forEach(meeting_span_write_sql::kRestampedDays, overlap,
                     [&](const Row& row) { result.restampedDays.insert(row.text("day")); });
  connection.run(meeting_span_write_sql::kRestampBlocks, overlap);

  derived.rederiveOverlappingYouProfileDays(connection, {MillisecondInterval{start, end}}, nowMs, calendar);
  if (!result.restampedDays.empty())
    derived.refreshDerivedDays(connection, result.restampedDays, nowMs, calendar);
  return result;
}

}  // namespace orlune
