#include "settings/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "base/main_executor.h"
#include "base/manual_clock.h"
#include "database/sql/sql_error.h"
#include "settings_test_database.h"

namespace orlune {
namespace {

using testing::SettingsTestDatabase;
using Key = MetaKey;

class SettingsStoreTest : public ::testing::Test {
 protected:
  SettingsTestDatabase db;
  ManualMainExecutor main;
  ManualClock clock{1'720'000'000'000};
  std::atomic<int> fetches{0};
  StoreObservationHooks hooks{[this](StoreQuery query) {
    EXPECT_EQ(query, StoreQuery::settings);
    ++fetches;
  }};
  WorkingScheduleSaveContext context{&clock, [](std::int64_t, const Calendar&, bool, Connection&) {}};

  std::unique_ptr<SettingsStore> makeStore(ReadConnectionPool* readers = nullptr) {
    return std::make_unique<SettingsStore>(
        db.queue(), hooks, main,
        SettingsStore::defaultSaveSchedule(db.queue(), context,
                                           [] { return *Calendar::inZone("Europe/Paris"); }),
        nullptr, readers);
  }
};

// The main thread never waits on the database for the settings: creating the
// store reads nothing, and the first fetch lands through the main executor.
TEST_F(SettingsStoreTest, CreationReadsNothingAndTheFirstFetchLandsThroughTheMainExecutor) {
  db.put(Key::idleMinutes, "9");
  auto store = makeStore();
  EXPECT_EQ(fetches, 0);
  EXPECT_FALSE(store->hasLoaded());
  EXPECT_EQ(store->settings().idleMinutes, Settings::defaults().idleMinutes);
  int notified = 0;
  store->addObserver([&] { ++notified; });
  store->startObserving();
  EXPECT_FALSE(store->hasLoaded());
  EXPECT_EQ(main.runPending(), 1u);
  EXPECT_TRUE(store->hasLoaded());
  EXPECT_EQ(store->settings().idleMinutes, 9);
  EXPECT_EQ(notified, 1);

  // A failed first fetch leaves the defaults and the flag as they were.
  auto failing = makeStore();
  db.queue().failStatementAfter(1, SQLITE_IOERR);
  failing->startObserving();
  db.queue().clearInjectedFailure();
  main.runPending();
  EXPECT_FALSE(failing->hasLoaded());
}

TEST_F(SettingsStoreTest, ObservationRerunsAfterMetaCommitsAndDeliversChangesOnce) {
  auto store = makeStore();
  int notified = 0;
  store->startObserving();
  store->startObserving();  // once only
  EXPECT_EQ(fetches, 1);
  main.runPending();
  store->addObserver([&] { ++notified; });

  db.meta().write(Key::idleMinutes, "10");
  EXPECT_EQ(fetches, 2);
  EXPECT_EQ(store->settings().idleMinutes, 5);  // delivered on the main thread only
  EXPECT_EQ(main.runPending(), 1u);
  EXPECT_EQ(store->settings().idleMinutes, 10);
  EXPECT_EQ(notified, 1);

  // A commit of a settings row that leaves the settings equal re-runs the
  // fetch and delivers nothing; a marker beside them (the capture's
  // heartbeat) runs nothing.
  db.meta().write(Key::idleMinutes, "10");
  db.meta().write(Key::captureHeartbeat, "1720000000000");
  EXPECT_EQ(fetches, 3);
  EXPECT_EQ(main.runPending(), 0u);
  EXPECT_EQ(notified, 1);

  // A commit to another table does not re-run it.
  db.queue().write(
      [](Connection& c) { c.run("UPDATE craft_evidence_state SET revision = revision + 1 WHERE id = 1"); });
  EXPECT_EQ(fetches, 3);

  // A rolled-back meta write is not seen.
  EXPECT_THROW(db.queue().write([](Connection& c) {
    MetaStore::setValue(Key::idleMinutes, std::string("20"), c);
    throw std::runtime_error("abandon");
  }),
               std::runtime_error);
  EXPECT_EQ(fetches, 3);

  db.meta().write(Key::notifyRecap, "0");
  main.runPending();
  EXPECT_FALSE(store->settings().notifyRecap);
  EXPECT_EQ(notified, 2);

  // Stopped (the window went): nothing follows; started again it catches up.
  store->stopObserving();
  db.meta().write(Key::notifyRecap, "1");
  EXPECT_EQ(fetches, 4);
  store->startObserving();
  EXPECT_EQ(fetches, 5);
  main.runPending();
  EXPECT_TRUE(store->settings().notifyRecap);
}

TEST_F(SettingsStoreTest, CommitOnAnotherThreadIsDeliveredOnTheMainExecutor) {
  auto store = makeStore();
  store->startObserving();
  main.runPending();
  std::thread writer([&] { db.meta().write(Key::mergeSeconds, "45"); });
  writer.join();
  EXPECT_EQ(main.runPending(), 1u);
  EXPECT_EQ(store->settings().mergeSeconds, 45);
}

// With read connections a fetch never waits for a write in progress on the
// writer's queue (a launch's long repair, say): it reads the last commit, and
// the write's own commit is fetched once it lands.
TEST_F(SettingsStoreTest, FetchesThroughReadConnectionsDoNotWaitBehindAWriteInProgress) {
  db.put(Key::idleMinutes, "9");
  auto store = makeStore(&db.readers());
  std::promise<void> writing;
  std::promise<void> release;
  std::thread writer([&] {
    db.queue().write([&](Connection& c) {
      MetaStore::setValue(Key::idleMinutes, std::string("12"), c);
      writing.set_value();
      release.get_future().wait();
    });
  });
  writing.get_future().wait();
  // The first fetch runs on the caller's thread here: it returns while the
  // write still holds the queue.
  auto started = std::async(std::launch::async, [&] { store->startObserving(); });
  if (started.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    release.set_value();
    writer.join();
    FAIL() << "the fetch waited for the write";
  }
  started.get();
  EXPECT_EQ(main.runPending(), 1u);
  EXPECT_TRUE(store->hasLoaded());
  EXPECT_EQ(store->settings().idleMinutes, 9);

  release.set_value();
  writer.join();
  EXPECT_EQ(main.runPending(), 1u);
  EXPECT_EQ(store->settings().idleMinutes, 12);
  EXPECT_EQ(fetches, 2);
}

TEST_F(SettingsStoreTest, SetSettingsNotifiesOnlyOnChange) {
  auto store = makeStore();
  int notified = 0;
  store->addObserver([&] { ++notified; });
  store->setSettings(Settings::defaults());
  EXPECT_EQ(notified, 0);
  Settings changed = Settings::defaults();
  changed.mergeSeconds = 40;
  store->setSettings(changed);
  EXPECT_EQ(notified, 1);
}

TEST_F(SettingsStoreTest, ReleasedStoreIgnoresLaterCommitsAndPendingDeliveries) {
  auto store = makeStore();
  store->startObserving();
  main.runPending();
  db.meta().write(Key::idleMinutes, "11");
  store.reset();
  EXPECT_NO_FATAL_FAILURE(main.runPending());
  const int before = fetches;
  db.meta().write(Key::idleMinutes, "12");
  EXPECT_EQ(fetches, before);
  EXPECT_EQ(main.runPending(), 0u);
}

TEST_F(SettingsStoreTest, UpdateScheduleNotifiesOnSuccessAndKeepsSettingsOnFailure) {
  auto store = makeStore();
  int notified = 0;
  store->addObserver([&] { ++notified; });

  EXPECT_THROW(store->updateSchedule(WorkingSchedule::defaultSchedule(), std::nullopt),
               WorkingScheduleStoreFailure);
  EXPECT_EQ(store->settings(), Settings::defaults());
  EXPECT_EQ(notified, 0);

  const auto state = store->updateSchedule(WorkingSchedule::defaultSchedule(),
                                           store->settings().workingSchedule.evidenceCompatibleRevision);
  EXPECT_EQ(state.evidenceCompatibleRevision, 1);
  EXPECT_EQ(store->settings().workingSchedule, state);
  EXPECT_EQ(notified, 1);  // notified although the hours did not change
  EXPECT_EQ(db.raw(Key::workingSchedule).has_value(), true);
}

}  // namespace
}  // namespace orlune
