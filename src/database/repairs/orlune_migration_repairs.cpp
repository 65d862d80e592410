#include "database/repairs/orlune_migration_repairs.h"

#include <stdexcept>
#include <utility>

#include "database/days/civil_time_eras.h"
#include "database/repairs/block_timeline_repair.h"
#include "database/repairs/browser_identity_backfill.h"
#include "database/repairs/link_text_repairs.h"
#include "database/repairs/terminal_doc_thing_repair.h"
#include "database/repairs/whole_site_item_labels.h"

namespace orlune {

OrluneMigrationRepairs::OrluneMigrationRepairs(DerivedDayWriters& derivedDays, WorkTypeRepairHooks workTypes)
    : OrluneMigrationRepairs(derivedDays, entityResolver_, std::move(workTypes)) {}

OrluneMigrationRepairs::OrluneMigrationRepairs(DerivedDayWriters& derivedDays,
                                               const ThingResolution& resolution,
                                               WorkTypeRepairHooks workTypes)
    : derivedDays_(&derivedDays), resolution_(&resolution), workTypes_(std::move(workTypes)) {
  if (!workTypes_.reclassifyBlockWorkTypes || !workTypes_.repairBrowserWritingWorkTypes) {
    throw std::invalid_argument("OrluneMigrationRepairs needs both work-type repairs");
  }
}

void OrluneMigrationRepairs::sanitizeStoredURLs(Connection& connection) const {
  orlune::sanitizeStoredURLs(connection);
}

void OrluneMigrationRepairs::closeStoredBrackets(Connection& connection) const {
  orlune::closeStoredBrackets(connection);
}

void OrluneMigrationRepairs::repairBlockTimeline(Connection& connection, const Calendar& calendar,
                                                 std::int64_t nowMs) const {
  orlune::repairBlockTimeline(connection, calendar, nowMs, *derivedDays_);
}

void OrluneMigrationRepairs::rederiveTerminalDocThings(Connection& connection) const {
  orlune::rederiveTerminalDocThings(connection, *resolution_);
}

void OrluneMigrationRepairs::backfillBrowserIdentities(Connection& connection,
                                                       const std::vector<std::string>& prefixes) const {
  orlune::backfillBrowserIdentities(connection, prefixes, *resolution_);
}

void OrluneMigrationRepairs::recordCurrentCivilTimeZone(Connection& connection, const Calendar& calendar,
                                                        std::int64_t nowMs) const {
  CivilTimeEras::recordCurrentZone(calendar, nowMs, connection);
}

void OrluneMigrationRepairs::reclassifyBlockWorkTypes(Connection& connection, std::int64_t nowMs,
                                                      const Calendar& calendar) const {
  workTypes_.reclassifyBlockWorkTypes(connection, nowMs, calendar);
}

void OrluneMigrationRepairs::repairBrowserWritingWorkTypes(Connection& connection, std::int64_t nowMs,
                                                           const Calendar& calendar) const {
  workTypes_.repairBrowserWritingWorkTypes(connection, nowMs, calendar);
}

void OrluneMigrationRepairs::nameWholeSiteItems(Connection& connection) const {
  orlune::nameWholeSiteItems(connection, *resolution_);
}

}  // namespace orlune
