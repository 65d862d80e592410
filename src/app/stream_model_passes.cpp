#include "app/stream_model_passes.h"

#include <exception>
#include <utility>

#include "base/clock.h"
#include "base/heap_trim.h"
#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "database/learned_title_suffix_refresh.h"
#include "database/orlune_database.h"
#include "model/streams/profile_week.h"
#include "model/streams/stream_rederivation.h"
#include "model/taskgroups/snapshot_task_group_owners.h"
#include "model/taskgroups/task_group_rederivation.h"
#include "profile/daily_facts/you_profile_attribution.h"
#include "stores/stream_history_cache.h"

namespace orlune {
namespace {

constexpr int kStreamPassRecentTaskGroupDays = 2;

std::function<std::int64_t()> streamPassClock(std::function<std::int64_t()> clock) {
  if (clock) return clock;
  return [] { return SystemClock().nowMs(); };
}

// The database's read connections, for the linker's change test and inputs;
// none when they cannot be opened (the linker then reads on the writer).
ReadConnectionPool* streamPassReaders(OrluneDatabase& database) {
  try {
    return &database.readers();
  } catch (const std::exception&) {
    return nullptr;
  }
}

// The linker's refusals go to the log when there is one.
std::unique_ptr<RefusedEvidenceLog> streamPassRefusals(const Logger* logger) {
  if (!logger) return nullptr;
  return std::make_unique<RefusedEvidenceLog>(*logger);
}

}  // namespace

void ProfileStreamAttributionMerges::mergeStream(std::int64_t oldStreamID, std::int64_t newStreamID,
                                                 Connection& db) {
  YouProfileAttribution::mergeStream(oldStreamID, newStreamID, db);
}

StreamModelPasses::StreamModelPasses(OrluneDatabase& database, DayRollupWriter& rollups,
                                     DerivedDayRefresh& derivedDays, const Logger* logger,
                                     std::function<std::int64_t()> clock, std::optional<Calendar> calendar)
    : database_(database),
      rollups_(rollups),
      logger_(logger),
      clock_(streamPassClock(std::move(clock))),
      calendar_(calendar ? std::move(*calendar) : Calendar::current()),
      holds_(PlanningHoldAttainmentDays::DaysWithoutBlocks::measure,
             &database.writer().derivedState<StreamHistoryCache>()),
      rebuildHolds_(PlanningHoldAttainmentDays::DaysWithoutBlocks::skip,
                    &database.writer().derivedState<StreamHistoryCache>()),
      profileDays_(derivedDays),
      refusedEvidence_(streamPassRefusals(logger)),
      scheduler_(database.writer(), calendar_, ProfileWeek::localeFirstWeekday(), clock_,
                 {rollups, holds_, taskGroups_}),
      linker_(database.writer(), calendar_, clock_,
              {attributions_, profileDays_, scheduler_, refusedEvidence_.get(), streamPassReaders(database),
               &database.writer().derivedState<StreamHistoryCache>(), [this] { return !stopping_.load(); }}) {
}

StreamModelPasses::~StreamModelPasses() { stop(); }

std::future<StreamModelPassOutcome> StreamModelPasses::startFullPass() {
  return executor_.submit([this] { return runFullPass(); });
}

std::future<StreamModelPassOutcome> StreamModelPasses::startShortPass() {
  return executor_.submit([this] { return runShortPass(); });
}

std::future<void> StreamModelPasses::startLaunchCatchUp(std::function<bool()> legacyAdoptionPending,
                                                        std::function<void()> afterRebuilds,
                                                        std::function<void()> beforeRebuilds) {
  return executor_.submit([this, pending = std::move(legacyAdoptionPending), after = std::move(afterRebuilds),
                           before = std::move(beforeRebuilds)] {
    if (before) before();
    runLaunchCatchUp(pending);
    if (after) after();
  });
}

void StreamModelPasses::stop() {
  // The days a relink queued are left for the next pass.
  stopping_ = true;
  executor_.shutdown();
}

void StreamModelPasses::runLaunchCatchUp(const std::function<bool()>& legacyAdoptionPending) {
  const Logger unlogged(std::make_shared<MemoryLogBackend>());
  const Logger& logger = logger_ ? *logger_ : unlogged;
  StreamRederivation streams(database_.writer(), calendar_, ProfileWeek::localeFirstWeekday(), clock_,
                             legacyAdoptionPending,
                             {linker_, rollups_, rebuildHolds_, attributions_, logger});
  streams.rederiveIfNeeded();
  TaskGroupRederivation taskGroups(database_.writer(), clock_, snapshotTaskGroupStreamOwnersLoader());
  taskGroups.rederiveAtLaunch(logger);
  releasePassMemory();
}

StreamModelPassOutcome StreamModelPasses::runFullPass() { return runPass(true); }

StreamModelPassOutcome StreamModelPasses::runShortPass() { return runPass(false); }

StreamModelPassOutcome StreamModelPasses::runPass(bool full) {
  StreamModelPassOutcome outcome = runSteps(full);
  releasePassMemory();
  return outcome;
}

void StreamModelPasses::releasePassMemory() {
  try {
    database_.writer().releaseUnusedMemory();
  } catch (const std::exception&) {
    // The cache is emptied after the next pass instead.
  }
  returnFreedHeapToSystem();
}

StreamModelPassOutcome StreamModelPasses::runSteps(bool full) {
  StreamModelPassOutcome outcome;
  try {
    outcome.relinked = linker_.relinkIfInputsChanged();
  } catch (...) {
    dropped("relink", std::current_exception(), outcome);
  }
  try {
    TaskGroupRederivation(database_.writer(), clock_, snapshotTaskGroupStreamOwnersLoader())
        .rederiveRecentDays(kStreamPassRecentTaskGroupDays);
  } catch (...) {
    dropped("task groups", std::current_exception(), outcome);
  }
  if (!full) return outcome;
  try {
    scheduler_.runWeeklyUpdateIfDue();
  } catch (...) {
    dropped("weekly update", std::current_exception(), outcome);
  }
  try {
    // The three weeks of titles are read beside the writer, which is held
    // only for the rewrite.
    if (ReadConnectionPool* readers = streamPassReaders(database_)) {
      refreshLearnedTitleSuffixes(*readers, database_.writer(), clock_());
    } else {
      refreshLearnedTitleSuffixes(database_.writer(), clock_());
    }
  } catch (...) {
    dropped("title suffixes", std::current_exception(), outcome);
  }
  return outcome;
}

void StreamModelPasses::dropped(const std::string& step, const std::exception_ptr& error,
                                StreamModelPassOutcome& outcome) const {
  outcome.failedSteps.push_back(step);
  if (!logger_) return;
  std::string reason = "unknown error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
  }
  logger_->notice(LogCategory::Model,
                  "Stream model pass: " + step + " failed (" + reason + "); retrying at the next pass");
}

}  // namespace orlune
