#include "stores/top_things_query.h"

#include <string>

#include "database/sql/connection.h"
#include "stores/excluded_things.h"
#include "stores/thing_summaries.h"

namespace orlune {

namespace {

const std::string& dayThingRowsSql() {
  static const std::string sql =
      "SELECT b.*, t.label AS thing_label, t.kind AS thing_kind,\n"
      "       t.identity_key AS thing_identity_key\n"
      "FROM blocks b JOIN things t ON b.thing_id = t.id\n"
      "WHERE b.day = ? AND " +
      std::string(excludedAppsClause()) + "\nORDER BY b.start_ts ASC";
  return sql;
}

}  // namespace

std::vector<ThingBlockRow> fetchDayThingRows(Connection& db, std::string_view day) {
  SqlArguments arguments{SqlValue(std::string(day))};
  for (SqlValue& excluded : excludedAppsArguments()) arguments.push_back(std::move(excluded));
  std::vector<ThingBlockRow> rows;
  db.forEach(dayThingRowsSql(), arguments,
             [&](const Row& row) { rows.push_back(ThingBlockRow::decode(row)); });
  return rows;
}

std::vector<ThingSummary> fetchTopThings(Connection& db, std::string_view day, std::int64_t limit,
                                         const EntityResolver::SiteNames& siteNames,
                                         const Calendar& calendar) {
  return summarizeThings(fetchDayThingRows(db, day), limit, siteNames, calendar);
}

}  // namespace orlune
