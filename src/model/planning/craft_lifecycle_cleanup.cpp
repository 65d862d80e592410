#include "database/sql/connection.h"
#include "database/upkeep/erase_all_data.h"
#include "model/planning/craft_persistence.h"

namespace orlune {

namespace {

// Steps shared by finishing and aborting a cleanup: carry the rows that can
// still be written into the next epoch and reopen the lifecycle. True when
// the lifecycle reopened.
bool carryIntoNextEpochAndReopen(Connection& database, std::int64_t lifecycleEpoch, std::int64_t now) {
  database.run(
      "UPDATE craft_hold_writes SET lifecycle_epoch = ?, version = version + 1, updated_at = ? "
      "WHERE lifecycle_epoch = ? AND state IN ('staged', 'pending', 'failed')",
      sqlArguments(lifecycleEpoch + 1, now, lifecycleEpoch));
  database.run(
      "UPDATE craft_lifecycle_state SET epoch = epoch + 1, cleanup_state = 'open', version = version + 1 "
      "WHERE id = 1 AND epoch = ? AND cleanup_state = 'quiescing'",
      sqlArguments(lifecycleEpoch));
  return database.changes() == 1;
}

bool lifecycleQuiescesAt(const std::optional<CraftLifecycleStateRow>& row, std::int64_t lifecycleEpoch) {
  return row && row->cleanupState == CraftCleanupState::quiescing && row->epoch == lifecycleEpoch;
}

}  // namespace

std::vector<CraftDayPlanRow> CraftPersistence::pastDayPlans(std::string_view day) const {
  return database.fetchAll<CraftDayPlanRow>("SELECT * FROM craft_day_plans WHERE day < ? ORDER BY day",
                                            sqlArguments(day), &CraftDayPlanRow::decode);
}

bool CraftPersistence::settleDayOutcome(const CraftDayPlanRow& plan, std::int64_t realizedUsableMs,
                                        std::int64_t now) const {
  const auto stored = database.fetchOne<CraftDayPlanRow>("SELECT * FROM craft_day_plans WHERE day = ?",
                                                         sqlArguments(plan.day), &CraftDayPlanRow::decode);
  if (!stored || *stored != plan) return false;
  database.run(
      "INSERT OR IGNORE INTO craft_day_outcomes (day, week_start, scheduled_usable_ms, accepted_usable_ms, "
      "realized_usable_ms, evidence_revision, finalized_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
      sqlArguments(plan.day, plan.weekStart, plan.scheduledUsableMs, plan.acceptedUsableMs, realizedUsableMs,
                   plan.evidenceRevision, now));
  const bool inserted = database.changes() == 1;
  database.run("DELETE FROM craft_day_plans WHERE day = ? AND generation_id = ?",
               sqlArguments(plan.day, plan.generationID));
  if (inserted) bumpCraftEvidenceRevision(database, now);
  return inserted;
}

CraftLifecycleStateRow CraftPersistence::lifecycleState() const {
  const auto row = CraftLifecycleStateRow::fetch(database, 1);
  if (!row) throw CraftPersistenceFailure(CraftPersistenceError::cleanupInProgress);
  return *row;
}

bool CraftPersistence::hasDraftsEnding(std::string_view day) const {
  return database.queryInt64(
             "SELECT EXISTS (SELECT 1 FROM craft_draft_generations WHERE target_week_end <= ?)",
             sqlArguments(day)) == 1;
}

std::optional<CraftLifecycleStateRow> CraftPersistence::beginCleanup(
    std::int64_t expectedLifecycleVersion) const {
  database.run(
      "UPDATE craft_lifecycle_state SET cleanup_state = 'quiescing', version = version + 1 "
      "WHERE id = 1 AND cleanup_state = 'open' AND version = ?",
      sqlArguments(expectedLifecycleVersion));
  if (database.changes() != 1) return std::nullopt;
  return CraftLifecycleStateRow::fetch(database, 1);
}

std::optional<CraftLifecycleStateRow> CraftPersistence::finishCleanup(std::int64_t lifecycleEpoch,
                                                                      const CraftCleanupScope& scope,
                                                                      std::int64_t now,
                                                                      EraseOutcome* erased) const {
  if (!lifecycleQuiescesAt(CraftLifecycleStateRow::fetch(database, 1), lifecycleEpoch)) return std::nullopt;
  applyCleanupScope(scope, now, erased);
  if (!carryIntoNextEpochAndReopen(database, lifecycleEpoch, now)) return std::nullopt;
  return CraftLifecycleStateRow::fetch(database, 1);
}

void CraftPersistence::abortCleanup(std::int64_t lifecycleEpoch, std::int64_t now) const {
  if (!lifecycleQuiescesAt(CraftLifecycleStateRow::fetch(database, 1), lifecycleEpoch)) return;
  carryIntoNextEpochAndReopen(database, lifecycleEpoch, now);
}

void CraftPersistence::applyCleanupScope(const CraftCleanupScope& scope, std::int64_t now,
                                         EraseOutcome* erased) const {
  if (const auto* expire = std::get_if<CraftCleanupScope::ExpireWeek>(&scope.kind)) {
    database.run("DELETE FROM craft_draft_generations WHERE target_week_end <= ?",
                 sqlArguments(expire->endingOnOrBefore));
  } else if (const auto* retention = std::get_if<CraftCleanupScope::Retention>(&scope.kind)) {
    const auto& day = retention->beforeDay;
    database.run("DELETE FROM craft_draft_generations WHERE target_week_end < ?", sqlArguments(day));
    database.run("DELETE FROM craft_unknown_recovery_capsules WHERE attempt_day < ?", sqlArguments(day));
    database.run("DELETE FROM craft_attainment_seeds WHERE day < ? AND state = 'finalized'",
                 sqlArguments(day));
    database.run("DELETE FROM craft_day_outcomes WHERE day < ?", sqlArguments(day));
    database.run("DELETE FROM craft_day_plans WHERE day < ?", sqlArguments(day));
  } else {
    EraseOutcome outcome = eraseAllData(now, database);
    bumpCraftEvidenceRevision(database, now);
    if (erased != nullptr) *erased = std::move(outcome);
  }
}

std::optional<CraftLifecycleStateRow> CraftPersistence::releaseAbandonedCleanup(std::int64_t now) const {
  const auto row = CraftLifecycleStateRow::fetch(database, 1);
  if (!row || row->cleanupState != CraftCleanupState::quiescing) return std::nullopt;
  abortCleanup(row->epoch, now);
  return CraftLifecycleStateRow::fetch(database, 1);
}

}  // namespace orlune
