#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "model/planning/craft_persistence.h"

namespace orlune {

namespace {

constexpr std::string_view kActiveGenerationSql =
    "SELECT * FROM craft_draft_generations WHERE target_week_start = ? AND is_active = 1 LIMIT 1";

CraftProposalSeed moveProposalSeed(const CraftMoveDraft& move, std::int64_t groupIndex,
                                   std::int64_t sortIndex) {
  CraftProposalSeed seed;
  seed.stableKey = move.stableKey;
  seed.kind = CraftProposalKind::move;
  seed.groupIndex = groupIndex;
  seed.sortIndex = sortIndex;
  seed.sourceEventID = move.eventID;
  seed.sourceStart = move.source.start;
  seed.sourceEnd = move.source.end;
  seed.destinationStart = move.destination.start;
  seed.destinationEnd = move.destination.end;
  return seed;
}

CraftProposalSeed holdProposalSeed(const std::string& stableKey, CraftProposalKind kind,
                                   std::optional<std::int64_t> groupIndex, std::int64_t sortIndex,
                                   const CraftInterval& hold) {
  CraftProposalSeed seed;
  seed.stableKey = stableKey;
  seed.kind = kind;
  seed.groupIndex = groupIndex;
  seed.sortIndex = sortIndex;
  seed.holdStart = hold.start;
  seed.holdEnd = hold.end;
  return seed;
}

}  // namespace

CraftPersistedDraft CraftPersistence::activateDraft(const CraftGeneratedDraft& draft,
                                                    std::int64_t now) const {
  CraftLifecycleGuard::requireOpen(database);

  const auto previous = database.fetchOne<CraftDraftGenerationRow>(
      kActiveGenerationSql, sqlArguments(draft.targetWeekStart), &CraftDraftGenerationRow::decode);
  std::optional<std::int64_t> supersedesID;
  if (previous) {
    database.run(
        "UPDATE craft_draft_generations SET phase = CASE WHEN phase = 'expired' THEN phase ELSE 'stale' END, "
        "is_active = 0, version = version + 1, updated_at = ? WHERE id = ?",
        sqlArguments(now, previous->id));
    supersedesID = previous->id;
  }

  database.run(
      "INSERT INTO craft_draft_generations (target_week_start, target_week_end, timezone_id, "
      "generator_version, "
      "evidence_revision, snapshot_generation, commit_snapshot_generation, threshold_ms, phase, cursor, "
      "is_active, "
      "supersedes_id, version, created_at, updated_at) "
      "VALUES (?, ?, ?, 2, ?, ?, NULL, ?, 'provisional', 0, 1, ?, 0, ?, ?)",
      sqlArguments(draft.targetWeekStart, draft.targetWeekEnd, draft.timezoneID, draft.evidenceRevision,
                   draft.snapshotGeneration, draft.thresholdMs, supersedesID, now, now));
  const std::int64_t generationID = database.lastInsertRowId();

  std::int64_t sortIndex = 0;
  std::int64_t groupIndex = 0;
  for (const auto& consolidation : draft.consolidations) {
    std::vector<std::int64_t> moveIDs;
    for (const auto& move : consolidation.moves) {
      moveIDs.push_back(insertProposal(moveProposalSeed(move, groupIndex, sortIndex++), generationID, now));
    }
    const std::int64_t holdID =
        insertProposal(holdProposalSeed(consolidation.stableKey, CraftProposalKind::dependentHold, groupIndex,
                                        sortIndex++, consolidation.hold),
                       generationID, now);
    for (const std::int64_t moveID : moveIDs) {
      database.run(
          "INSERT INTO craft_proposal_dependencies (generation_id, proposal_id, prerequisite_proposal_id) "
          "VALUES (?, ?, ?)",
          sqlArguments(generationID, holdID, moveID));
    }
    ++groupIndex;
  }
  for (const auto& hold : draft.standaloneHolds) {
    insertProposal(holdProposalSeed(hold.stableKey, CraftProposalKind::standaloneHold, std::nullopt,
                                    sortIndex++, hold.hold),
                   generationID, now);
  }

  const auto stored = database.fetchOne<CraftDraftGenerationRow>(
      "SELECT * FROM craft_draft_generations WHERE id = ?", sqlArguments(generationID),
      &CraftDraftGenerationRow::decode);
  if (!stored) throw CraftPersistenceFailure(CraftPersistenceError::draftUnavailable);
  return persistedDraft(*stored);
}

std::int64_t CraftPersistence::insertProposal(const CraftProposalSeed& seed, std::int64_t generationID,
                                              std::int64_t now) const {
  database.run(
      "INSERT INTO craft_proposals (generation_id, stable_key, kind, group_index, sort_index, "
      "source_event_id, "
      "source_start, source_end, destination_start, destination_end, hold_start, hold_end, "
      "intended_stream_id, "
      "choice, version, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', 0, "
      "?, ?)",
      sqlArguments(generationID, seed.stableKey, rawValue(seed.kind), seed.groupIndex, seed.sortIndex,
                   seed.sourceEventID, seed.sourceStart, seed.sourceEnd, seed.destinationStart,
                   seed.destinationEnd, seed.holdStart, seed.holdEnd, seed.intendedStreamID, now, now));
  if (database.changes() != 1) throw CraftPersistenceFailure(CraftPersistenceError::invalidProposal);
  return database.lastInsertRowId();
}

CraftPersistedDraft CraftPersistence::persistedDraft(const CraftDraftGenerationRow& generation) const {
  CraftPersistedDraft draft;
  draft.generation = generation;
  draft.proposals = database.fetchAll<CraftProposalRow>(
      "SELECT * FROM craft_proposals WHERE generation_id = ? ORDER BY sort_index, id",
      sqlArguments(generation.id), &CraftProposalRow::decode);
  draft.dependencies = database.fetchAll<CraftProposalDependencyRow>(
      "SELECT * FROM craft_proposal_dependencies WHERE generation_id = ? "
      "ORDER BY proposal_id, prerequisite_proposal_id",
      sqlArguments(generation.id), &CraftProposalDependencyRow::decode);
  return draft;
}

std::optional<CraftPersistedDraft> CraftPersistence::activeDraft(std::string_view targetWeekStart) const {
  const auto generation = database.fetchOne<CraftDraftGenerationRow>(
      kActiveGenerationSql, sqlArguments(targetWeekStart), &CraftDraftGenerationRow::decode);
  if (!generation) return std::nullopt;
  return persistedDraft(*generation);
}

std::optional<CraftPersistedDraft> CraftPersistence::loadDraft(std::int64_t generationID) const {
  const auto generation = database.fetchOne<CraftDraftGenerationRow>(
      "SELECT * FROM craft_draft_generations WHERE id = ?", sqlArguments(generationID),
      &CraftDraftGenerationRow::decode);
  if (!generation) return std::nullopt;
  return persistedDraft(*generation);
}

bool CraftPersistence::setChoice(CraftProposalChoice choice, std::int64_t now, std::int64_t proposalID,
                                 std::int64_t expectedVersion) const {
  CraftLifecycleGuard::requireOpen(database);
  database.run(
      "UPDATE craft_proposals SET choice = ?, version = version + 1, updated_at = ? "
      "WHERE id = ? AND version = ? AND EXISTS (SELECT 1 FROM craft_draft_generations g "
      "WHERE g.id = craft_proposals.generation_id AND g.is_active = 1 AND g.phase = 'provisional')",
      sqlArguments(rawValue(choice), now, proposalID, expectedVersion));
  if (database.changes() != 1) return false;

  if (choice == CraftProposalChoice::skipped || choice == CraftProposalChoice::unavailable) {
    database.run(
        "UPDATE craft_proposals SET choice = 'unavailable', version = version + 1, updated_at = ? "
        "WHERE id IN (SELECT proposal_id FROM craft_proposal_dependencies WHERE prerequisite_proposal_id = "
        "?) "
        "AND choice != 'unavailable'",
        sqlArguments(now, proposalID));
    const std::string_view reason = choice == CraftProposalChoice::skipped ? "skipped" : "invalidated";
    database.run(
        "INSERT INTO craft_suppressions (generation_id, occurrence_identity_version, occurrence_identity, "
        "reason, "
        "created_at) SELECT p.generation_id, e.trusted_identity_version, e.trusted_identity, ?, ? "
        "FROM craft_proposals p JOIN events e ON e.id = p.source_event_id "
        "WHERE p.id = ? AND p.kind = 'move' AND e.trusted_identity_version IS NOT NULL "
        "AND e.trusted_identity IS NOT NULL "
        "ON CONFLICT(generation_id, occurrence_identity_version, occurrence_identity) "
        "DO UPDATE SET reason = excluded.reason",
        sqlArguments(reason, now, proposalID));
  }
  return true;
}

bool CraftPersistence::setCursor(std::int64_t cursor, std::int64_t now, std::int64_t generationID) const {
  CraftLifecycleGuard::requireOpen(database);
  database.run(
      "UPDATE craft_draft_generations SET cursor = ?, version = version + 1, updated_at = ? "
      "WHERE id = ? AND is_active = 1 AND phase = 'provisional'",
      sqlArguments(cursor, now, generationID));
  return database.changes() == 1;
}

bool CraftPersistence::markStale(std::int64_t now, std::int64_t generationID,
                                 std::int64_t expectedVersion) const {
  database.run(
      "UPDATE craft_draft_generations SET phase = 'stale', version = version + 1, updated_at = ? "
      "WHERE id = ? AND version = ? AND is_active = 1 AND phase = 'provisional'",
      sqlArguments(now, generationID, expectedVersion));
  return database.changes() == 1;
}

std::int64_t CraftPersistence::evidenceRevision() const { return craftEvidenceRevision(database); }

}  // namespace orlune
