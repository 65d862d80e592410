#include "model/day/day_block_reads.h"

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

std::vector<BlockRow> fetchDayBlockRows(Connection& connection, std::string_view sql,
                                        const SqlArguments& arguments) {
  std::vector<BlockRow> rows;
  connection.forEach(sql, arguments, [&](const Row& row) { rows.push_back(BlockRow::decode(row)); });
  return rows;
}

}  // namespace

namespace DayBlockReads {

std::vector<Block> fetchAll(std::vector<BlockRow> rows, Connection& connection) {
  const auto siteNames = loadDayBlockSiteNames(connection);
  std::vector<Block> out;
  out.reserve(rows.size());
  for (auto& row : rows) {
    std::optional<std::string> siteName;
    if (row.siteDomain) siteName = EntityResolver::siteDisplayName(*row.siteDomain, siteNames);
    if (auto block = Block::fromRow(std::move(row), siteName)) out.push_back(std::move(*block));
  }
  return out;
}

std::vector<Block> fetchDay(Connection& connection, std::string_view day) {
  return fetchAll(fetchDayBlockRows(connection, kFetchDaySql, sqlArguments(day)), connection);
}

std::vector<Block> fetchDays(Connection& connection, std::string_view firstDay, std::string_view lastDay) {
  return fetchAll(fetchDayBlockRows(connection, kFetchDaysSql, sqlArguments(firstDay, lastDay)), connection);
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
