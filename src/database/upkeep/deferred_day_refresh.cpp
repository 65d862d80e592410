#include "database/upkeep/deferred_day_refresh.h"

#include <iterator>

#include "database/meta_table.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/held_day_work.h"

namespace orlune {
namespace {

constexpr std::size_t kDeleteChunk = 400;

// "DELETE FROM day_summaries WHERE day IN (?, …)" in chunks.
void deleteSummariesOf(Connection& connection, const std::set<std::string>& days) {
  auto it = days.begin();
  while (it != days.end()) {
    std::string sql = "DELETE FROM day_summaries WHERE day IN (";
    SqlArguments arguments;
    for (std::size_t n = 0; n < kDeleteChunk && it != days.end(); ++n, ++it) {
      sql += n == 0 ? "?" : ",?";
      arguments.emplace_back(*it);
    }
    sql += ")";
    connection.run(sql, arguments);
  }
}

}  // namespace

std::set<std::string> daysAwaitingRefresh(Connection& connection) {
  return readMetaTextSet(connection, kDaysAwaitingRefreshKey);
}

void addDaysAwaitingRefresh(Connection& connection, const std::set<std::string>& days) {
  if (days.empty()) return;
  auto all = daysAwaitingRefresh(connection);
  const auto before = all.size();
  all.insert(days.begin(), days.end());
  if (all.size() != before) storeMetaTextSet(connection, kDaysAwaitingRefreshKey, all);
}

void DeferredDayRefresh::refreshDerivedDays(Connection& connection, const std::set<std::string>& days,
                                            std::int64_t /*nowMs*/, const Calendar& /*calendar*/) {
  if (days.empty()) return;
  deleteSummariesOf(connection, days);
  addDaysAwaitingRefresh(connection, days);
}

std::size_t refreshDaysAwaitingRefresh(DatabaseQueue& database, DerivedDayWriters& writers,
                                       const std::function<std::int64_t()>& nowMs,
                                       const std::function<Calendar()>& currentCalendar,
                                       const std::function<bool()>& keepGoing, std::size_t batchDays) {
  if (batchDays == 0) batchDays = 1;
  std::size_t refreshed = 0;
  for (;;) {
    if (keepGoing && !keepGoing()) return refreshed;
    const std::size_t done = database.write([&](Connection& c) -> std::size_t {
      auto waiting = daysAwaitingRefresh(c);
      if (waiting.empty()) return 0;
      std::set<std::string> batch;
      auto end = waiting.begin();
      std::advance(end, static_cast<std::ptrdiff_t>(std::min(batchDays, waiting.size())));
      batch.insert(waiting.begin(), end);
      waiting.erase(waiting.begin(), end);
      HeldDayWork held(c);
      writers.refreshDerivedDays(c, batch, nowMs(), currentCalendar());
      held.runHeld();
      storeMetaTextSet(c, kDaysAwaitingRefreshKey, waiting);
      return batch.size();
    });
    if (done == 0) return refreshed;
    refreshed += done;
  }
}

}  // namespace orlune
