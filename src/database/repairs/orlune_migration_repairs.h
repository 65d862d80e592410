#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "database/migration_repairs.h"
#include "database/repairs/entity_resolver_thing_resolution.h"

namespace orlune {

class DerivedDayWriters;

// The work-type repairs, which the classifier's area provides. Each runs on the
// migration's connection inside its transaction.
struct WorkTypeRepairHooks {
  using Repair = std::function<void(Connection& connection, std::int64_t nowMs, const Calendar& calendar)>;
  Repair reclassifyBlockWorkTypes;       // all blocks
  Repair repairBrowserWritingWorkTypes;  // browser blocks stored as "Writing"
};

// The data repairs the migrations run, each on the migration's connection and
// inside its transaction. The services it is given must outlive it. Throws
// std::invalid_argument when a work-type hook is missing.
class OrluneMigrationRepairs final : public MigrationRepairs {
 public:
  // With the entity resolver.
  OrluneMigrationRepairs(DerivedDayWriters& derivedDays, WorkTypeRepairHooks workTypes);
  // With another resolution (tests).
  OrluneMigrationRepairs(DerivedDayWriters& derivedDays, const ThingResolution& resolution,
                         WorkTypeRepairHooks workTypes);
  OrluneMigrationRepairs(const OrluneMigrationRepairs&) = delete;
  OrluneMigrationRepairs& operator=(const OrluneMigrationRepairs&) = delete;

  void sanitizeStoredURLs(Connection& connection) const override;
  void closeStoredBrackets(Connection& connection) const override;
  void repairBlockTimeline(Connection& connection, const Calendar& calendar,
                           std::int64_t nowMs) const override;
  void rederiveTerminalDocThings(Connection& connection) const override;
  void backfillBrowserIdentities(Connection& connection,
                                 const std::vector<std::string>& prefixes) const override;
  void recordCurrentCivilTimeZone(Connection& connection, const Calendar& calendar,
                                  std::int64_t nowMs) const override;
  void reclassifyBlockWorkTypes(Connection& connection, std::int64_t nowMs,
                                const Calendar& calendar) const override;
  void repairBrowserWritingWorkTypes(Connection& connection, std::int64_t nowMs,
                                     const Calendar& calendar) const override;
  void nameWholeSiteItems(Connection& connection) const override;

 private:
  EntityResolverThingResolution entityResolver_;
  DerivedDayWriters* derivedDays_;
  const ThingResolution* resolution_;
  WorkTypeRepairHooks workTypes_;
};

}  // namespace orlune
