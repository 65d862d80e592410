#include "model/streams/reowned_days.h"

#include <iterator>
#include <vector>

#include "database/meta_table.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/held_day_work.h"
#include "model/streams/model_update_scheduler.h"
#include "model/streams/stream_linker.h"
#include "model/streams/stream_ownership_source.h"

namespace orlune {
std::set<std::string> reownedDaysAwaitingRefresh(Connection& connection) {
  return readMetaTextSet(connection, kReownedDaysKey);
}

void queueReownedDays(Connection& connection, const std::set<std::string>& days) {
  if (days.empty()) return;
  auto all = reownedDaysAwaitingRefresh(connection);
  all.insert(days.begin(), days.end());
  storeMetaTextSet(connection, kReownedDaysKey, all);
  upsertMetaValue(connection, kReownedProfilesKey, "1");
}

std::size_t refreshReownedDays(DatabaseQueue& database, const ReownedDayRefresh& refresh,
                               const std::function<std::int64_t()>& nowMs, const Calendar& calendar,
                               const std::function<bool()>& keepGoing, std::size_t batchDays) {
  if (batchDays == 0) batchDays = 1;
  std::size_t refreshed = 0;
  for (;;) {
    if (keepGoing && !keepGoing()) return refreshed;
    const std::size_t done = database.write([&](Connection& c) -> std::size_t {
      auto waiting = reownedDaysAwaitingRefresh(c);
      const bool profiles = readMetaValue(c, kReownedProfilesKey).has_value();
      if (waiting.empty() && !profiles) return 0;
      const auto ownership = loadStreamOwnership(c, refresh.ownership);
      const std::int64_t now = nowMs();
      if (waiting.empty()) {
        refresh.scheduler.rebuildProfiles(*ownership, now, calendar, false, c);
        deleteMetaValue(c, kReownedProfilesKey);
        return 0;
      }
      HeldDayWork held(c);
      auto end = waiting.begin();
      std::advance(end, static_cast<std::ptrdiff_t>(std::min(batchDays, waiting.size())));
      const std::set<std::string> batch(waiting.begin(), end);
      waiting.erase(waiting.begin(), end);
      // The facts of the days whose rollups rewrite them are written once,
      // with the rollups; the others' as the relink would first.
      const auto withRollupFacts = refresh.scheduler.daysWhoseFactsRecomputeRewrites(batch, now, calendar, c);
      std::vector<std::string> factDays;
      for (const auto& day : batch)
        if (!withRollupFacts.contains(day)) factDays.push_back(day);
      refresh.profileDays.refreshDays(factDays, now, calendar, *ownership, c);
      refresh.scheduler.recomputeDaysBeforeProfiles(batch, *ownership, now, calendar, c);
      held.runHeld();
      storeMetaTextSet(c, kReownedDaysKey, waiting);
      return batch.size();
    });
    if (done == 0) return refreshed;
    refreshed += done;
  }
}

}  // namespace orlune
