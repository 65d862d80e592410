#include "capture/recording/recording_controller.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "capture/recording/recording_harness.h"
#include "settings/meta_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

using ControlState = RecordingController::State;
using ProbeState = AccessibilityPermission::State;
using testing::ManualBackground;
using testing::PermissionDesktop;
using testing::settleRecording;

// The controller over a real meta table, a scripted permission, and an
// engine that logs what it was asked, in order.
struct ControllerFixture {
  testing::MigratedTestDatabase db;
  MetaStore meta{db.queue()};
  ManualMainExecutor main;
  ManualBackground permissionJobs;
  ManualBackground watcherJobs;
  PermissionDesktop desktop;
  ManualScreenLockNotifications lock;
  std::unique_ptr<AccessibilityPermission> permission;
  std::unique_ptr<RecordingController> controller;
  std::vector<std::string> engine;
  std::optional<std::int64_t> gapEnd;
  int stateChanges = 0;
  std::optional<std::set<std::string>> exclusions;

  void build(bool trusted = true) {
    desktop.trusted = trusted;
    permission = std::make_unique<AccessibilityPermission>(desktop.dependencies(main, permissionJobs));
    RecordingController::Dependencies deps;
    deps.permission = permission.get();
    deps.metaStore = &meta;
    deps.main = &main;
    deps.screenLock = &lock;
    deps.runWatcherOperation = watcherJobs.runner();
    deps.startWatcher = [this] {
      engine.push_back("start");
      return gapEnd;
    };
    deps.stopWatcher = [this](UnobservedCause cause) {
      engine.push_back("stop " + std::string(rawValue(cause)));
    };
    controller = std::make_unique<RecordingController>(std::move(deps));
    controller->onStateChanged = [this] { ++stateChanges; };
    controller->onExclusionsChanged = [this](const std::set<std::string>& set) { exclusions = set; };
  }
  void consent() { meta.write(MetaKey::recordingConsented, std::string("1")); }
  void settle() {
    settleRecording(main, watcherJobs);
    settleRecording(main, permissionJobs);
    settleRecording(main, watcherJobs);
  }
};

TEST(RecordingController, StartWithConsentAndPermissionRecordsAndHandsOverTheGap) {
  ControllerFixture f;
  f.consent();
  f.gapEnd = 1'700'000'000'000;
  f.build();
  f.controller->start();
  EXPECT_EQ(f.controller->state(), ControlState::recording);
  EXPECT_EQ(f.controller->coverageReconciliation(), LiveCoverageReconciliation::starting());
  f.settle();
  EXPECT_EQ(f.engine, std::vector<std::string>{"start"});
  EXPECT_EQ(f.controller->coverageReconciliation(),
            LiveCoverageReconciliation::awaitingUnobserved(1'700'000'000'000));
  EXPECT_EQ(f.stateChanges, 1);
}

TEST(RecordingController, StartWithoutStoredExclusionsStoresAnEmptyList) {
  ControllerFixture f;
  f.build();
  EXPECT_FALSE(f.meta.excludedBundleIDs().has_value());
  f.controller->start();
  EXPECT_EQ(f.exclusions, std::set<std::string>{});
  EXPECT_EQ(f.meta.excludedBundleIDs(), std::set<std::string>{});
  EXPECT_EQ(f.controller->state(), ControlState::needsConsent);

  ControllerFixture g;
  g.meta.setExcludedBundleIDs({"org.keepassxc.keepassxc"});
  g.build();
  g.controller->start();
  EXPECT_EQ(g.exclusions, std::set<std::string>{"org.keepassxc.keepassxc"});
}

// A failed read of the exclusions neither records without them nor writes
// over the stored list; the next activation reads again and starts.
TEST(RecordingController, AFailedExclusionsReadNeverStartsTheEngineNorOverwritesTheList) {
  ControllerFixture f;
  f.consent();
  f.meta.setExcludedBundleIDs({"org.keepassxc.keepassxc"});
  f.build();
  // The two flags read; the exclusions' read fails.
  f.db.queue().failStatementAfter(3, SQLITE_IOERR);
  f.controller->start();
  f.settle();
  EXPECT_TRUE(f.engine.empty());
  EXPECT_FALSE(f.exclusions.has_value());
  EXPECT_EQ(f.controller->state(), ControlState::checkingPermission);
  f.db.queue().clearInjectedFailure();
  EXPECT_EQ(f.meta.excludedBundleIDs(), std::set<std::string>{"org.keepassxc.keepassxc"});

  f.controller->refreshAfterActivation();
  f.settle();
  EXPECT_EQ(f.exclusions, std::set<std::string>{"org.keepassxc.keepassxc"});
  EXPECT_EQ(f.engine, std::vector<std::string>{"start"});
  EXPECT_EQ(f.controller->state(), ControlState::recording);
}

