#include "model/planning/attainment_seed_finalization.h"

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/planning/hold_attainment_updater.h"

namespace orlune {

std::int64_t finalizeAttainmentSeeds(DatabaseQueue& database, std::string_view day,
                                     const std::vector<Block>& blocks, std::int64_t now) {
  return database.write([&](Connection& connection) {
    const std::int64_t inserted = HoldAttainmentUpdater::finalizeSeeds(day, blocks, now, connection);
    if (inserted > 0) bumpCraftEvidenceRevision(connection, now);
    return inserted;
  });
}

}  // namespace orlune
