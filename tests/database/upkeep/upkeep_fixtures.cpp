#include "database/upkeep/upkeep_fixtures.h"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>

namespace orlune::testing {

std::int64_t insertBlock(Connection& connection, const BlockSeed& seed) {
  const std::int64_t previous =
      connection.queryInt64("SELECT COUNT(*) FROM blocks WHERE day = ?", sqlArguments(seed.day)).value_or(0);
  const std::int64_t base = utcMs(std::stoi(seed.day.substr(0, 4)), std::stoi(seed.day.substr(5, 2)),
                                  std::stoi(seed.day.substr(8, 2)), 8);
  const std::int64_t start = base + previous * 60'000;
  connection.run(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, url, category, activity_type, day, "
      "thing_id, "
      "site_domain, work_type, typing_seconds, active_seconds) VALUES (?, ?, ?, ?, ?, ?, 'app', ?, ?, ?, ?, "
      "?, ?)",
      sqlArguments(start, start + 60'000, seed.appName, seed.bundleID, seed.url, seed.category, seed.day,
                   seed.thingID, seed.siteDomain, seed.workType, seed.typingSeconds, seed.activeSeconds));
  return connection.lastInsertRowId();
}

std::int64_t insertBlock(TestDatabase& db, const BlockSeed& seed) {
  return db.queue().write([&](Connection& c) { return insertBlock(c, seed); });
}

StatementLog::StatementLog(Connection& connection) : connection_(connection) {
  sqlite3_trace_v2(connection_.handle(), SQLITE_TRACE_STMT,
                   reinterpret_cast<int (*)(unsigned, void*, void*, void*)>(&StatementLog::onTrace), this);
}

StatementLog::~StatementLog() { sqlite3_trace_v2(connection_.handle(), 0, nullptr, nullptr); }

int StatementLog::onTrace(unsigned, void* context, void* statement, void* text) {
  // A trigger's run is reported as a comment naming it: not a statement the
  // code ran.
  if (const char* sql = static_cast<const char*>(text); sql && std::string_view(sql).starts_with("--"))
    return 0;
  auto* log = static_cast<StatementLog*>(context);
  if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
    log->statements_.emplace_back(sql);
  return 0;
}

std::vector<std::string> StatementLog::startingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& s : statements_) {
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  }
  return out;
}

std::size_t placeholderCount(const std::string& sql) {
  return static_cast<std::size_t>(std::count(sql.begin(), sql.end(), '?'));
}

}  // namespace orlune::testing