// The stored state read ahead (away from the main thread) starts the
// controller as its own reads would, and a list that could not be read
// ahead keeps the engine stopped until the next activation reads it.
TEST(RecordingController, StartFromTheStateReadAheadActsAsItsOwnReads) {
  ControllerFixture f;
  f.consent();
  f.meta.setExcludedBundleIDs({"org.keepassxc.keepassxc"});
  f.build();
  const auto ahead = RecordingController::readStoredState(&f.meta);
  EXPECT_TRUE(ahead.consented);
  EXPECT_FALSE(ahead.paused);
  f.controller->start(ahead);
  f.settle();
  EXPECT_EQ(f.exclusions, std::set<std::string>{"org.keepassxc.keepassxc"});
  EXPECT_EQ(f.engine, std::vector<std::string>{"start"});
  EXPECT_EQ(f.controller->state(), ControlState::recording);

  ControllerFixture g;
  g.consent();
  g.build();
  RecordingController::StoredState unreadable;
  unreadable.consented = true;
  g.controller->start(unreadable);
  g.settle();
  EXPECT_TRUE(g.engine.empty());
  EXPECT_FALSE(g.exclusions.has_value());
  EXPECT_FALSE(g.meta.excludedBundleIDs().has_value());  // nothing written over
  g.controller->refreshAfterActivation();
  g.settle();
  EXPECT_EQ(g.exclusions, std::set<std::string>{});
  EXPECT_EQ(g.engine, std::vector<std::string>{"start"});

  // No store: nothing consented, nothing excluded.
  const auto none = RecordingController::readStoredState(nullptr);
  EXPECT_FALSE(none.consented);
  EXPECT_EQ(none.excluded, std::set<std::string>{});
}

TEST(RecordingController, LockPausesOnlyWhileRecordingAndOnce) {
  ControllerFixture f;
  f.consent();
  f.build();
  f.controller->start();
  f.settle();
  f.lock.lock();
  f.lock.lock();  // a second lock queues no second stop
  f.settle();
  EXPECT_EQ(f.engine, (std::vector<std::string>{"start", "stop lock"}));
  EXPECT_TRUE(f.controller->lockPaused());
  EXPECT_EQ(f.controller->state(), ControlState::recording);
  EXPECT_EQ(f.stateChanges, 1);
  f.lock.unlock();
  f.settle();
  EXPECT_EQ(f.engine, (std::vector<std::string>{"start", "stop lock", "start"}));
  EXPECT_FALSE(f.controller->lockPaused());

  // Paused: a lock is ignored and the matching unlock does nothing.
  f.controller->pause();
  f.settle();
  f.engine.clear();
  f.lock.lock();
  f.lock.unlock();
  f.settle();
  EXPECT_TRUE(f.engine.empty());
  EXPECT_EQ(f.controller->state(), ControlState::paused);
}

TEST(RecordingController, ResumeOrActivationWhileLockPausedRestarts) {
  for (bool byActivation : {false, true}) {
    ControllerFixture f;
    f.consent();
    f.build();
    f.controller->start();
    f.lock.lock();
    f.settle();
    if (byActivation) {
      f.controller->refreshAfterActivation();
    } else {
      f.controller->resume();
    }
    f.settle();
    EXPECT_EQ(f.engine, (std::vector<std::string>{"start", "stop lock", "start"})) << byActivation;
    EXPECT_FALSE(f.controller->lockPaused());
    EXPECT_EQ(f.controller->state(), ControlState::recording);
  }
}

TEST(RecordingController, UnlockAfterThePermissionWasLostDoesNotStart) {
  ControllerFixture f;
  f.consent();
  f.build();
  f.controller->start();
  f.lock.lock();
  f.settle();
  f.desktop.trusted = false;
  f.permission->setState(ProbeState::denied);
  f.lock.unlock();
  f.settle();
  EXPECT_EQ(f.controller->state(), ControlState::needsPermission);
  EXPECT_EQ(f.engine, (std::vector<std::string>{"start", "stop lock"}));
}

