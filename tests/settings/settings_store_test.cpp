#include "settings/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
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

  std::unique_ptr<SettingsStore> makeStore() {
    return std::make_unique<SettingsStore>(db.queue(), hooks, main,
                                           SettingsStore::defaultSaveSchedule(db.queue(), context, [] {
                                             return *Calendar::inZone("Europe/Paris");
                                           }));
  }
};

TEST_F(SettingsStoreTest, CreationLoadsAndFailsWithTheRead) {
  db.put(Key::idleMinutes, "9");
  EXPECT_EQ(makeStore()->settings().idleMinutes, 9);
  db.queue().failStatementAfter(1, SQLITE_IOERR);
  EXPECT_THROW(makeStore(), SqlError);
  db.queue().clearInjectedFailure();
}

TEST_F(SettingsStoreTest, ObservationRerunsAfterMetaCommitsAndDeliversChangesOnce) {
  auto store = makeStore();
  int notified = 0;
  store->addObserver([&] { ++notified; });
  store->startObserving();
  store->startObserving();  // once only
  EXPECT_EQ(fetches, 1);
  main.runPending();
  EXPECT_EQ(notified, 0);  // the first result equals the loaded settings

  db.meta().write(Key::idleMinutes, "10");
  EXPECT_EQ(fetches, 2);
  EXPECT_EQ(store->settings().idleMinutes, 5);  // delivered on the main thread only
  EXPECT_EQ(main.runPending(), 1u);
  EXPECT_EQ(store->settings().idleMinutes, 10);
  EXPECT_EQ(notified, 1);

  // A commit to meta that leaves the settings equal re-runs the fetch and
  // delivers nothing.
  db.meta().write(Key::idleMinutes, "10");
  db.meta().write(Key::recapNotifiedDay, "2024-03-01");
  EXPECT_EQ(fetches, 4);
  EXPECT_EQ(main.runPending(), 0u);
  EXPECT_EQ(notified, 1);

  // A commit to another table does not re-run it.
  db.queue().write(
      [](Connection& c) { c.run("UPDATE craft_evidence_state SET revision = revision + 1 WHERE id = 1"); });
  EXPECT_EQ(fetches, 4);

  // A rolled-back meta write is not seen.
  EXPECT_THROW(db.queue().write([](Connection& c) {
    MetaStore::setValue(Key::idleMinutes, std::string("20"), c);
    throw std::runtime_error("abandon");
  }),
               std::runtime_error);
  EXPECT_EQ(fetches, 4);

  db.meta().write(Key::notifyRecap, "0");
  main.runPending();
  EXPECT_FALSE(store->settings().notifyRecap);
  EXPECT_EQ(notified, 2);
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
