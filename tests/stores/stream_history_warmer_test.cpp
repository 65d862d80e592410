#include "stores/stream_history_warmer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "base/serial_executor.h"
#include "database/days/day_key.h"
#include "database/sql/read_connection_pool.h"
#include "store_test_support.h"
#include "stores/stream_history_cache.h"

namespace orlune {
namespace {

using testing::StoreTestRig;

constexpr std::int64_t kWarmerFirstDay = 1709251200000;  // 2024-03-01T00:00Z
constexpr std::int64_t kWarmerDayMs = 86'400'000;
constexpr int kWarmerDays = 6;

void writeWarmerHistory(Connection& c) {
  c.run(
      "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) VALUES (1, 'repo:a', 'A', 0, "
      "0)");
  c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (1, 'doc:1', 'Doc', 'doc')");
  c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (2, 'doc:2', 'Doc', 'doc')");
  c.run(
      "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (1, 1, "
      "'anchor', 0)");
  for (int day = 0; day < kWarmerDays; ++day) {
    const std::int64_t start = kWarmerFirstDay + day * kWarmerDayMs + 3'600'000;
    c.runWith(
        "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, thing_id) "
        "VALUES (?, ?, 'Editor', 'e', 'Development', 'other', ?, 1)",
        start, start + 60'000, dayKey(start, Calendar::utc()));
  }
}

struct WarmerFixture {
  StoreTestRig rig;
  SerialExecutor fetches{"warmer-test"};
  std::unique_ptr<ReadConnectionPool> readers = ReadConnectionPool::open(rig.database.path());
  StreamHistoryCache& kept = rig.database.queue().derivedState<StreamHistoryCache>();

  ValueObservationContext context(bool withExecutor = true) {
    ValueObservationContext context = rig.context();
    context.fetchExecutor = withExecutor ? &fetches : nullptr;
    return context;
  }
  std::unique_ptr<StreamHistoryWarmer> make(bool withExecutor = true) {
    return std::make_unique<StreamHistoryWarmer>(
        context(withExecutor), *readers, [] { return Calendar::utc(); },
        [] { return kWarmerFirstDay + 10 * kWarmerDayMs; });
  }
  void drain() {
    fetches.submit([] {}).wait();
  }
};

// Read ahead once, then again after a change of the ownership, until
// stopped.
TEST(StreamHistoryWarmer, ReadsAheadOnStartAndAfterOwnershipChangesUntilStopped) {
  WarmerFixture f;
  f.rig.write(writeWarmerHistory);
  auto warmer = f.make();
  warmer->start();
  f.drain();
  EXPECT_EQ(f.kept.dayCount(), static_cast<std::size_t>(kWarmerDays));

  f.kept.clear();
  f.rig.write([](Connection& c) {
    c.run(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) VALUES (1, 2, "
        "'anchor', 0)");
  });
  f.drain();
  EXPECT_EQ(f.kept.dayCount(), static_cast<std::size_t>(kWarmerDays));

  warmer->stop();
  f.kept.clear();
  f.rig.write([](Connection& c) { c.run("DELETE FROM stream_membership WHERE thing_id = 2"); });
  f.drain();
  EXPECT_EQ(f.kept.dayCount(), 0u);
}

// The pass runs on a reader's connection: a long use of the writer's queue
// (which the main thread's reads wait for) neither holds it up nor waits
// for it.
TEST(StreamHistoryWarmer, ReadsAheadWhileTheWritersQueueIsBusy) {
  WarmerFixture f;
  f.rig.write(writeWarmerHistory);
  std::promise<void> entered;
  std::promise<void> release;
  std::thread holder([&] {
    f.rig.database.queue().read([&](Connection&) {
      entered.set_value();
      release.get_future().wait();
    });
  });
  entered.get_future().wait();
  auto warmer = f.make();
  warmer->start();
  auto drained = f.fetches.submit([] {});
  const bool readWhileHeld = drained.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  release.set_value();
  holder.join();
  drained.wait();
  EXPECT_TRUE(readWhileHeld);
  EXPECT_EQ(f.kept.dayCount(), static_cast<std::size_t>(kWarmerDays));
}

TEST(StreamHistoryWarmer, WithoutAFetchExecutorNothingIsReadAhead) {
  WarmerFixture f;
  f.rig.write(writeWarmerHistory);
  auto warmer = f.make(false);
  warmer->start();
  EXPECT_EQ(f.kept.dayCount(), 0u);
}

}  // namespace
}  // namespace orlune
