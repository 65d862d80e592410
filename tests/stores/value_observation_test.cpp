#include "stores/value_observation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "base/serial_executor.h"
#include "database/meta_table.h"
#include "store_test_support.h"

namespace orlune {
namespace {

using testing::StoreTestRig;

void insertObservedBlock(Connection& c, std::int64_t start, const std::string& day) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
      "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?)",
      start, start + 1000, day);
}

// Observes a count and records every value and fetch.
struct CountingObservation {
  std::atomic<int> fetches{0};
  std::atomic<bool> failing{false};
  std::vector<std::int64_t> values;
  int errors = 0;
  std::mutex threadsMutex;
  std::set<std::thread::id> fetchThreads;
  ObservationHandle handle;

  void start(StoreTestRig& rig, std::string sql) { start(rig.context(), std::move(sql)); }
  void start(const ValueObservationContext& context, std::string sql) {
    handle = observeValue<std::int64_t>(
        context, "count",
        [this, sql](Connection& db) {
          ++fetches;
          {
            std::lock_guard lock(threadsMutex);
            fetchThreads.insert(std::this_thread::get_id());
          }
          if (failing.load()) throw std::runtime_error("disk went away");
          return db.queryInt64(sql).value_or(-1);
        },
        [this](std::int64_t value) { values.push_back(value); }, [this] { ++errors; });
  }
};

// The caller (the user interface's thread) never waits on the database:
// the first value is read on the fetch executor and arrives through the
// main executor after start has returned.
TEST(ValueObservation, FirstValueIsReadOffTheCallerAndArrivesThroughTheMainExecutor) {
  StoreTestRig rig;
  SerialExecutor fetchExecutor("observation fetches");
  ValueObservationContext context = rig.context();
  context.fetchExecutor = &fetchExecutor;
  CountingObservation observed;
  observed.start(context, "SELECT COUNT(*) FROM blocks");
  EXPECT_TRUE(observed.values.empty());
  fetchExecutor.submit([] {}).get();
  EXPECT_EQ(observed.fetches, 1);
  EXPECT_TRUE(observed.values.empty());
  EXPECT_EQ(rig.deliver(), 1u);
  EXPECT_EQ(observed.values, (std::vector<std::int64_t>{0}));
  std::lock_guard lock(observed.threadsMutex);
  EXPECT_FALSE(observed.fetchThreads.contains(std::this_thread::get_id()));
}

TEST(ValueObservation, OnlyWritesToTablesTheFetchReadRunItAgain) {
  StoreTestRig rig;
  CountingObservation observed;
  observed.start(rig, "SELECT COUNT(*) FROM blocks");
  rig.deliver();
  rig.write([](Connection& c) { c.run("INSERT INTO meta (key, value) VALUES ('unrelated', 'x')"); });
  EXPECT_EQ(observed.fetches, 1);
  rig.write([](Connection& c) { insertObservedBlock(c, 0, "2024-03-05"); });
  EXPECT_EQ(observed.fetches, 2);
  EXPECT_EQ(observed.values.size(), 1u);  // delivered on the main executor, not on the writer
  rig.deliver();
  EXPECT_EQ(observed.values, (std::vector<std::int64_t>{0, 1}));
}

// An explicit region decides alone: the fetch reads blocks and meta, but
// only commits to meta and pins run it again, also when nothing failed yet.
TEST(ValueObservation, AnExplicitRegionRunsTheFetchAfterItsTablesOnly) {
  StoreTestRig rig;
  std::atomic<int> fetches{0};
  std::vector<std::int64_t> values;
  auto handle = observeValueOfTables<std::int64_t>(
      rig.context(), "region", {"meta", "pins"},
      [&](Connection& db) {
        ++fetches;
        return db.queryInt64("SELECT COUNT(*) FROM blocks").value_or(0) +
               db.queryInt64("SELECT COUNT(*) FROM meta WHERE key = 'counted'").value_or(0);
      },
      [&](std::int64_t value) { values.push_back(value); });
  rig.write([](Connection& c) { insertObservedBlock(c, 0, "2024-03-05"); });
  EXPECT_EQ(fetches, 1);
  rig.write([](Connection& c) { c.run("INSERT INTO meta (key, value) VALUES ('counted', 'x')"); });
  EXPECT_EQ(fetches, 2);
  rig.write([](Connection& c) {
    c.run("INSERT INTO pins (kind, payload, created_ts) VALUES ('rename', '{}', 0)");
  });
  EXPECT_EQ(fetches, 3);
  // A commit that changes no row of the region runs nothing.
  rig.write([](Connection& c) { c.run("DELETE FROM pins WHERE 0"); });
  EXPECT_EQ(fetches, 3);
  rig.deliver();
  EXPECT_EQ(values, (std::vector<std::int64_t>{0, 2}));  // the block is seen with the next region commit
}

