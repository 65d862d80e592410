#include <algorithm>
#include <map>

#include "database/sql/connection.h"
#include "model/planning/craft_persistence.h"

namespace orlune {

namespace {

// The prerequisite ids of one dependent hold, in the order the rows came.
std::vector<std::int64_t> commitPrerequisitesOf(const std::vector<CraftProposalDependencyRow>& dependencies,
                                                std::int64_t proposalID) {
  std::vector<std::int64_t> ids;
  for (const auto& d : dependencies) {
    if (d.proposalID == proposalID) ids.push_back(d.prerequisiteProposalID);
  }
  return ids;
}

bool commitDayPlanIsWellFormed(const CraftDayPlanSeed& plan, const CraftDraftGenerationRow& generation) {
  return plan.weekStart == generation.targetWeekStart && plan.envelope.end > plan.envelope.start &&
         plan.scheduledUsableMs >= 0 && plan.acceptedUsableMs >= 0 && plan.thresholdMs >= 1 &&
         plan.evidenceRevision == generation.evidenceRevision;
}

}  // namespace

std::optional<std::vector<CraftHoldWriteRow>> CraftPersistence::commitDraft(
    const CraftFinishCommitRequest& request) const {
  // 1. No cleanup since the caller read the lifecycle.
  const auto lifecycle = CraftLifecycleStateRow::fetch(database, 1);
  if (!lifecycle || lifecycle->cleanupState != CraftCleanupState::open ||
      lifecycle->epoch != request.lifecycleEpoch)
    return std::nullopt;

  // 2. The same draft, still the active provisional one.
  const auto generation = database.fetchOne<CraftDraftGenerationRow>(
      "SELECT * FROM craft_draft_generations WHERE id = ?", sqlArguments(request.draftID),
      &CraftDraftGenerationRow::decode);
  if (!generation || !generation->isActive || generation->phase != CraftDraftPhase::provisional ||
      generation->version != request.expectedDraftVersion)
    return std::nullopt;

  // 3. The same time zone and evidence.
  if (generation->timezoneID != request.timezoneID ||
      generation->evidenceRevision != request.evidenceRevision ||
      craftEvidenceRevision(database) != generation->evidenceRevision)
    return std::nullopt;

  // 4. A ready, write-qualified snapshot that is still the newest.
  const bool snapshotUsable =
      database.queryInt64(
          "SELECT EXISTS (SELECT 1 FROM calendar_snapshot_generations WHERE id = ? AND state = 'ready' "
          "AND write_qualified = 1)",
          sqlArguments(request.snapshotGeneration)) == 1;
  if (!snapshotUsable) return std::nullopt;
  const auto newest =
      database.queryInt64("SELECT id FROM calendar_snapshot_generations ORDER BY id DESC LIMIT 1");
  if (!newest || *newest != request.snapshotGeneration) return std::nullopt;

  // 5. Every proposal decided.
  const auto proposals = database.fetchAll<CraftProposalRow>(
      "SELECT * FROM craft_proposals WHERE generation_id = ? ORDER BY sort_index, id",
      sqlArguments(generation->id), &CraftProposalRow::decode);
  for (const auto& p : proposals) {
    if (p.choice == CraftProposalChoice::pending) return std::nullopt;
  }

  // 6, 7. Every agreed dependent hold backed by agreed moves of its own generation.
  const auto dependencies = database.fetchAll<CraftProposalDependencyRow>(
      "SELECT * FROM craft_proposal_dependencies WHERE generation_id = ?", sqlArguments(generation->id),
      &CraftProposalDependencyRow::decode);
  std::map<std::int64_t, const CraftProposalRow*> byID;
  for (const auto& p : proposals) byID[p.id] = &p;
  for (const auto& p : proposals) {
    if (p.kind != CraftProposalKind::dependentHold || p.choice != CraftProposalChoice::agreed) continue;
    const auto prerequisites = commitPrerequisitesOf(dependencies, p.id);
    if (prerequisites.empty()) return std::nullopt;
    for (const std::int64_t id : prerequisites) {
      const auto found = byID.find(id);
      if (found == byID.end() || found->second->choice != CraftProposalChoice::agreed) return std::nullopt;
    }
  }

  // 8. Commit the generation at the version read above.
  database.run(
      "UPDATE craft_draft_generations SET phase = 'committed', commit_snapshot_generation = ?, "
      "version = version + 1, updated_at = ? WHERE id = ? AND version = ? AND phase = 'provisional' "
      "AND is_active = 1",
      sqlArguments(request.snapshotGeneration, request.committedAt, generation->id, generation->version));
  if (database.changes() != 1) return std::nullopt;

  // 9. The plan of each day; a day planned again belongs to the later commit.
  for (const auto& plan : request.dayPlans) {
    if (!commitDayPlanIsWellFormed(plan, *generation))
      throw CraftPersistenceFailure(CraftPersistenceError::invalidProposal);
    database.run(
        "INSERT INTO craft_day_plans (day, generation_id, week_start, envelope_start_ts, envelope_end_ts, "
        "scheduled_usable_ms, accepted_usable_ms, threshold_ms, evidence_revision, committed_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(day) DO UPDATE SET "
        "generation_id = excluded.generation_id, week_start = excluded.week_start, "
        "envelope_start_ts = excluded.envelope_start_ts, envelope_end_ts = excluded.envelope_end_ts, "
        "scheduled_usable_ms = excluded.scheduled_usable_ms, accepted_usable_ms = "
        "excluded.accepted_usable_ms, "
        "threshold_ms = excluded.threshold_ms, evidence_revision = excluded.evidence_revision, "
        "committed_at = excluded.committed_at",
        sqlArguments(plan.day, generation->id, plan.weekStart, plan.envelope.start, plan.envelope.end,
                     plan.scheduledUsableMs, plan.acceptedUsableMs, plan.thresholdMs,
                     generation->evidenceRevision, request.committedAt));
  }

  // 10. One hold write per agreed hold; its deadline is the earliest of the
  // hold's start and the new starts of the meetings it depends on.
  for (const auto& p : proposals) {
    if (p.kind == CraftProposalKind::move || p.choice != CraftProposalChoice::agreed) continue;
    if (!p.holdStart) throw CraftPersistenceFailure(CraftPersistenceError::invalidProposal);
    std::int64_t deadline = *p.holdStart;
    if (p.kind == CraftProposalKind::dependentHold) {
      for (const std::int64_t id : commitPrerequisitesOf(dependencies, p.id)) {
        const auto found = byID.find(id);
        if (found == byID.end() || !found->second->destinationStart)
          throw CraftPersistenceFailure(CraftPersistenceError::invalidDependency);
        deadline = std::min(deadline, *found->second->destinationStart);
      }
    }
    const std::string_view state = p.kind == CraftProposalKind::dependentHold ? "staged" : "pending";
    database.run(
        "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, version, lifecycle_epoch, "
        "deadline_ts, "
        "attempt_count, updated_at) VALUES (?, ?, ?, 0, ?, ?, 0, ?)",
        sqlArguments(generation->id, p.id, state, lifecycle->epoch, deadline, request.committedAt));
  }

  // 11.
  return database.fetchAll<CraftHoldWriteRow>(
      "SELECT * FROM craft_hold_writes WHERE generation_id = ? ORDER BY id", sqlArguments(generation->id),
      &CraftHoldWriteRow::decode);
}

}  // namespace orlune
