#include "database/queries/day_queries.h"

#include "database/queries/day_block_rows.h"
#include "database/sql/connection.h"

namespace orlune {

std::vector<Block> BlockQueries::fetchDay(Connection& connection, std::string_view day) {
  return DayBlockRows::fetch(connection, day).blocks();
}

std::optional<DaySummaryRow> DaySummaryQueries::fetchDay(Connection& connection, std::string_view day) {
  return connection.fetchOne<DaySummaryRow>("SELECT * FROM day_summaries WHERE day = ?", sqlArguments(day),
                                            [](const Row& row) { return DaySummaryRow::decode(row); });
}

std::vector<DayEvent> DayEventQueries::fetchDay(Connection& connection, std::string_view day) {
  return connection.fetchAll<DayEvent>("SELECT * FROM day_events WHERE day = ? ORDER BY start_ts",
                                       sqlArguments(day),
                                       [](const Row& row) { return DayEvent::decode(row); });
}

bool DayEventQueries::hasLogin(Connection& connection, std::string_view day) {
  return connection.queryExists("SELECT 1 FROM day_events WHERE day = ? AND kind = ? LIMIT 1",
                                sqlArguments(day, rawValue(DayEvent::Kind::login)));
}

std::vector<std::string> pendingSummaryDays(Connection& connection, std::string_view beforeDay) {
  // One row per recorded day (block_day_totals, kept by the blocks' triggers):
  // the cost follows the number of days, not of blocks.
  return connection.fetchAll<std::string>(
      "SELECT totals.day AS day FROM block_day_totals AS totals "
      "LEFT JOIN day_rollups ON day_rollups.day = totals.day "
      "WHERE totals.day < ? AND ("
      "  NOT EXISTS (SELECT 1 FROM day_summaries "
      "              WHERE day_summaries.day = totals.day AND day_summaries.signature = 'final') "
      "  OR day_rollups.day IS NULL "
      "  OR day_rollups.total_active_ms != totals.recorded_ms) "
      "ORDER BY totals.day",
      sqlArguments(beforeDay), [](const Row& row) { return row.text("day"); });
}

std::optional<std::string> latestRecordedDay(Connection& connection) {
  return connection.queryText("SELECT MAX(day) FROM blocks");
}

std::int64_t recordedDayCount(Connection& connection, std::string_view beforeDay) {
  return connection
      .queryInt64("SELECT COUNT(DISTINCT day) FROM blocks WHERE day < ?", sqlArguments(beforeDay))
      .value_or(0);
}

bool meetingSpanOverlaps(Connection& connection, std::int64_t rangeEnd, std::int64_t rangeStart) {
  return connection.queryExists("SELECT 1 FROM meeting_spans WHERE start_ts < ? AND end_ts > ? LIMIT 1",
                                sqlArguments(rangeEnd, rangeStart));
}

std::optional<std::int64_t> eventIDOverlapping(Connection& connection, std::int64_t start, std::int64_t end) {
  return connection.queryInt64(
      "SELECT id FROM events "
      "WHERE start_ts < ? AND end_ts > ? AND is_all_day = 0 AND deletion_state = 'active' "
      "ORDER BY MIN(end_ts, ?) - MAX(start_ts, ?) DESC, start_ts ASC, id ASC LIMIT 1",
      sqlArguments(end, start, end, start));
}

}  // namespace orlune