// Of a keyed table in the region (`meta`) that the fetch reads by its keys,
// only writes of those keys run it again: not the heartbeat beside them.
TEST(ValueObservation, ARegionFollowsTheMetaKeysItsFetchReads) {
  StoreTestRig rig;
  std::atomic<int> fetches{0};
  auto handle = observeValueOfTables<std::optional<std::string>>(
      rig.context(), "region", {"meta"},
      [&](Connection& db) {
        ++fetches;
        return readMetaValue(db, "appearanceTheme");
      },
      [](std::optional<std::string>) {});
  rig.deliver();
  rig.write([](Connection& c) { upsertMetaValue(c, "captureHeartbeat", "1"); });
  EXPECT_EQ(fetches, 1);
  rig.write([](Connection& c) { upsertMetaValue(c, "appearanceTheme", "dark"); });
  EXPECT_EQ(fetches, 2);
  // A write of `meta` by other means may be of any key.
  rig.write([](Connection& c) { c.run("UPDATE meta SET value = 'light' WHERE key = 'appearanceTheme'"); });
  EXPECT_EQ(fetches, 3);
}

TEST(ValueObservation, WithoutRowidTablesAreObservedToo) {
  StoreTestRig rig;
  CountingObservation observed;
  observed.start(rig, "SELECT COUNT(*) FROM you_profile_attributions");
  rig.write([](Connection& c) {
    c.run(
        "INSERT INTO you_profile_attributions (day, family, arm, case_role, case_key, identity_key, "
        "display_name, contribution_count, contribution_ms) VALUES ('2024-03-05', 'f', 'a', 'r', 1, 'k', "
        "'K', 1, "
        "10)");
  });
  rig.deliver();
  EXPECT_EQ(observed.values, (std::vector<std::int64_t>{0, 1}));
}

TEST(ValueObservation, EqualValueRunsTheFetchButAnnouncesNothing) {
  StoreTestRig rig;
  rig.write([](Connection& c) { insertObservedBlock(c, 0, "2024-03-05"); });
  CountingObservation observed;
  observed.start(rig, "SELECT COUNT(*) FROM blocks");
  rig.deliver();
  rig.write([](Connection& c) { c.run("UPDATE blocks SET window_title = 'changed'"); });
  EXPECT_EQ(observed.fetches, 2);
  EXPECT_EQ(rig.deliver(), 0u);
  EXPECT_EQ(observed.values, (std::vector<std::int64_t>{1}));
}

TEST(ValueObservation, CancelledOrReleasedObservationDeliversNothingMore) {
  for (const bool release : {false, true}) {
    StoreTestRig rig;
    CountingObservation observed;
    observed.start(rig, "SELECT COUNT(*) FROM blocks");
    rig.deliver();
    rig.write([](Connection& c) { insertObservedBlock(c, 0, "2024-03-05"); });  // posted, not yet applied
    if (release) {
      observed.handle = ObservationHandle();
    } else {
      observed.handle.cancel();
    }
    EXPECT_FALSE(observed.handle);
    rig.deliver();
    rig.write([](Connection& c) { insertObservedBlock(c, 5000, "2024-03-05"); });
    rig.deliver();
    EXPECT_EQ(observed.fetches, 2);
    EXPECT_EQ(observed.values, (std::vector<std::int64_t>{0}));
  }
}

TEST(ValueObservation, FailedReadIsLoggedAndRetriedWithBackOff) {
  StoreTestRig rig;
  CountingObservation observed;
  observed.start(rig, "SELECT COUNT(*) FROM blocks");
  observed.failing = true;
  rig.write([](Connection& c) { insertObservedBlock(c, 0, "2024-03-05"); });
  rig.deliver();
  EXPECT_EQ(observed.errors, 1);
  EXPECT_EQ(observed.values, (std::vector<std::int64_t>{0}));  // the last value stays
  ASSERT_EQ(rig.log->records().size(), 1u);
  EXPECT_EQ(rig.log->records()[0].level, LogLevel::Error);
  ASSERT_EQ(rig.retryTimer.pending.size(), 1u);
  EXPECT_EQ(rig.retryTimer.delays[0], std::chrono::milliseconds(1000));

  // Still failing: the next try waits twice as long.
  rig.retryTimer.fire();
  ASSERT_EQ(rig.retryTimer.delays.size(), 2u);
  EXPECT_EQ(rig.retryTimer.delays[1], std::chrono::milliseconds(2000));

  // Recovered: the retry delivers the current value without any new commit.
  observed.failing = false;
  rig.retryTimer.fire();
  rig.deliver();
  EXPECT_EQ(observed.values, (std::vector<std::int64_t>{0, 1}));
  EXPECT_TRUE(rig.retryTimer.pending.empty());
}

