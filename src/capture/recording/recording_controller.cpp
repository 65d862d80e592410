#include "capture/recording/recording_controller.h"

#include <exception>
#include <utility>

#include "base/main_executor.h"
#include "settings/meta_store.h"

namespace orlune {

std::string_view rawValue(RecordingController::State state) {
  switch (state) {
    case RecordingController::State::needsConsent:
      return "needsConsent";
    case RecordingController::State::checkingPermission:
      return "checkingPermission";
    case RecordingController::State::needsPermission:
      return "needsPermission";
    case RecordingController::State::awaitingPermission:
      return "awaitingPermission";
    case RecordingController::State::recording:
      return "recording";
    case RecordingController::State::paused:
      return "paused";
  }
  return {};
}

namespace {

RecordingController::State recordingStateForPermission(AccessibilityPermission::State permission) {
  switch (permission) {
    case AccessibilityPermission::State::checking:
      return RecordingController::State::checkingPermission;
    case AccessibilityPermission::State::requested:
      return RecordingController::State::awaitingPermission;
    case AccessibilityPermission::State::notDetermined:
    case AccessibilityPermission::State::denied:
    case AccessibilityPermission::State::granted:
      break;
  }
  return RecordingController::State::needsPermission;
}

}  // namespace

RecordingController::RecordingController(Dependencies dependencies)
    : deps_(std::move(dependencies)), self_(std::make_shared<RecordingController*>(this)) {}

RecordingController::~RecordingController() { *self_ = nullptr; }

void RecordingController::applyState(State state) {
  if (state_ == state) return;
  state_ = state;
  if (onStateChanged) onStateChanged();
  const auto observers = stateObservers_;
  for (const auto& entry : observers) entry.second();
}

RecordingController::StateObserverId RecordingController::addStateObserver(std::function<void()> observer) {
  const StateObserverId id = nextStateObserver_++;
  stateObservers_.emplace_back(id, std::move(observer));
  return id;
}

void RecordingController::removeStateObserver(StateObserverId id) {
  std::erase_if(stateObservers_, [id](const auto& entry) { return entry.first == id; });
}

void RecordingController::writeFlag(MetaKey key, bool value) {
  // A failed write leaves the flag changed in memory; the operation goes on.
  try {
    if (deps_.metaStore) deps_.metaStore->write(key, std::string(value ? "1" : "0"));
  } catch (const std::exception&) {
  }
}

void RecordingController::setCoverage(LiveCoverageReconciliation coverage) { coverage_ = coverage; }

void RecordingController::queueWatcherStart() {
  const std::int64_t generation = ++startGeneration_;
  if (!(coverage_ == LiveCoverageReconciliation::starting()))
    setCoverage(LiveCoverageReconciliation::starting());
  ++operationsInFlight_;
  std::weak_ptr<RecordingController*> weak = self_;
  deps_.runWatcherOperation([weak, generation, start = deps_.startWatcher, main = deps_.main] {
    std::optional<std::int64_t> through;
    if (start) through = start();
    main->post([weak, generation, through] {
      auto self = weak.lock();
      if (!self || !*self) return;
      RecordingController& controller = **self;
      --controller.operationsInFlight_;
      // A start overtaken by a later start or a lock leaves coverage alone.
      if (controller.startGeneration_ != generation) return;
      controller.setCoverage(through ? LiveCoverageReconciliation::awaitingUnobserved(*through)
                                     : LiveCoverageReconciliation::ready());
    });
  });
}

void RecordingController::queueWatcherStop(UnobservedCause cause) {
  ++operationsInFlight_;
  std::weak_ptr<RecordingController*> weak = self_;
  deps_.runWatcherOperation([weak, cause, stop = deps_.stopWatcher, main = deps_.main] {
    if (stop) stop(cause);
    main->post([weak] {
      if (auto self = weak.lock(); self && *self) --(*self)->operationsInFlight_;
    });
  });
}

void RecordingController::reconcile() {
  if (!consented_) {
    // Without consent nothing is recorded: an engine started earlier stops.
    if (state_ == State::recording && !lockPaused_) queueWatcherStop(UnobservedCause::pause);
    applyState(State::needsConsent);
    return;
  }
  if (deps_.permission->state() != AccessibilityPermission::State::granted) {
    applyState(recordingStateForPermission(deps_.permission->state()));
    return;
  }
  if (userPaused_) {
    queueWatcherStop(UnobservedCause::pause);
    applyState(State::paused);
    return;
  }
  if (lockPaused_) return;
  if (state_ == State::recording) return;
  if (!exclusionsKnown_) {
    applyState(State::checkingPermission);
    return;
  }
  queueWatcherStart();
  applyState(State::recording);
}

namespace {

bool readStoredFlag(MetaStore* meta, MetaKey key) {
  try {
    return meta && meta->flag(key);
  } catch (const std::exception&) {
    return false;
  }
}

// The stored exclusions (an absent list is stored empty); none when the
// read failed, which changes nothing.
std::optional<std::set<std::string>> readStoredExclusions(MetaStore* meta) {
  std::set<std::string> excluded;
  try {
    if (meta) {
      if (auto stored = meta->excludedBundleIDs()) {
        excluded = std::move(*stored);
      } else {
        try {
          meta->setExcludedBundleIDs({});
        } catch (const std::exception&) {
        }
      }
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return excluded;
}

}  // namespace

bool RecordingController::readExclusions() {
  // A read that fails leaves both the stored list and the engine alone: the
  // engine is not started without knowing what it must not record, and the
  // next reconcile (an activation, a permission change) reads again.
  return takeExclusions(readStoredExclusions(deps_.metaStore));
}

bool RecordingController::takeExclusions(const std::optional<std::set<std::string>>& excluded) {
  if (!excluded) return false;
  exclusionsKnown_ = true;
  if (onExclusionsChanged) onExclusionsChanged(*excluded);
  return true;
}

RecordingController::StoredState RecordingController::readStoredState(MetaStore* meta) {
  StoredState stored;
  stored.consented = readStoredFlag(meta, MetaKey::recordingConsented);
  stored.paused = readStoredFlag(meta, MetaKey::recordingPaused);
  stored.excluded = readStoredExclusions(meta);
  return stored;
}

void RecordingController::start() { start(readStoredState(deps_.metaStore)); }

void RecordingController::start(const StoredState& stored) {
  consented_ = stored.consented;
  userPaused_ = stored.paused;
  takeExclusions(stored.excluded);
  if (deps_.screenLock && !lockRegistration_) {
    std::weak_ptr<RecordingController*> weak = self_;
    lockRegistration_ = deps_.screenLock->observe(
        [weak] {
          if (auto self = weak.lock(); self && *self) (*self)->screenDidLock();
        },
        [weak] {
          if (auto self = weak.lock(); self && *self) (*self)->screenDidUnlock();
        });
  }
  confirmPermissionIfNeeded();
  reconcile();
}

void RecordingController::confirmPermissionIfNeeded() {
  if (!consented_ || deps_.permission->state() == AccessibilityPermission::State::granted) return;
  deps_.permission->refresh();
  if (deps_.permission->state() == AccessibilityPermission::State::granted) return;
  std::weak_ptr<RecordingController*> weak = self_;
  deps_.permission->confirm([weak] {
    if (auto self = weak.lock(); self && *self) (*self)->reconcile();
  });
}

void RecordingController::setRecordingOn() {
  consented_ = true;
  writeFlag(MetaKey::recordingConsented, true);
  userPaused_ = false;
  writeFlag(MetaKey::recordingPaused, false);
  const AccessibilityPermission::State answer = deps_.permission->request();
  if (answer != AccessibilityPermission::State::granted) {
    applyState(recordingStateForPermission(answer));
    return;
  }
  if (lockPaused_) return;
  if (state_ == State::recording) return;
  if (!exclusionsKnown_) {
    applyState(State::checkingPermission);
    return;
  }
  queueWatcherStart();
  applyState(State::recording);
}

void RecordingController::setRecordingOff() {
  consented_ = false;
  writeFlag(MetaKey::recordingConsented, false);
  reconcile();
}

void RecordingController::pause() {
  userPaused_ = true;
  writeFlag(MetaKey::recordingPaused, true);
  queueWatcherStop(UnobservedCause::pause);
  applyState(State::paused);
}

void RecordingController::resume() {
  userPaused_ = false;
  writeFlag(MetaKey::recordingPaused, false);
  if (lockPaused_) {
    screenDidUnlock();
  } else {
    reconcile();
  }
}

void RecordingController::refreshAfterActivation() {
  if (!exclusionsKnown_) readExclusions();
  if (deps_.permission->trustedFastPath() &&
      deps_.permission->state() != AccessibilityPermission::State::granted) {
    deps_.permission->setState(AccessibilityPermission::State::granted);
  }
  if (lockPaused_) screenDidUnlock();
  confirmPermissionIfNeeded();
  reconcile();
}

void RecordingController::refreshPermission() {
  if (!exclusionsKnown_) readExclusions();
  if (deps_.permission->trustedFastPath() &&
      deps_.permission->state() != AccessibilityPermission::State::granted) {
    deps_.permission->setState(AccessibilityPermission::State::granted);
  }
  confirmPermissionIfNeeded();
  reconcile();
}

void RecordingController::screenDidLock() {
  if (state_ != State::recording || lockPaused_) return;
  lockPaused_ = true;
  ++startGeneration_;
  if (!(coverage_ == LiveCoverageReconciliation::starting()))
    setCoverage(LiveCoverageReconciliation::starting());
  queueWatcherStop(UnobservedCause::lock);
}

void RecordingController::screenDidUnlock() {
  if (!lockPaused_) return;
  lockPaused_ = false;
  if (state_ == State::recording && consented_ &&
      deps_.permission->state() == AccessibilityPermission::State::granted) {
    if (userPaused_) {
      reconcile();
    } else {
      queueWatcherStart();
    }
    return;
  }
  reconcile();
}

}  // namespace orlune
