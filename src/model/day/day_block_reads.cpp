#include "model/day/day_block_reads.h"

#include <algorithm>
#include <variant>

#include "database/records/block_positional_read.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/sql_error.h"
#include "things/site_brands.h"

namespace orlune {
namespace {

// The columns a Block is formed from, in this order, read by position: the
// activity seconds are left out, no Block shows them.
constexpr std::string_view kFetchDaySql =
    "SELECT id, start_ts, end_ts, app_name, bundle_id, window_title, url, app_path, document_path, entity,\n"
    "       category, activity_type, day, thing_id, site_domain, work_type, ended_pulled,\n"
    "       engagement_signal_version, first_typing_offset_ms, brief_departure_count,\n"
    "       brief_departure_duration_ms, terminal_tool, terminal_program\n"
    "FROM blocks\nWHERE day = ?\nORDER BY start_ts ASC, end_ts ASC, id ASC";
constexpr std::string_view kFetchDaysSql =
    "SELECT id, start_ts, end_ts, app_name, bundle_id, window_title, url, app_path, document_path, entity,\n"
    "       category, activity_type, day, thing_id, site_domain, work_type, ended_pulled,\n"
    "       engagement_signal_version, first_typing_offset_ms, brief_departure_count,\n"
    "       brief_departure_duration_ms, terminal_tool, terminal_program\n"
    "FROM blocks\nWHERE day >= ? AND day <= ?\nORDER BY start_ts ASC";
constexpr std::string_view kFetchDaysInDayOrderSql =
    "SELECT id, start_ts, end_ts, app_name, bundle_id, window_title, url, app_path, document_path, entity,\n"
    "       category, activity_type, day, thing_id, site_domain, work_type, ended_pulled,\n"
    "       engagement_signal_version, first_typing_offset_ms, brief_departure_count,\n"
    "       brief_departure_duration_ms, terminal_tool, terminal_program\n"
    "FROM blocks\nWHERE day >= ? AND day <= ?\nORDER BY day ASC, start_ts ASC, end_ts ASC, id ASC";
constexpr std::string_view kFetchOverlappingSql =
    "SELECT id, start_ts, end_ts, app_name, bundle_id, window_title, url, app_path, document_path, entity,\n"
    "       category, activity_type, day, thing_id, site_domain, work_type, ended_pulled,\n"
    "       engagement_signal_version, first_typing_offset_ms, brief_departure_count,\n"
    "       brief_departure_duration_ms, terminal_tool, terminal_program\n"
    "FROM blocks\nWHERE start_ts < ? AND start_ts >= ? AND end_ts > ?\nORDER BY start_ts";
constexpr std::string_view kBlockColumnNames[] = {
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
    "ended_pulled",
    "engagement_signal_version",
    "first_typing_offset_ms",
    "brief_departure_count",
    "brief_departure_duration_ms",
    "terminal_tool",
    "terminal_program",
};
enum BlockReadColumn : int {
  kBlockReadId,
  kBlockReadStart,
  kBlockReadEnd,
  kBlockReadAppName,
  kBlockReadBundleID,
  kBlockReadWindowTitle,
  kBlockReadUrl,
  kBlockReadAppPath,
  kBlockReadDocumentPath,
  kBlockReadEntity,
  kBlockReadCategory,
  kBlockReadActivityType,
  kBlockReadDay,
  kBlockReadThingID,
  kBlockReadSiteDomain,
  kBlockReadWorkType,
  kBlockReadEndedPulled,
  kBlockReadSignalVersion,
  kBlockReadFirstTypingOffset,
  kBlockReadDepartureCount,
  kBlockReadDepartureDuration,
  kBlockReadTerminalTool,
  kBlockReadTerminalProgram,
};

// Positional reads with the errors of the named ones: NULL in a required
// column and a value of another storage class fail the whole read.
class BlockReadRowReader {
 public:
  explicit BlockReadRowReader(const Row& row) : row_(row) {}

