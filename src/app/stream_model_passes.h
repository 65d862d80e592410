#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/serial_executor.h"
#include "database/upkeep/derived_day_refresh.h"
#include "model/planning/planning_hold_attainment_days.h"
#include "model/streams/model_update_scheduler.h"
#include "model/streams/refused_evidence_log.h"
#include "model/streams/stream_absorption.h"
#include "model/streams/stream_linker.h"
#include "model/taskgroups/snapshot_task_group_owners.h"

namespace orlune {

class DayRollupWriter;
class Logger;
class OrluneDatabase;

// A stream folded into another takes the You profile's attribution rows
// with it.
class ProfileStreamAttributionMerges final : public StreamAttributionMerger {
 public:
  void mergeStream(std::int64_t oldStreamID, std::int64_t newStreamID, Connection& db) override;
};

// What one pass did; a failed step is dropped (the next pass retries it).
struct StreamModelPassOutcome {
  bool relinked = false;
  std::vector<std::string> failedSteps;  // "relink", "task groups", "weekly update", "title suffixes"
  bool operator==(const StreamModelPassOutcome&) const = default;
};

// The work-stream model as the application keeps it current: the linker and
// the model update scheduler over the real day rollups, hold attainment,
// task groups and You-profile day refresh, run off the UI thread on an
// executor of their own, one pass at a time.
//
// The full pass relinks when the linker's inputs changed (then recomputes
// the days whose ownership moved, a few days per write, resuming at the
// next pass after a quit), rebuilds the task groups of the two most
// recent days, runs the weekly profile update when due and refreshes the
// learned title suffixes; the short pass stops after the task groups. The
// application starts a full pass at launch, at every day rollover and every
// 1800 s; block writes mark the inputs dirty, so the next
// pass sees them. Every step writes through the database's one serial
// writer; readers beside it are never blocked.
class StreamModelPasses {
 public:
  static constexpr int kPeriodicPassSeconds = 1800;

  // Empty clock / calendar: the wall clock and the host's current calendar
  // (copied once, here).
  StreamModelPasses(OrluneDatabase& database, DayRollupWriter& rollups, DerivedDayRefresh& derivedDays,
                    const Logger* logger = nullptr, std::function<std::int64_t()> clock = {},
                    std::optional<Calendar> calendar = std::nullopt);
  ~StreamModelPasses();
  StreamModelPasses(const StreamModelPasses&) = delete;
  StreamModelPasses& operator=(const StreamModelPasses&) = delete;

  // Queue a pass on the background executor; the future is ready when it
  // has run (broken when the passes stopped before it ran).
  std::future<StreamModelPassOutcome> startFullPass();
  std::future<StreamModelPassOutcome> startShortPass();
  // Queues the launch's one-time catch-up ahead of any later pass:
  // `beforeRebuilds` first (the open's deferred repairs), then the stream model is rebuilt when its stored
  // marker is out of date (unless a legacy database still waits to be adopted), then the task groups of every
  // stored day once the stream model is current, then `afterRebuilds` (on the same thread). Each failure is
  // logged and tried again at the next launch.
  std::future<void> startLaunchCatchUp(std::function<bool()> legacyAdoptionPending,
                                       std::function<void()> afterRebuilds = {},
                                       std::function<void()> beforeRebuilds = {});
  // Lets the running pass finish, drops the queued ones and joins. Safe to
  // call twice.
  void stop();

  // The passes themselves, on the caller's thread.
  StreamModelPassOutcome runFullPass();
  StreamModelPassOutcome runShortPass();
  void runLaunchCatchUp(const std::function<bool()>& legacyAdoptionPending);

  ModelUpdateScheduler& scheduler() { return scheduler_; }
  StreamLinker& linker() { return linker_; }

 private:
  StreamModelPassOutcome runPass(bool full);
  StreamModelPassOutcome runSteps(bool full);
  // A pass keeps none of its working memory: the writer's page cache is
  // emptied and the heap's freed memory goes back to the system, so the
  // idle application holds only what it shows.
  void releasePassMemory();
  void dropped(const std::string& step, const std::exception_ptr& error,
               StreamModelPassOutcome& outcome) const;

  OrluneDatabase& database_;
  DayRollupWriter& rollups_;
  const Logger* logger_;
  std::function<std::int64_t()> clock_;
  Calendar calendar_;
  // Both take the ownership the database's readers keep.
  PlanningHoldAttainmentDays holds_;
  // The rebuild of the whole model passes over days without blocks.
  PlanningHoldAttainmentDays rebuildHolds_;
  TaskGroupSchedulerStep taskGroups_;
  DerivedDayProfileRefresh profileDays_;
  ProfileStreamAttributionMerges attributions_;
  std::unique_ptr<RefusedEvidenceLog> refusedEvidence_;
  std::atomic<bool> stopping_{false};
  ModelUpdateScheduler scheduler_;
  StreamLinker linker_;
  // Passes over the whole history run behind what the pages read, as the
  // maintenance's utility priority asks.
  SerialExecutor executor_{"stream-model", SerialExecutor::ShutdownPolicy::DropPending,
                           BackgroundPriority::low};
};

}  // namespace orlune
