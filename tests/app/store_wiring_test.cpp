#include "app/store_wiring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/calendar.h"
#include "base/main_executor.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/read_connection_pool.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

LiveBlock storeWiringLiveBlock(std::int64_t start) {
  LiveBlock live;
  live.start = start;
  live.appName = "Editor";
  live.bundleID = "org.editor";
  live.category = "Development";
  live.activityType = "other";
  return live;
}

TEST(StoreWiring, LiveCaptureReachesBothStoresAndCommitsReachTheDayStore) {
  testing::MigratedTestDatabase database;
  ManualMainExecutor main;
  const std::unique_ptr<ReadConnectionPool> readers = ReadConnectionPool::open(database.path());
  StoreWiring stores(database.queue(), *readers, main, nullptr);
  const std::int64_t now = SystemClock().nowMs();
  const std::string today = dayKey(now, Calendar::current());
  EXPECT_EQ(stores.dayStore().day(), today);

  LiveCaptureSnapshot snapshot;
  snapshot.openBlock = storeWiringLiveBlock(now - 1000);
  snapshot.openDegradedInterval = std::make_pair(now - 500, now);
  snapshot.pendingUnobserved = {{now - 90'000, now - 60'000}};
  stores.applyLiveCapture(snapshot);
  EXPECT_EQ(stores.dayStore().openBlock(), snapshot.openBlock);
  EXPECT_EQ(stores.weekStore().openBlock(), snapshot.openBlock);
  EXPECT_EQ(stores.dayStore().openDegradedInterval(), (DayCoverage::Interval{now - 500, now}));
  EXPECT_EQ(stores.dayStore().pendingUnobservedIntervals(),
            (std::vector<DayCoverage::Interval>{{now - 90'000, now - 60'000}}));
  ASSERT_EQ(stores.dayStore().blocks(now).size(), 1u);
  EXPECT_EQ(stores.weekStore().blocks(now).size(), 1u);

  // Observing, a commit's fetch runs on the stores' own thread and its value
  // arrives on the main executor.
  stores.dayStore().observe();
  EXPECT_TRUE(stores.dayStore().storedBlocks().empty());
  database.queue().write([&](Connection& c) {
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
        "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?)",
        now - 5000, now - 2000, today);
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (stores.dayStore().storedBlocks().empty() && std::chrono::steady_clock::now() < deadline) {
    main.runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(stores.dayStore().storedBlocks().size(), 1u);
}

}  // namespace
}  // namespace orlune