  std::optional<std::int64_t> optionalInt64(BlockReadColumn column) const {
    bool wrongType = false;
    auto value = row_.int64IfInteger(column, wrongType);
    if (wrongType) throwWrongType(column, "integer");
    return value;
  }
  std::int64_t int64(BlockReadColumn column) const {
    if (auto value = optionalInt64(column)) return *value;
    throwNull(column);
  }
  std::optional<std::string> optionalText(BlockReadColumn column) const {
    bool wrongType = false;
    auto value = row_.textViewIfText(column, wrongType);
    if (wrongType) throwWrongType(column, "text");
    if (!value) return std::nullopt;
    return std::string(*value);
  }
  std::string text(BlockReadColumn column) const {
    if (auto value = optionalText(column)) return std::move(*value);
    throwNull(column);
  }
  bool boolean(BlockReadColumn column) const {
    bool wrongType = false;
    const auto value = row_.int64IfInteger(column, wrongType);
    if (wrongType) throwWrongType(column, "boolean (0 or 1)");
    if (!value) throwNull(column);
    if (*value != 0 && *value != 1)
      throw DecodingError(std::string(kBlockColumnNames[column]),
                          "expected boolean (0 or 1), found another integer");
    return *value == 1;
  }

 private:
  [[noreturn]] void throwNull(BlockReadColumn column) const {
    throw DecodingError(std::string(kBlockColumnNames[column]), "required value is NULL");
  }
  [[noreturn]] void throwWrongType(BlockReadColumn column, const char* wanted) const {
    const SqlValue value = row_.value(column);
    const char* found = std::holds_alternative<std::int64_t>(value)  ? "integer"
                        : std::holds_alternative<double>(value)      ? "real"
                        : std::holds_alternative<std::string>(value) ? "text"
                                                                     : "blob";
    throw DecodingError(std::string(kBlockColumnNames[column]),
                        std::string("expected ") + wanted + ", found " + found);
  }

  const Row& row_;
};

BlockRow decodeBlockReadRow(const Row& row) {
  const BlockReadRowReader read(row);
  BlockRow r;
  r.id = read.optionalInt64(kBlockReadId);
  r.start = read.int64(kBlockReadStart);
  r.end = read.int64(kBlockReadEnd);
  r.appName = read.text(kBlockReadAppName);
  r.bundleID = read.text(kBlockReadBundleID);
  r.windowTitle = read.optionalText(kBlockReadWindowTitle);
  r.url = read.optionalText(kBlockReadUrl);
  r.appPath = read.optionalText(kBlockReadAppPath);
  r.documentPath = read.optionalText(kBlockReadDocumentPath);
  r.entity = read.optionalText(kBlockReadEntity);
  r.category = read.text(kBlockReadCategory);
  r.activityType = read.text(kBlockReadActivityType);
  r.day = read.text(kBlockReadDay);
  r.thingID = read.optionalInt64(kBlockReadThingID);
  r.siteDomain = read.optionalText(kBlockReadSiteDomain);
  r.workType = read.optionalText(kBlockReadWorkType);
  r.endedPulled = read.boolean(kBlockReadEndedPulled);
  r.engagementSignalVersion = read.optionalInt64(kBlockReadSignalVersion);
  r.firstTypingOffsetMs = read.optionalInt64(kBlockReadFirstTypingOffset);
  r.briefDepartureCount = read.optionalInt64(kBlockReadDepartureCount);
  r.briefDepartureDurationMs = read.optionalInt64(kBlockReadDepartureDuration);
  r.terminalTool = read.optionalText(kBlockReadTerminalTool);
  r.terminalProgram = read.optionalText(kBlockReadTerminalProgram);
  return r;
}

EntityResolver::SiteNames loadDayBlockSiteNames(Connection& connection) {
  EntityResolver::SiteNames names;
  connection.forEach("SELECT domain, name FROM site_identity", {}, [&](const Row& row) {
    if (auto name = row.optionalText("name")) names.emplace(row.text("domain"), std::move(*name));
  });
  return names;
}

std::optional<std::string> dayBlockSiteName(const BlockRow& row, const EntityResolver::SiteNames& siteNames) {
  if (!row.siteDomain) return std::nullopt;
  return EntityResolver::siteDisplayName(*row.siteDomain, siteNames);
}

// fetchAll over the rows of a statement as they are stepped, without
// collecting the rows first; `expected` sizes the result once.
std::vector<Block> fetchDayBlocksOf(Connection& connection, std::string_view sql,
                                    const SqlArguments& arguments, std::int64_t expected) {
  const auto siteNames = loadDayBlockSiteNames(connection);
  std::vector<Block> out;
  out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(0, expected)));
  std::optional<BlockColumnPositions> positions;
  std::string siteName;
  connection.forEach(sql, arguments, [&](const Row& row) {
    if (!positions) positions = BlockColumnPositions::of(row);
    // Each block is formed in place from the statement's values; a row only
    // the decoding below reads as it should goes that way, and fails there.
    bool odd = false;
    const auto domain = row.textViewIfText(kBlockReadSiteDomain, odd);
    if (!odd) {
      std::optional<std::string_view> name;
      if (domain) {
        siteName = EntityResolver::siteDisplayName(*domain, siteNames);
        name = siteName;
      }
      if (formBlockByPosition(row, *positions, name, false, out.emplace_back())) return;
      out.pop_back();
    }
    BlockRow decoded = decodeBlockReadRow(row);
    const auto decodedSiteName = dayBlockSiteName(decoded, siteNames);
    if (auto block = Block::fromRow(std::move(decoded), decodedSiteName)) out.push_back(std::move(*block));
  });
  return out;
}

}  // namespace