TEST(RecordingController, AStaleStartLeavesTheCoverageAlone) {
  ControllerFixture f;
  f.consent();
  f.gapEnd = 5'000;
  f.build();
  f.controller->start();   // start queued, not run yet
  f.lock.lock();           // overtakes it
  f.watcherJobs.runOne();  // the start finishes
  f.main.runPending();
  EXPECT_EQ(f.controller->coverageReconciliation(), LiveCoverageReconciliation::starting());
  f.settle();
  f.lock.unlock();
  f.settle();
  EXPECT_EQ(f.controller->coverageReconciliation(), LiveCoverageReconciliation::awaitingUnobserved(5'000));
}

TEST(RecordingController, PauseWhileAStartIsInFlightStopsAfterIt) {
  ControllerFixture f;
  f.consent();
  f.build();
  f.controller->start();
  f.controller->pause();
  EXPECT_EQ(f.controller->state(), ControlState::paused);
  EXPECT_EQ(f.controller->watcherOperationsInFlight(), 2u);
  f.settle();
  EXPECT_EQ(f.engine, (std::vector<std::string>{"start", "stop pause"}));
  EXPECT_EQ(f.meta.read(MetaKey::recordingPaused), "1");
  // Every reconcile while paused queues another stop.
  f.controller->reconcile();
  f.controller->reconcile();
  f.settle();
  EXPECT_EQ(f.engine, (std::vector<std::string>{"start", "stop pause", "stop pause", "stop pause"}));
  f.controller->resume();
  f.settle();
  EXPECT_EQ(f.engine.back(), "start");
  EXPECT_EQ(f.meta.read(MetaKey::recordingPaused), "0");
}

TEST(RecordingController, PauseWithoutConsentThenReconcileGoesBackToNeedsConsent) {
  ControllerFixture f;
  f.build();
  f.controller->start();
  f.controller->pause();
  EXPECT_EQ(f.controller->state(), ControlState::paused);
  f.controller->reconcile();
  EXPECT_EQ(f.controller->state(), ControlState::needsConsent);
}

TEST(RecordingController, WithdrawnConsentStopsTheEngine) {
  ControllerFixture f;
  f.consent();
  f.build();
  f.controller->start();
  f.settle();
  f.controller->setRecordingOff();
  f.settle();
  EXPECT_EQ(f.controller->state(), ControlState::needsConsent);
  EXPECT_EQ(f.engine, (std::vector<std::string>{"start", "stop pause"}));
  EXPECT_EQ(f.meta.read(MetaKey::recordingConsented), "0");
}

TEST(RecordingController, LosingThePermissionWhileRecordingChangesOnlyTheState) {
  ControllerFixture f;
  f.consent();
  f.build();
  f.controller->start();
  f.settle();
  f.desktop.trusted = false;
  f.permission->setState(ProbeState::checking);
  f.controller->reconcile();
  f.settle();
  EXPECT_EQ(f.controller->state(), ControlState::checkingPermission);
  EXPECT_EQ(f.engine, std::vector<std::string>{"start"});
}

TEST(RecordingController, SetRecordingOnAsksAndRecordsOnceTheProbesConfirm) {
  ControllerFixture f;
  f.build(false);
  f.controller->start();
  EXPECT_EQ(f.controller->state(), ControlState::needsConsent);
  f.desktop.probes = {std::nullopt, true};
  f.controller->setRecordingOn();
  EXPECT_EQ(f.controller->state(), ControlState::awaitingPermission);
  EXPECT_EQ(f.desktop.prompts, 1);
  EXPECT_EQ(f.meta.read(MetaKey::recordingConsented), "1");
  f.settle();
  EXPECT_EQ(f.permission->state(), ProbeState::granted);
  // The request's confirmation does not reconcile; the next trigger does.
  EXPECT_EQ(f.controller->state(), ControlState::awaitingPermission);
  f.controller->refreshPermission();
  f.settle();
  EXPECT_EQ(f.controller->state(), ControlState::recording);
  EXPECT_EQ(f.engine, std::vector<std::string>{"start"});
}

TEST(RecordingController, ConsentedLaunchWithoutTrustConfirmsThenReconciles) {
  ControllerFixture f;
  f.consent();
  f.build(false);
  f.desktop.probes = {false, std::nullopt, std::nullopt, std::nullopt};
  f.controller->start();
  EXPECT_EQ(f.controller->state(), ControlState::checkingPermission);
  f.settle();
  EXPECT_EQ(f.controller->state(), ControlState::needsPermission);
  EXPECT_TRUE(f.engine.empty());
}

TEST(RecordingController, ReleasingTheControllerEndsItsLockObservers) {
  ControllerFixture f;
  f.build();
  f.controller->start();
  EXPECT_EQ(f.lock.liveRegistrations(), 1u);
  f.controller.reset();
  EXPECT_EQ(f.lock.liveRegistrations(), 0u);
  f.lock.lock();
}

}  // namespace
}  // namespace orlune
