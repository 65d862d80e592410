#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/main_executor.h"
#include "database/sql/database_queue.h"
#include "settings/settings.h"
#include "settings/store_observation_hooks.h"

namespace orlune {

class Calendar;
class ReadConnectionPool;
class SerialExecutor;

// The observable settings the user interface shows and changes. Lives on the
// main thread, which never waits on the database for it: until the first
// fetch lands it holds the defaults and hasLoaded() is false. From
// startObserving() to stopObserving() it follows every committed change of
// the `meta` rows it reads, whoever made it; releasing the store ends the
// observation.
class SettingsStore {
 public:
  // Saves a schedule and returns the saved state; throws on failure. It may
  // run on any thread; the store waits for it.
  using SaveSchedule = std::function<WorkingScheduleState(const WorkingSchedule& schedule,
                                                          std::optional<std::int64_t> expectedRevision)>;
  using ObserverId = std::uint64_t;

  // The store's own saver: `saveWorkingSchedule` in one database write with
  // the calendar current at the time of the save.
  static SaveSchedule defaultSaveSchedule(DatabaseQueue& database, WorkingScheduleSaveContext context,
                                          std::function<Calendar()> currentCalendar);

  // Reads nothing yet. `fetches`: where the observation's fetches run (the
  // first among them); without one, on the caller's thread for the first
  // and the committing thread for the others. `readers`: where they read,
  // so that a fetch never waits behind the writes on `database`'s queue
  // (nor holds up what runs after it on `fetches`); without, through that
  // queue.
  SettingsStore(DatabaseQueue& database, StoreObservationHooks hooks, MainExecutor& mainExecutor,
                SaveSchedule saveSchedule, SerialExecutor* fetches = nullptr,
                ReadConnectionPool* readers = nullptr);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const Settings& settings() const;
  // Whether settings() holds what is stored (the first fetch has landed;
  // its landing notifies).
  bool hasLoaded() const;
  // An equal value is stored without notifying; a different one notifies.
  void setSettings(Settings value);

  // Observers run on the main thread after each observable change.
  ObserverId addObserver(std::function<void()> observer);
  void removeObserver(ObserverId id);

  // Starts the observation once: one fetch now and one after each commit
  // that wrote a `meta` row the fetch reads (not the markers beside them);
  // each fetch reports StoreQuery::settings to the hooks; a result equal to
  // the previous fetch is not delivered; results reach the store on the
  // main thread while it observes. Failures of a fetch are ignored.
  void startObserving();
  // Ends the observation (the window went); the settings stay, and the next
  // start reads them again.
  void stopObserving();
  bool isObserving() const { return observation_ != nullptr; }

  // Saves the schedule through the saver; on success replaces
  // settings().workingSchedule and notifies (even when unchanged) and returns
  // the state. A failure is thrown and the settings stay as they were.
  WorkingScheduleState updateSchedule(const WorkingSchedule& schedule,
                                      std::optional<std::int64_t> expectedRevision);
  // The same without waiting on the main thread: `runOffMain` runs the
  // saver elsewhere; back on the main thread a success replaces
  // settings().workingSchedule (notifying) and calls done(true), a failure
  // changes nothing and calls done(false). Nothing is told once the store
  // is gone.
  void updateScheduleOffMain(const WorkingSchedule& schedule, std::optional<std::int64_t> expectedRevision,
                             const std::function<void(std::function<void()>)>& runOffMain,
                             std::function<void(bool saved)> done);

 private:
  struct Core;
  struct Observation;
  DatabaseQueue& database_;
  StoreObservationHooks hooks_;
  MainExecutor& mainExecutor_;
  SaveSchedule saveSchedule_;
  SerialExecutor* fetches_;
  ReadConnectionPool* readers_;
  std::shared_ptr<Core> core_;
  std::shared_ptr<Observation> observation_;
  DatabaseQueue::Subscription commits_;
};

}  // namespace orlune