namespace DayBlockReads {

std::vector<Block> fetchAll(std::vector<BlockRow> rows, Connection& connection) {
  const auto siteNames = loadDayBlockSiteNames(connection);
  std::vector<Block> out;
  out.reserve(rows.size());
  for (auto& row : rows) {
    const auto siteName = dayBlockSiteName(row, siteNames);
    if (auto block = Block::fromRow(std::move(row), siteName)) out.push_back(std::move(*block));
  }
  return out;
}

std::vector<Block> fetchDay(Connection& connection, std::string_view day) {
  const auto expected = connection.queryInt64("SELECT COUNT(*) FROM blocks WHERE day = ?", sqlArguments(day));
  return fetchDayBlocksOf(connection, kFetchDaySql, sqlArguments(day), expected.value_or(0));
}

std::vector<Block> fetchDays(Connection& connection, std::string_view firstDay, std::string_view lastDay) {
  const auto expected = connection.queryInt64("SELECT COUNT(*) FROM blocks WHERE day >= ? AND day <= ?",
                                              sqlArguments(firstDay, lastDay));
  return fetchDayBlocksOf(connection, kFetchDaysSql, sqlArguments(firstDay, lastDay), expected.value_or(0));
}

std::vector<Block> fetchDaysInDayOrder(Connection& connection, std::string_view firstDay,
                                       std::string_view lastDay) {
  const auto expected = connection.queryInt64("SELECT COUNT(*) FROM blocks WHERE day >= ? AND day <= ?",
                                              sqlArguments(firstDay, lastDay));
  return fetchDayBlocksOf(connection, kFetchDaysInDayOrderSql, sqlArguments(firstDay, lastDay),
                          expected.value_or(0));
}

std::vector<Block> fetchOverlapping(Connection& connection, std::int64_t start, std::int64_t end) {
  // A block that overlaps the span starts at most the longest block's length
  // before it: the length index bounds the scan on both sides.
  const std::int64_t longest = std::max<std::int64_t>(
      0, connection.queryInt64("SELECT end_ts - start_ts FROM blocks ORDER BY end_ts - start_ts DESC LIMIT 1")
             .value_or(0));
  const auto arguments = sqlArguments(end, start - longest, start);
  const auto expected = connection.queryInt64(
      "SELECT COUNT(*) FROM blocks WHERE start_ts < ? AND start_ts >= ? AND end_ts > ?", arguments);
  return fetchDayBlocksOf(connection, kFetchOverlappingSql, arguments, expected.value_or(0));
}

bool existsOnDay(Connection& connection, std::string_view day) {
  return connection.queryInt64("SELECT EXISTS(SELECT 1 FROM blocks WHERE day = ?)", sqlArguments(day))
             .value_or(0) != 0;
}

std::vector<Block> readDay(std::string_view day, DatabaseQueue& database) {
  return database.read([&](Connection& connection) { return fetchDay(connection, day); });
}

}  // namespace DayBlockReads

}  // namespace orlune
