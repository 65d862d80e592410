#include "database/queries/day_queries.h"

#include <array>

#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "database/sql/row.h"

namespace orlune {

namespace {

// The columns BlockRow::decode reads, in the order blockRowByPosition reads
// them, then the site's display name.
constexpr std::array<std::string_view, 28> kDayBlockColumnNames = {
    "id",
    "start_ts",
    "end_ts",
    "app_name",
    "bundle_id",
    "window_title",
    "url",
    "app_path",
    "document_path",
    "entity",
    "category",
    "activity_type",
    "day",
    "thing_id",
    "site_domain",
    "work_type",
    "typing_seconds",
    "active_seconds",
    "media_seconds",
    "video_seconds",
    "ended_pulled",
    "engagement_signal_version",
    "first_typing_offset_ms",
    "brief_departure_count",
    "brief_departure_duration_ms",
    "terminal_tool",
    "terminal_program",
    "orlune_site_name",
};
using DayBlockPositions = std::array<int, kDayBlockColumnNames.size()>;

// Where each column sits in the statement's rows; -1 for a column the file's
// `blocks` lacks (an older file during its migration).
DayBlockPositions dayBlockPositions(const Row& row) {
  DayBlockPositions positions;
  positions.fill(-1);
  const int count = row.columnCount();
  for (int index = 0; index < count; ++index) {
    const std::string name = row.columnName(index);
    for (std::size_t i = 0; i < kDayBlockColumnNames.size(); ++i) {
      if (positions[i] < 0 && kDayBlockColumnNames[i] == name) {
        positions[i] = index;
        break;
      }
    }
  }
  return positions;
}

// BlockRow::decode by column position, for the day's many rows. Nullopt when
// a value is not of its column's storage class or a required one is NULL or
// missing: the caller then decodes by name, which reports the fault as always.
std::optional<BlockRow> blockRowByPosition(const Row& row, const DayBlockPositions& positions) {
  bool odd = false;
  std::size_t column = 0;
  const auto integer = [&]() { return row.int64IfInteger(positions[column++], odd); };
  const auto text = [&]() -> std::optional<std::string> {
    if (const auto view = row.textViewIfText(positions[column++], odd)) return std::string(*view);
    return std::nullopt;
  };
  const auto requiredInteger = [&]() -> std::int64_t {
    const auto value = integer();
    if (!value) odd = true;
    return value.value_or(0);
  };
  const auto requiredText = [&]() -> std::string {
    auto value = text();
    if (!value) odd = true;
    return value ? std::move(*value) : std::string();
  };
  BlockRow r;
  r.id = integer();
  r.start = requiredInteger();
  r.end = requiredInteger();
  r.appName = requiredText();
  r.bundleID = requiredText();
  r.windowTitle = text();
  r.url = text();
  r.appPath = text();
  r.documentPath = text();
  r.entity = text();
  r.category = requiredText();
  r.activityType = requiredText();
  r.day = requiredText();
  r.thingID = integer();
  r.siteDomain = text();
  r.workType = text();
  r.typingSeconds = requiredInteger();
  r.activeSeconds = requiredInteger();
  r.mediaSeconds = requiredInteger();
  r.videoSeconds = requiredInteger();
  const auto endedPulled = requiredInteger();
  if (endedPulled != 0 && endedPulled != 1) odd = true;
  r.endedPulled = endedPulled == 1;
  r.engagementSignalVersion = integer();
  r.firstTypingOffsetMs = integer();
  r.briefDepartureCount = integer();
  r.briefDepartureDurationMs = integer();
  r.terminalTool = text();
  r.terminalProgram = text();
  if (odd) return std::nullopt;
  return r;
}

}  // namespace

std::vector<Block> BlockQueries::fetchDay(Connection& connection, std::string_view day) {
  std::vector<Block> out;
  // Counted first (idx_blocks_day alone) so the records are built in place
  // rather than moved through every growth of the vector.
  out.reserve(static_cast<std::size_t>(
      connection.queryInt64("SELECT COUNT(*) FROM blocks WHERE day = ?", sqlArguments(day)).value_or(0)));
  std::optional<DayBlockPositions> positions;
  connection.forEach(
      "SELECT blocks.*, site_identity.name AS orlune_site_name FROM blocks "
      "LEFT JOIN site_identity ON site_identity.domain = blocks.site_domain "
      "WHERE blocks.day = ? ORDER BY blocks.start_ts, blocks.end_ts, blocks.id",
      sqlArguments(day), [&](const Row& row) {
        if (!positions) positions = dayBlockPositions(row);
        bool odd = false;
        std::optional<std::string> siteName;
        if (const auto name = row.textViewIfText(positions->back(), odd)) siteName.emplace(*name);
        auto decoded = blockRowByPosition(row, *positions);
        if (!decoded || odd) {
          decoded = BlockRow::decode(row);
          siteName = row.optionalText("orlune_site_name");
        }
        if (auto block = Block::fromRow(std::move(*decoded), siteName)) out.push_back(std::move(*block));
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
  return connection.fetchAll<std::string>(
      "SELECT recorded.day AS day FROM ("
      "  SELECT day, SUM(MAX(end_ts - start_ts, 0)) AS recorded_ms FROM blocks WHERE day < ? GROUP BY day"
      ") AS recorded "
      "LEFT JOIN day_rollups ON day_rollups.day = recorded.day "
      "WHERE NOT EXISTS (SELECT 1 FROM day_summaries "
      "                  WHERE day_summaries.day = recorded.day AND day_summaries.signature = 'final') "
      "   OR day_rollups.day IS NULL "
      "   OR day_rollups.total_active_ms != recorded.recorded_ms "
      "ORDER BY recorded.day",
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
