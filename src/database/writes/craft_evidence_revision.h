#pragma once

#include <cstdint>
#include <exception>

namespace orlune {

class Connection;

// Errors of the planning persistence. The lifecycle guard raises only
// cleanupInProgress.
enum class CraftPersistenceError {
  cleanupInProgress,
  draftUnavailable,
  invalidProposal,
  invalidDependency,
  invalidWriteState,
  unqualifiedCutover,
  cutoverAlreadyCompleted,
  deletionNotProvable,
};

class CraftPersistenceFailure : public std::exception {
 public:
  explicit CraftPersistenceFailure(CraftPersistenceError error) : error_(error) {}
  CraftPersistenceError error() const noexcept { return error_; }
  const char* what() const noexcept override { return "planning persistence error"; }

 private:
  CraftPersistenceError error_;
};

// The planning evidence revision (craft_evidence_state, row 1); 0 when the row
// is missing. Inside the caller's transaction; throws the database error.
std::int64_t craftEvidenceRevision(Connection& connection);

// Raises the revision by one, stamps the instant and returns the new
// revision (0, with nothing changed, when the row is missing).
std::int64_t bumpCraftEvidenceRevision(Connection& connection, std::int64_t instantMs);

// The guard every planning write calls first: passes while the lifecycle row
// is "open"; throws CraftPersistenceFailure(cleanupInProgress) while a
// cleanup holds it at "quiescing" or when the row is missing.
struct CraftLifecycleGuard {
  static void requireOpen(Connection& connection);
};

}  // namespace orlune
