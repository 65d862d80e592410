#include "database/sql/read_connection_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "database/orlune_database.h"
#include "database/sql/database_queue.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

class ReadConnectionPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writer_ = DatabaseQueue::open(dir_ / "pool.db");
    writer_->write(
        [](Connection& c) { c.execute("CREATE TABLE items (n INTEGER); INSERT INTO items VALUES (1);"); });
    pool_ = ReadConnectionPool::open(dir_ / "pool.db", 2);
  }
  std::int64_t poolCount() {
    return pool_->read([](Connection& c) { return *c.queryInt64("SELECT COUNT(*) FROM items"); });
  }
  testing::TempDir dir_;
  std::unique_ptr<DatabaseQueue> writer_;
  std::unique_ptr<ReadConnectionPool> pool_;
};

// The process's resident pages of mapped files, in kB.
long poolFileResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssFile:", 0) == 0) return std::stol(line.substr(8));
  }
  return -1;
}

// A pooled read of a whole 24 MB table goes through SQLite's small page
// cache: the file is never mapped, so none of it stays resident after.
TEST_F(ReadConnectionPoolTest, AScanOfTheWholeFileLeavesNoMapOfItBehind) {
  writer_->write([](Connection& c) {
    c.execute(
        "CREATE TABLE big (payload BLOB);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24000)"
        "INSERT INTO big SELECT randomblob(1000) FROM n;");
  });
  const long before = poolFileResidentKb();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(
        pool_->read([](Connection& c) { return *c.queryInt64("SELECT SUM(length(payload)) FROM big"); }),
        24'000'000);
  }
  EXPECT_LT(poolFileResidentKb() - before, 8'000);
}

TEST_F(ReadConnectionPoolTest, AReadNeverWaitsForALongWriteAndSeesTheLastCommit) {
  std::promise<void> inside;
  std::promise<void> release;
  auto releasedFuture = release.get_future();
  auto writing = std::async(std::launch::async, [&] {
    writer_->write([&](Connection& c) {
      c.execute("INSERT INTO items VALUES (2)");
      inside.set_value();
      releasedFuture.wait();
    });
  });
  inside.get_future().wait();
  // The writer holds its transaction (and the queue) until released.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(poolCount(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  release.set_value();
  writing.get();
  EXPECT_EQ(poolCount(), 2);
}

TEST_F(ReadConnectionPoolTest, WritesAreRefusedAndFailuresGiveTheConnectionBack) {
  EXPECT_THROW(pool_->read([](Connection& c) { c.execute("INSERT INTO items VALUES (3)"); }), SqlError);
  EXPECT_THROW(pool_->read([](Connection&) -> int { throw std::runtime_error("reader failed"); }),
               std::runtime_error);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(poolCount(), 1);  // every connection is back and usable
  EXPECT_EQ(writer_->read([](Connection& c) { return *c.queryInt64("SELECT COUNT(*) FROM items"); }), 1);
}

TEST_F(ReadConnectionPoolTest, MoreReadersThanConnectionsTakeTurns) {
  std::atomic<int> concurrent{0};
  std::atomic<int> most{0};
  std::vector<std::future<std::int64_t>> readers;
  for (int i = 0; i < 6; ++i) {
    readers.push_back(std::async(std::launch::async, [&] {
      return pool_->read([&](Connection& c) {
        const int now = ++concurrent;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --concurrent;
        return *c.queryInt64("SELECT COUNT(*) FROM items");
      });
    }));
  }
  for (auto& reader : readers) EXPECT_EQ(reader.get(), 1);
  EXPECT_LE(most.load(), 2);
  EXPECT_EQ(pool_->size(), 2u);
}

TEST(OrluneDatabaseReadersTest, TheOpenDatabaseLendsReadConnectionsWithItsSqlFunctions) {
  testing::TempDir dir;
  DatabaseOpenContext context;
  context.connectionSetup.push_back([](Connection& c) {
    c.registerFunction("orlune_test_seven", 0,
                       [](std::span<const SqlValue>) { return SqlValue(std::int64_t{7}); });
  });
  auto database = OrluneDatabase::open(dir / "journal.db", context);
  auto& readers = database->readers();
  EXPECT_EQ(&readers, &database->readers());
  EXPECT_EQ(readers.read([](Connection& c) { return *c.queryInt64("SELECT orlune_test_seven()"); }), 7);
  EXPECT_EQ(readers.read([](Connection& c) { return *c.queryInt64("SELECT COUNT(*) FROM blocks"); }), 0);
}

}  // namespace
}  // namespace orlune
