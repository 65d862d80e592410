#include <cmath>

#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/erase_all_data.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/planning/craft_persistence.h"
#include "model/planning/craft_schedule_service.h"

namespace orlune {

namespace {

[[noreturn]] void throwCleanupInProgress() {
  throw CraftPersistenceFailure(CraftPersistenceError::cleanupInProgress);
}

const std::string* retentionCutoff(const CraftCleanupScope& scope) {
  const auto* retention = std::get_if<CraftCleanupScope::Retention>(&scope.kind);
  return retention == nullptr ? nullptr : &retention->beforeDay;
}

}  // namespace

std::int64_t CraftScheduleService::cleanup(const CraftCleanupScope& scope, EraseOutcome* erased) {
  const std::string* cutoff = retentionCutoff(scope);
  // Removing recorded history is a promise to the user: it never waits on
  // the planning lock. When another cleanup holds it, the history goes now
  // and the planning rows before the cutoff go with a later run.
  const auto purgeAlone = [&]() -> std::int64_t {
    return dependencies_.database->write(
        [&](Connection& c) { return dependencies_.purgeHistory(c, *cutoff); });
  };
  bool alreadyCleaning = false;
  {
    std::lock_guard lock(mutex_);
    alreadyCleaning = isCleaning_;
    isCleaning_ = true;
  }
  if (alreadyCleaning) {
    if (cutoff != nullptr) return purgeAlone();
    throwCleanupInProgress();
  }
  const auto clearCleaning = [&] {
    std::lock_guard lock(mutex_);
    isCleaning_ = false;
  };

  std::optional<CraftLifecycleStateRow> quiesced;
  try {
    quiesced = dependencies_.database->write([](Connection& c) {
      const CraftPersistence persistence{c};
      return persistence.beginCleanup(persistence.lifecycleState().version);
    });
  } catch (...) {
    clearCleaning();
    throw;
  }
  if (!quiesced) {
    clearCleaning();
    if (cutoff != nullptr) return purgeAlone();
    throwCleanupInProgress();
  }

  waitForDrain();
  const std::int64_t epoch = quiesced->epoch;
  try {
    const std::int64_t result = cutoff == nullptr ? 0 : purgeAlone();
    const std::int64_t at = now();
    // Written only when the write commits: a retried or failed one names
    // no files.
    EraseOutcome outcome;
    const auto reopened = dependencies_.database->write(
        [&](Connection& c) { return CraftPersistence{c}.finishCleanup(epoch, scope, at, &outcome); });
    if (reopened && erased != nullptr) *erased = std::move(outcome);
    if (!reopened) throwCleanupInProgress();
    clearCleaning();
    return result;
  } catch (...) {
    try {
      const std::int64_t at = now();
      dependencies_.database->write([&](Connection& c) { CraftPersistence{c}.abortCleanup(epoch, at); });
    } catch (...) {
      // The error of the cleanup itself is the one to report.
    }
    clearCleaning();
    throw;
  }
}

void CraftScheduleService::expireFinishedWeeks() {
  const double yesterday = dependencies_.calendar.addingDays(static_cast<double>(now()), -1);
  if (!std::isfinite(yesterday)) return;
  const std::string day = dayKey(static_cast<std::int64_t>(yesterday), dependencies_.calendar);
  const bool due =
      dependencies_.database->read([&](Connection& c) { return CraftPersistence{c}.hasDraftsEnding(day); });
  if (due) cleanup(CraftCleanupScope::expireWeek(day));
}

}  // namespace orlune
