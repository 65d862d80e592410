#include "database/writes/meeting_span_write.h"

#include <limits>

#include "database/days/day_key.h"
#include "database/derived_day_writers.h"
#include "database/queries/day_queries.h"
#include "database/queries/latest_block_end.h"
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

  // A block overlapping the span ends after its start, so it starts after
  // start − (the longest block): that bound keeps both statements on
  // idx_blocks_start instead of reading all history.
  const std::int64_t longest = connection.queryInt64(latest_block_end_sql::kLongestBlock).value_or(0);
  std::int64_t lowestStart = 0;
  if (__builtin_sub_overflow(start, longest, &lowestStart))
    lowestStart = std::numeric_limits<std::int64_t>::min();
  const auto overlap = sqlArguments(end, start, lowestStart);
  connection.forEach(
      "SELECT DISTINCT day FROM blocks WHERE start_ts < ? AND end_ts > ? AND start_ts >= ? "
      "AND work_type IS NOT 'Meeting'",
      overlap, [&](const Row& row) { result.restampedDays.insert(row.text("day")); });
  connection.run(
      "UPDATE blocks SET work_type = 'Meeting' WHERE start_ts < ? AND end_ts > ? AND start_ts >= ?", overlap);

  derived.rederiveOverlappingYouProfileDays(connection, {MillisecondInterval{start, end}}, nowMs, calendar);
  if (!result.restampedDays.empty())
    derived.refreshDerivedDays(connection, result.restampedDays, nowMs, calendar);
  return result;
}

}  // namespace orlune