TEST(ValueObservation, AValueReadAfterAFailureIsDeliveredEvenWhenUnchanged) {
  StoreTestRig rig;
  CountingObservation observed;
  observed.start(rig, "SELECT COUNT(*) FROM blocks");
  rig.write([](Connection& c) { insertObservedBlock(c, 0, "2024-03-05"); });
  rig.deliver();
  observed.failing = true;
  rig.write([](Connection& c) { c.run("UPDATE blocks SET app_name = 'Writer'"); });
  rig.deliver();
  ASSERT_EQ(observed.errors, 1);
  // The count did not change, yet the caller that showed the failure hears
  // the value again; after that, equal values are held back as before.
  observed.failing = false;
  rig.retryTimer.fire();
  rig.deliver();
  EXPECT_EQ(observed.values, (std::vector<std::int64_t>{0, 1, 1}));
  rig.write([](Connection& c) { c.run("UPDATE blocks SET app_name = 'Editor'"); });
  rig.deliver();
  EXPECT_EQ(observed.values, (std::vector<std::int64_t>{0, 1, 1}));
}

TEST(ValueObservation, FailedFirstReadReportsAtOnceAndAnyCommitTriesAgain) {
  StoreTestRig rig;
  CountingObservation observed;
  observed.failing = true;
  observed.start(rig, "SELECT COUNT(*) FROM blocks");
  rig.deliver();
  EXPECT_EQ(observed.errors, 1);
  EXPECT_TRUE(observed.values.empty());
  observed.failing = false;
  // The tables are not known yet: even a write elsewhere runs the fetch.
  rig.write([](Connection& c) { c.run("INSERT INTO meta (key, value) VALUES ('unrelated', 'x')"); });
  rig.deliver();
  EXPECT_EQ(observed.values, (std::vector<std::int64_t>{0}));
}

TEST(ValueObservation, ValuesFromConcurrentWritersArriveInCommitOrder) {
  StoreTestRig rig;
  CountingObservation observed;
  observed.start(rig, "SELECT COUNT(*) FROM blocks");
  auto writeMany = [&](std::int64_t offset) {
    for (int i = 0; i < 40; ++i) {
      rig.write([&](Connection& c) { insertObservedBlock(c, offset + i * 2000, "2024-03-05"); });
    }
  };
  std::thread first(writeMany, 0);
  std::thread second(writeMany, 1'000'000);
  first.join();
  second.join();
  rig.deliver();
  ASSERT_FALSE(observed.values.empty());
  EXPECT_TRUE(std::is_sorted(observed.values.begin(), observed.values.end()));
  EXPECT_EQ(std::adjacent_find(observed.values.begin(), observed.values.end()), observed.values.end());
  EXPECT_EQ(observed.values.back(), 80);
}

TEST(ValueObservation, FetchesAfterCommitsRunOnTheFetchExecutorAndCoalesce) {
  StoreTestRig rig;
  SerialExecutor fetchExecutor("observation fetches");
  ValueObservationContext context = rig.context();
  context.fetchExecutor = &fetchExecutor;
  CountingObservation observed;
  observed.start(context, "SELECT COUNT(*) FROM blocks");
  for (int i = 0; i < 30; ++i)
    rig.write([&](Connection& c) { insertObservedBlock(c, i * 2000, "2024-03-05"); });
  fetchExecutor.submit([] {}).get();
  rig.deliver();
  EXPECT_EQ(observed.values.back(), 30);
  EXPECT_TRUE(std::is_sorted(observed.values.begin(), observed.values.end()));
  EXPECT_LE(observed.fetches, 31);
  std::lock_guard lock(observed.threadsMutex);
  EXPECT_EQ(observed.fetchThreads.size(), 1u);  // every fetch, the first among them
  EXPECT_FALSE(observed.fetchThreads.contains(std::this_thread::get_id()));
}

TEST(ValueObservation, RetryDelayDoublesUpToAMinute) {
  EXPECT_EQ(observationRetryDelay(1), std::chrono::milliseconds(1000));
  EXPECT_EQ(observationRetryDelay(3), std::chrono::milliseconds(4000));
  EXPECT_EQ(observationRetryDelay(7), std::chrono::milliseconds(60000));
  EXPECT_EQ(observationRetryDelay(1000), std::chrono::milliseconds(60000));
}

TEST(ValueObservation, ThreadTimerRunsAfterTheDelay) {
  ThreadObservationRetryTimer timer;
  std::promise<void> ran;
  timer.after(std::chrono::milliseconds(5), [&] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

}  // namespace
}  // namespace orlune
