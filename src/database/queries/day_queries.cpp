#include "database/queries/day_queries.h"

#include <algorithm>

#include "database/records/block_positional_read.h"
#include "database/sql/connection.h"

namespace orlune {

std::vector<Block> BlockQueries::fetchDay(Connection& connection, std::string_view day) {
  std::vector<Block> out;
  // Counted first (the day index alone), so the blocks are formed in place
  // and never moved by the vector's growth.
  out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(
      0, connection.queryInt64("SELECT COUNT(*) FROM blocks WHERE day = ?", sqlArguments(day)).value_or(0))));
  std::optional<BlockColumnPositions> positions;
  int siteNamePosition = -1;
  connection.forEach(
      "SELECT blocks.*, site_identity.name AS orlune_site_name FROM blocks "
      "LEFT JOIN site_identity ON site_identity.domain = blocks.site_domain "
      "WHERE blocks.day = ? ORDER BY blocks.start_ts, blocks.end_ts, blocks.id",
      sqlArguments(day), [&](const Row& row) {
        if (!positions) {
          positions = BlockColumnPositions::of(row);
          for (int index = 0; index < row.columnCount() && siteNamePosition < 0; ++index)
            if (row.columnName(index) == "orlune_site_name") siteNamePosition = index;
        }
        bool odd = false;
        const auto siteName = row.textViewIfText(siteNamePosition, odd);
        if (!odd) {
          if (formBlockByPosition(row, *positions, siteName, true, out.emplace_back())) return;
          out.pop_back();
        }
        // Decoding by name reports a fault as every reader of blocks does,
        // and leaves out a row without an id.
        auto decoded = BlockRow::decode(row);
        if (auto block = Block::fromRow(std::move(decoded), row.optionalText("orlune_site_name")))
          out.push_back(std::move(*block));
      });
  return out;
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
  // A span that overlaps starts no earlier than the range's start less the
  // longest span's length: the search reads the spans of that window of the
  // start index, not every span that starts before the range's end (capture
  // asks this of its open block every second, at the end of the history).
  return connection.queryExists(
      "SELECT 1 FROM meeting_spans WHERE start_ts < ?1 AND end_ts > ?2 AND start_ts >= ?2 - "
      "(SELECT MAX(0, end_ts - start_ts) FROM meeting_spans ORDER BY end_ts - start_ts DESC LIMIT 1) "
      "LIMIT 1",
      sqlArguments(rangeEnd, rangeStart));
}

std::optional<std::int64_t> firstMeetingSpanStartFrom(Connection& connection, std::int64_t from) {
  return connection.queryInt64("SELECT MIN(start_ts) FROM meeting_spans WHERE start_ts >= ?",
                               sqlArguments(from));
}

std::optional<std::int64_t> eventIDOverlapping(Connection& connection, std::int64_t start, std::int64_t end) {
  return connection.queryInt64(
      "SELECT id FROM events "
      "WHERE start_ts < ? AND end_ts > ? AND is_all_day = 0 AND deletion_state = 'active' "
      "ORDER BY MIN(end_ts, ?) - MAX(start_ts, ?) DESC, start_ts ASC, id ASC LIMIT 1",
      sqlArguments(end, start, end, start));
}

}  // namespace orlune
