#include "app/retention_wiring.h"

#include <string>
#include <string_view>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/upkeep/history_purge.h"
#include "settings/meta_store.h"
#include "settings/retention_service.h"

namespace orlune {

PlanningWiring::HistoryPurge retentionHistoryPurge(DayRollupWriter& rollups,
                                                   StreamModelMaintenance& streams) {
  return [&rollups, &streams](Connection& connection, std::string_view cutoffDay) {
    const HistoryPurgeServices services{&rollups, &streams, {}};
    return purgeHistoryBefore(connection, cutoffDay, Calendar::current(), services).purgedDays;
  };
}

RetentionWiring::RetentionWiring(DatabaseQueue& database, PlanningWiring& planning)
    : service_(std::make_unique<RetentionService>(
          database, MetaStore(database), [] { return currentDayKey(); },
          [&planning](const std::string& cutoffDay) { return planning.purgeBefore(cutoffDay); })) {}

RetentionWiring::~RetentionWiring() = default;

void RetentionWiring::start() { service_->start(); }

}  // namespace orlune
