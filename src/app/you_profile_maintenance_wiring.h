#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "base/serial_executor.h"
#include "profile/daily_facts/you_profile_maintenance.h"
#include "profile/daily_facts/you_profile_maintenance_derivation.h"
#include "settings/settings_store.h"

namespace orlune {

class Clock;
class DatabaseOpening;
class DatabaseQueue;
class Logger;

// The You-profile maintenance as the application runs it, off the UI thread
// on an executor of its own and writing through the database's one writer:
// at launch the time zone is checked (recording it, and rewriting the days it
// affects) and then the stale finished days are repaired; afterwards the
// zone is checked again whenever the host's zone differs from the one last
// checked. Failures are logged and the work is owed to the next launch or
// change.
class YouProfileMaintenanceWiring {
 public:
  // The build whose first-zone failures are counted.
  static const char* const kAppBuild;

  // Empty currentCalendar: the host's current calendar. The opening and the
  // clock must outlive the wiring.
  YouProfileMaintenanceWiring(DatabaseQueue& database, DatabaseOpening& opening, const Clock& clock,
                              const Logger* logger = nullptr, std::function<Calendar()> currentCalendar = {},
                              std::string appBuild = kAppBuild);
  ~YouProfileMaintenanceWiring();
  YouProfileMaintenanceWiring(const YouProfileMaintenanceWiring&) = delete;
  YouProfileMaintenanceWiring& operator=(const YouProfileMaintenanceWiring&) = delete;

  // Queues the launch tasks: the time-zone check, then `afterZoneCheck`
  // (the launch's rollup backfills), the repair and `afterRepair` (the claim
  // history's refresh), each whether the one before failed or not. The
  // future is ready when all have run.
  std::future<void> startLaunchTasks(std::function<void()> afterZoneCheck = {},
                                     std::function<void()> afterRepair = {});
  // Queues the repair of stale finished days, then `afterRepair`.
  std::future<void> startRepair(std::function<void()> afterRepair = {});
  // A working-schedule saver that saves on this maintenance's queue, so a
  // save never runs beside a repair; the caller waits for it.
  SettingsStore::SaveSchedule scheduleSaver(SettingsStore::SaveSchedule save);
  // Queues a time-zone check when the host's zone is not the one last
  // checked (cheap on the calling thread; call it on a timer or on a change
  // notice). The future is ready when it has run, or at once when nothing
  // changed.
  std::future<void> checkTimeZoneIfChanged();
  // Ends the running task before its next write, drops the queued ones and
  // joins.
  void stop();
  // Whether stop() was called: long steps run through the queue (the
  // launch's backfills) end at their next day when it was.
  bool stopping() const { return stopping_; }
  // Thrown by a step that ends because the maintenance stops.
  struct Stopping {};
  void throwIfStopping() const;

 private:
  void runTimeZoneCheck(const Calendar& zone);
  void runRepair();
  void runDiscarding(const std::function<void()>& step) const;

  std::function<Calendar()> currentCalendar_;
  const Logger* logger_;
  YouProfileMaintenanceDerivation days_;
  YouProfileMaintenance maintenance_;
  std::atomic<bool> stopping_{false};
  std::mutex zoneMutex_;
  std::optional<std::string> lastZone_;
  // The launch's repair of the finished days runs beside the window's first
  // reads: behind them, as the other passes over the history run.
  SerialExecutor executor_{"you-profile-maintenance", SerialExecutor::ShutdownPolicy::DropPending,
                           BackgroundPriority::low};
};

}  // namespace orlune
