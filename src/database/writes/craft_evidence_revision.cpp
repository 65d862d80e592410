#include "database/writes/craft_evidence_revision.h"

#include "database/records/craft_hold_records.h"
#include "database/sql/connection.h"

namespace orlune {

std::int64_t craftEvidenceRevision(Connection& connection) {
  return connection.queryInt64("SELECT revision FROM craft_evidence_state WHERE id = 1").value_or(0);
}

std::int64_t bumpCraftEvidenceRevision(Connection& connection, std::int64_t instantMs) {
  connection.run("UPDATE craft_evidence_state SET revision = revision + 1, updated_at = ? WHERE id = 1",
                 sqlArguments(instantMs));
  return craftEvidenceRevision(connection);
}

void CraftLifecycleGuard::requireOpen(Connection& connection) {
  auto row = CraftLifecycleStateRow::fetch(connection, 1);
  if (!row || row->cleanupState != CraftCleanupState::open) {
    throw CraftPersistenceFailure(CraftPersistenceError::cleanupInProgress);
  }
}

}  // namespace orlune
