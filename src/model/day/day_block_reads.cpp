#include "model/day/day_block_reads.h"

#include <algorithm>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/things/site_brands.h"

namespace orlune {
namespace {

constexpr std::string_view kFetchDaySql =
    "SELECT *\nFROM blocks\nWHERE day = ?\nORDER BY start_ts ASC, end_ts ASC, id ASC";
constexpr std::string_view kFetchDaysSql =
    "SELECT *\nFROM blocks\nWHERE day >= ? AND day <= ?\nORDER BY start_ts ASC";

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
  connection.forEach(sql, arguments, [&](const Row& row) {
    BlockRow decoded = BlockRow::decode(row);
    const auto siteName = dayBlockSiteName(decoded, siteNames);
    if (auto block = Block::fromRow(std::move(decoded), siteName)) out.push_back(std::move(*block));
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

bool existsOnDay(Connection& connection, std::string_view day) {
  return connection.queryInt64("SELECT EXISTS(SELECT 1 FROM blocks WHERE day = ?)", sqlArguments(day))
             .value_or(0) != 0;
}

std::vector<Block> readDay(std::string_view day, DatabaseQueue& database) {
  return database.read([&](Connection& connection) { return fetchDay(connection, day); });
}

}  // namespace DayBlockReads

}  // namespace orlune
