#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "capture/recording/accessibility_permission.h"
#include "capture/recording/screen_lock_notifications.h"
#include "database/records/unobserved_cause.h"
#include "model/day/day_coverage.h"
#include "settings/meta_key.h"

namespace orlune {

class MainExecutor;
class MetaStore;

// Decides whether the capture engine runs, from the user's consent, the
// accessibility permission, a pause the user asked for and a locked screen;
// it never starts the engine before the excluded applications are known.
// Starts and stops the engine strictly in the order asked, persists consent
// and the user pause, and publishes the one recording state every surface
// shows, with the coverage hand-over the day views wait on. Main thread only.
class RecordingController {
 public:
  enum class State : std::uint8_t {
    needsConsent,
    checkingPermission,
    needsPermission,
    awaitingPermission,
    recording,
    paused
  };

  struct Dependencies {
    AccessibilityPermission* permission = nullptr;
    MetaStore* metaStore = nullptr;
    MainExecutor* main = nullptr;
    ScreenLockNotifications* screenLock = nullptr;  // none: no lock pauses
    // Runs start and stop operations off the main thread, one at a time, in
    // the order given.
    std::function<void(std::function<void()>)> runWatcherOperation;
    // Starts the engine; the end of the gap it recorded, or none (also when
    // it already ran). Called by runWatcherOperation's jobs.
    std::function<std::optional<std::int64_t>()> startWatcher;
    std::function<void(UnobservedCause)> stopWatcher;
  };

  explicit RecordingController(Dependencies dependencies);
  ~RecordingController();
  RecordingController(const RecordingController&) = delete;
  RecordingController& operator=(const RecordingController&) = delete;

  // Called after every change of state.
  std::function<void()> onStateChanged;
  // Told the excluded applications once they are read: at start, or, when
  // that read failed, at the next activation, permission refresh or switch
  // on (until then the engine does not start).
  std::function<void(const std::set<std::string>&)> onExclusionsChanged;

  void start();
  // What start reads of the stored state, read ahead on any thread.
  struct StoredState {
    bool consented = false;
    bool paused = false;
    // None when the list could not be read.
    std::optional<std::set<std::string>> excluded;
  };
  // Reads it as start does (an absent list is stored empty; a failed flag
  // read counts as off); never throws. No store: nothing consented, nothing
  // excluded.
  static StoredState readStoredState(MetaStore* meta);
  // Starts from the state read ahead instead of reading it here.
  void start(const StoredState& stored);
  void setRecordingOn();
  // The user turns recording off: consent is withdrawn and the engine stops.
  void setRecordingOff();
  void pause();
  void resume();
  void refreshAfterActivation();
  void refreshPermission();
  void reconcile();
  void screenDidLock();
  void screenDidUnlock();

  State state() const { return state_; }
  // Observers of `state`, besides onStateChanged (the pages that show it);
  // told on the main thread after each change.
  using StateObserverId = std::uint64_t;
  StateObserverId addStateObserver(std::function<void()> observer);
  void removeStateObserver(StateObserverId id);
  bool consented() const { return consented_; }
  bool userPaused() const { return userPaused_; }
  bool lockPaused() const { return lockPaused_; }
  const LiveCoverageReconciliation& coverageReconciliation() const { return coverage_; }
  std::int64_t watcherStartGeneration() const { return startGeneration_; }
  // Start and stop operations queued and not finished yet.
  std::size_t watcherOperationsInFlight() const { return operationsInFlight_; }

 private:
  void applyState(State state);
  void queueWatcherStart();
  void queueWatcherStop(UnobservedCause cause);
  void confirmPermissionIfNeeded();
  void setCoverage(LiveCoverageReconciliation coverage);
  // Reads the stored exclusions (an absent list is stored empty) and hands
  // them on; false when the read failed, changing nothing.
  bool readExclusions();
  // Takes exclusions read (none: the read failed, nothing changes).
  bool takeExclusions(const std::optional<std::set<std::string>>& excluded);
  void writeFlag(MetaKey key, bool value);

  Dependencies deps_;
  State state_ = State::needsConsent;
  std::vector<std::pair<StateObserverId, std::function<void()>>> stateObservers_;
  StateObserverId nextStateObserver_ = 1;
  LiveCoverageReconciliation coverage_ = LiveCoverageReconciliation::ready();
  std::int64_t startGeneration_ = 0;
  std::size_t operationsInFlight_ = 0;
  bool consented_ = false;
  bool userPaused_ = false;
  bool lockPaused_ = false;
  bool exclusionsKnown_ = false;
  std::unique_ptr<ScreenLockRegistration> lockRegistration_;
  std::shared_ptr<RecordingController*> self_;
};

std::string_view rawValue(RecordingController::State state);

}  // namespace orlune
