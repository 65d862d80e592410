#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/craft_draft_records.h"
#include "database/records/craft_hold_records.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/planning/calendar_prepared_hold_write.h"
#include "model/planning/craft_cleanup_scope.h"
#include "model/planning/craft_generated_draft.h"

namespace orlune {

class Connection;
struct EraseOutcome;

// Every statement on the planning tables. Each operation runs inside the
// transaction its caller opened on the database queue and takes the current
// instant from the caller; it never reads the clock. A false or empty result
// is a refusal (the rows moved on, nothing was written); a thrown
// CraftPersistenceFailure or SqlError rolls the caller's transaction back.
// Operations marked "guarded" first require the lifecycle to be open and
// throw cleanupInProgress, writing nothing, while a cleanup holds it.
struct CraftPersistence {
  Connection& database;

  // Drafts, proposals and choices (craft_draft_storage.cpp).

  // Guarded. Stores the draft as the week's active generation, deactivating
  // the one it supersedes.
  CraftPersistedDraft activateDraft(const CraftGeneratedDraft& draft, std::int64_t now) const;
  std::int64_t insertProposal(const CraftProposalSeed& seed, std::int64_t generationID,
                              std::int64_t now) const;
  CraftPersistedDraft persistedDraft(const CraftDraftGenerationRow& generation) const;
  std::optional<CraftPersistedDraft> activeDraft(std::string_view targetWeekStart) const;
  std::optional<CraftPersistedDraft> loadDraft(std::int64_t generationID) const;
  // Guarded. Skipping a proposal (or marking it unavailable) makes its
  // dependants unavailable and suppresses a moved occurrence.
  bool setChoice(CraftProposalChoice choice, std::int64_t now, std::int64_t proposalID,
                 std::int64_t expectedVersion) const;
  // Guarded.
  bool setCursor(std::int64_t cursor, std::int64_t now, std::int64_t generationID) const;
  bool markStale(std::int64_t now, std::int64_t generationID, std::int64_t expectedVersion) const;
  std::int64_t evidenceRevision() const;

  // Commit of a reviewed draft (craft_draft_commit.cpp): every hold write of
  // the generation, ordered by id, or nothing when the world moved on (no
  // row written). Throws invalidProposal / invalidDependency on malformed
  // input after the checks; the caller's transaction then rolls back.
  std::optional<std::vector<CraftHoldWriteRow>> commitDraft(const CraftFinishCommitRequest& request) const;

  // The hold-write state machine (craft_hold_write_transitions.cpp). Each
  // transition is one UPDATE guarded by the row's id, version and state; a
  // false or empty result means nothing changed.
  std::vector<CraftHoldWriteRow> holdWrites(const std::vector<CraftHoldWriteState>& states) const;
  // Guarded. "staged"/"pending" -> "writing" at the lifecycle's epoch, while
  // now is earlier than the deadline.
  std::optional<CraftHoldWriteRow> beginHoldWrite(std::int64_t holdWriteID, std::int64_t expectedVersion,
                                                  std::int64_t now,
                                                  const CalendarPreparedHoldWrite& write) const;
  bool holdsWriteFence(std::int64_t holdWriteID, std::int64_t version, std::int64_t lifecycleEpoch) const;
  bool releaseHoldWrite(CraftHoldWriteState state, std::int64_t now, std::int64_t holdWriteID,
                        std::int64_t version) const;
  bool recordWriteResult(CraftHoldWriteState state, const std::optional<std::string>& receipt,
                         std::int64_t now, std::int64_t holdWriteID, std::int64_t version) const;
  bool resetWritingToPending(std::int64_t now, std::int64_t holdWriteID, std::int64_t version) const;
  // Guarded.
  bool retryFailedWrite(std::int64_t now, std::int64_t holdWriteID, std::int64_t version) const;
  // Guarded. "written" -> the given state, marker and receipt kept.
  bool markWrittenHold(CraftHoldWriteState state, std::int64_t now, std::int64_t holdWriteID,
                       std::int64_t version) const;

  // Unknown writes, missing holds and observed deletions
  // (craft_hold_recovery.cpp).

  // Guarded. "writing" -> "unknown", leaving a recovery capsule of the marker.
  bool markWriteUnknown(std::int64_t holdWriteID, std::int64_t version, std::string_view attemptDay,
                        std::int64_t now) const;
  std::vector<CraftUnknownRecoveryCapsuleRow> unknownRecoveryCapsules() const;
  bool resolveUnknownWrite(CraftHoldWriteState state, const std::optional<std::string>& receipt,
                           std::int64_t now, std::string_view markerNonce) const;
  std::vector<CraftMissingHoldCandidate> missingHoldCandidates() const;
  // Guarded.
  bool reviveMissingHold(std::int64_t holdWriteID, std::int64_t version, std::int64_t eventID,
                         std::string_view receipt, std::int64_t now) const;
  // Guarded. Throws deletionNotProvable unless the event is provably the hold.
  CraftDeletionSeedResult observeHoldDeletion(std::int64_t eventID, std::int64_t holdWriteID,
                                              std::int64_t now) const;

  // Day outcomes, lifecycle epoch and cleanup (craft_lifecycle_cleanup.cpp).

  std::vector<CraftDayPlanRow> pastDayPlans(std::string_view day) const;
  bool settleDayOutcome(const CraftDayPlanRow& plan, std::int64_t realizedUsableMs, std::int64_t now) const;
  // Throws cleanupInProgress only when the row is missing.
  CraftLifecycleStateRow lifecycleState() const;
  bool hasDraftsEnding(std::string_view day) const;
  std::optional<CraftLifecycleStateRow> beginCleanup(std::int64_t expectedLifecycleVersion) const;
  // `erased`, when given, receives what clearing all data named outside the
  // database (the files to delete once the write has committed).
  std::optional<CraftLifecycleStateRow> finishCleanup(std::int64_t lifecycleEpoch,
                                                      const CraftCleanupScope& scope, std::int64_t now,
                                                      EraseOutcome* erased = nullptr) const;
  void abortCleanup(std::int64_t lifecycleEpoch, std::int64_t now) const;
  void applyCleanupScope(const CraftCleanupScope& scope, std::int64_t now,
                         EraseOutcome* erased = nullptr) const;
  // At launch, before any drain: no cleanup of an earlier process can still
  // run, so a lifecycle left "quiescing" by a quit or crash is reopened at
  // the next epoch (as an aborted cleanup). Returns the reopened row, or
  // nothing when the lifecycle was open.
  std::optional<CraftLifecycleStateRow> releaseAbandonedCleanup(std::int64_t now) const;
};

}  // namespace orlune
