#include "database/sql/database_queue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include "database/sql/table_access.h"
#include "database/sql/wal_checkpointer.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using Tables = std::set<std::string>;

class DatabaseQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    queue_ = DatabaseQueue::open(dir_ / "queue.db");
    queue_->write([](Connection& c) {
      c.execute(
          "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL);"
          "CREATE TABLE audit (item_id INTEGER, note TEXT);"
          "CREATE TABLE tags (name TEXT PRIMARY KEY, n INTEGER) WITHOUT ROWID;"
          "CREATE TABLE other (x INTEGER);"
          "CREATE TRIGGER items_audit AFTER INSERT ON items BEGIN "
          "  INSERT INTO audit (item_id, note) VALUES (NEW.id, 'added'); END;");
    });
  }

  std::int64_t count(const char* table) {
    return queue_->read(
        [&](Connection& c) { return *c.queryInt64(std::string("SELECT COUNT(*) FROM ") + table); });
  }

  // Subscribes and collects every notification.
  DatabaseQueue::Subscription record(std::vector<Tables>& into) {
    return queue_->observeCommits([&into](const Tables& tables) { into.push_back(tables); });
  }

  testing::TempDir dir_;
  std::unique_ptr<DatabaseQueue> queue_;
};

// The writer's page cache, filled by a write's pass over a few megabytes, is
// emptied between writes; later statements read the pages again.
TEST_F(DatabaseQueueTest, ReleasingUnusedMemoryEmptiesThePageCache) {
  queue_->write([](Connection& c) {
    c.execute(
        "CREATE TABLE big (payload BLOB);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)"
        "INSERT INTO big SELECT randomblob(1000) FROM n;");
  });
  // Measured in a write's turn: a read's turn has a page cache of its own size.
  const auto cacheUsed = [&] {
    return queue_->write([](Connection& c) {
      int used = 0;
      int highest = 0;
      sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
      return used;
    });
  };
  EXPECT_EQ(
      queue_->write([](Connection& c) { return *c.queryInt64("SELECT SUM(length(payload)) FROM big"); }),
      4'000'000);
  EXPECT_GT(cacheUsed(), 2'000'000);
  queue_->releaseUnusedMemory();
  EXPECT_LT(cacheUsed(), 100'000);
  EXPECT_EQ(queue_->read([](Connection& c) { return *c.queryInt64("SELECT COUNT(*) FROM big"); }), 4000);
}

class DatabaseQueuePageCacheTest : public DatabaseQueueTest {
 protected:
  static constexpr int kRows = 24'000;  // about 24 MB of pages

  void SetUp() override {
    DatabaseQueueTest::SetUp();
    queue_->write([&](Connection& c) {
      c.execute("CREATE TABLE big (payload BLOB)");
      c.runWith(
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
          "INSERT INTO big SELECT randomblob(1000) FROM n",
          kRows);
    });
    queue_->releaseUnusedMemory();
  }

  // Between operations, as the next write finds it.
  std::int64_t cacheUsed() {
    return queue_->write([](Connection& c) { return c.pageCacheBytes(); });
  }

  // A pass over every row; `during` is the page cache at its end.
  static std::int64_t wholeTable(Connection& c, std::int64_t& during) {
    std::int64_t total = 0;
    c.forEach("SELECT length(payload) AS n FROM big", {}, [&](const Row& row) { total += row.int64("n"); });
    during = c.pageCacheBytes();
    return total;
  }

  // The rows before `end`: about a kilobyte of pages each.
  static std::function<std::int64_t(Connection&)> rowsBefore(std::int64_t end) {
    return [end](Connection& c) { return *c.queryInt64("SELECT COUNT(*) FROM big WHERE rowid < ?", {end}); };
  }
};

// A write's pass that fills the page cache beyond what the queue keeps
// between operations (an edit over a whole history) leaves it empty once its
// turn ends; a small write's pages stay for the next one.
TEST_F(DatabaseQueuePageCacheTest, AWriteThatFillsThePageCachePastItsKeepEmptiesIt) {
  EXPECT_EQ(queue_->write(rowsBefore(500)), 499);
  const std::int64_t small = cacheUsed();
  EXPECT_GT(small, 100'000);
  EXPECT_LT(small, DatabaseQueue::kKeptPageCacheBytes);
  std::int64_t during = 0;
  EXPECT_EQ(queue_->write([&](Connection& c) { return wholeTable(c, during); }), std::int64_t{kRows} * 1000);
  EXPECT_GT(during, DatabaseQueue::kKeptPageCacheBytes);
  EXPECT_LT(cacheUsed(), small);
}

// A read goes through a page cache of SQLite's default size however much it
// reads, and leaves no more than that behind; the next write's pass grows
// the writes' large cache again.
TEST_F(DatabaseQueuePageCacheTest, AReadGoesThroughTheSmallPageCache) {
  const std::int64_t bound = DatabaseQueue::kReadPageCacheBytes + DatabaseQueue::kReadPageCacheBytes / 8;
  std::int64_t during = 0;
  EXPECT_EQ(queue_->read([&](Connection& c) { return wholeTable(c, during); }), std::int64_t{kRows} * 1000);
  EXPECT_GT(during, DatabaseQueue::kReadPageCacheBytes / 2);
  EXPECT_LT(during, bound);
  EXPECT_LT(cacheUsed(), bound);
  // The pages a write left are dropped down to the read's size as it begins.
  EXPECT_EQ(queue_->write([&](Connection& c) { return wholeTable(c, during); }), std::int64_t{kRows} * 1000);
  EXPECT_GT(during, DatabaseQueue::kKeptPageCacheBytes);
  // About 8 MB: more than a read keeps, less than a write.
  EXPECT_EQ(queue_->write(rowsBefore(8000)), 7999);
  EXPECT_GT(cacheUsed(), bound);
  EXPECT_EQ(queue_->read(rowsBefore(500)), 499);
  EXPECT_LT(cacheUsed(), bound);
}

// A write's pass over a large table under a page cache limit keeps no more
// pages than the limit, drops those the write held before it at once, and
// gives the write its own size back as the limit ends; the limit's own
// statements do not count as the caller's for an injected failure.
TEST_F(DatabaseQueuePageCacheTest, APageCacheLimitHoldsAWritesPassToItsSizeUntilItEnds) {
  const std::int64_t bound = DatabaseQueue::kReadPageCacheBytes + DatabaseQueue::kReadPageCacheBytes / 8;
  queue_->write([&](Connection& c) {
    const auto size = c.queryInt64("PRAGMA cache_size");
    std::int64_t during = 0;
    EXPECT_EQ(wholeTable(c, during), std::int64_t{kRows} * 1000);
    EXPECT_GT(during, DatabaseQueue::kKeptPageCacheBytes);
    {
      const Connection::PageCacheLimit limit(c, DatabaseQueue::kReadPageCacheBytes);
      EXPECT_LT(c.pageCacheBytes(), bound);
      EXPECT_EQ(wholeTable(c, during), std::int64_t{kRows} * 1000);
      EXPECT_GT(during, DatabaseQueue::kReadPageCacheBytes / 2);
      EXPECT_LT(during, bound);
    }
    EXPECT_EQ(c.queryInt64("PRAGMA cache_size"), size);
    EXPECT_EQ(wholeTable(c, during), std::int64_t{kRows} * 1000);
    EXPECT_GT(during, DatabaseQueue::kKeptPageCacheBytes);
  });
  queue_->failStatementAfter(2, SQLITE_IOERR);
  EXPECT_THROW(queue_->write([](Connection& c) {
    const Connection::PageCacheLimit limit(c, DatabaseQueue::kReadPageCacheBytes);
    EXPECT_NO_THROW(c.queryInt64("SELECT COUNT(*) FROM big"));
    c.queryInt64("SELECT COUNT(*) FROM big");
  }),
               SqlError);
  queue_->clearInjectedFailure();
}

TEST_F(DatabaseQueueTest, WriteCommitsOnReturnAndRollsBackWhenFnThrows) {
  const auto id = queue_->write([](Connection& c) {
    c.run("INSERT INTO items (name) VALUES (?)", sqlArguments("kept"));
    return c.lastInsertRowId();
  });
  EXPECT_EQ(id, 1);
  EXPECT_THROW(queue_->write([](Connection& c) {
    c.run("INSERT INTO items (name) VALUES (?)", sqlArguments("dropped"));
    throw std::runtime_error("fail after the insert");
  }),
               std::runtime_error);
  EXPECT_EQ(count("items"), 1);
  EXPECT_EQ(count("audit"), 1);
  // The queue is usable after the rollback.
  queue_->write([](Connection& c) { c.run("INSERT INTO items (name) VALUES ('again')"); });
  EXPECT_EQ(count("items"), 2);
}

TEST_F(DatabaseQueueTest, SqlFailureInsideWriteRollsBackEarlierStatements) {
  EXPECT_THROW(queue_->write([](Connection& c) {
    c.run("INSERT INTO items (name) VALUES ('a')");
    c.run("INSERT INTO items (name) VALUES (NULL)");  // NOT NULL
  }),
               SqlError);
  EXPECT_EQ(count("items"), 0);
}

TEST_F(DatabaseQueueTest, ObserversHearWrittenTablesIncludingTriggersWithoutRowidAndTruncation) {
  std::vector<Tables> seen;
  auto subscription = record(seen);

  queue_->write([](Connection& c) { c.run("INSERT INTO items (name) VALUES ('a')"); });
  queue_->write([](Connection& c) { c.run("INSERT INTO tags (name, n) VALUES ('t', 1)"); });
  queue_->write([](Connection& c) { c.run("UPDATE tags SET n = 2 WHERE name = 't'"); });
  queue_->write([](Connection& c) { c.run("DELETE FROM audit"); });  // no WHERE: truncation
  queue_->write([](Connection& c) { c.run("DELETE FROM items"); });
  // The cached statement again: its trigger's row is counted again.
  queue_->write([](Connection& c) { c.run("INSERT INTO items (name) VALUES ('a')"); });

  const std::vector<Tables> expected = {{"items", "audit"}, {"tags"},  {"tags"},
                                        {"audit"},          {"items"}, {"items", "audit"}};
  EXPECT_EQ(seen, expected);
}

// Only rows really changed count: a statement that may write a table (its
// own or a trigger's) but changes none of its rows names nothing, and a
// commit that changed nothing is told to nobody.
TEST_F(DatabaseQueueTest, OnlyTablesWhoseRowsReallyChangedAreReported) {
  queue_->write([](Connection& c) {
    c.execute(
        "CREATE TABLE things (key TEXT PRIMARY KEY, seen INTEGER NOT NULL);"
        "CREATE TRIGGER things_mark AFTER INSERT ON things BEGIN "
        "  INSERT INTO tags (name, n) VALUES ('dirty', 1) ON CONFLICT(name) DO NOTHING; END;"
        "CREATE TRIGGER things_touch AFTER UPDATE ON things WHEN NEW.seen > 100 BEGIN "
        "  UPDATE other SET x = NEW.seen; END;"
        "INSERT INTO other (x) VALUES (0);");
  });
  std::vector<Tables> seen;
  auto subscription = record(seen);
  const auto upsert = [](std::int64_t value) {
    return [value](Connection& c) {
      c.run(
          "INSERT INTO things (key, seen) VALUES ('a', ?) ON CONFLICT(key) DO UPDATE SET seen = "
          "excluded.seen",
          sqlArguments(value));
    };
  };
  queue_->write(upsert(1));    // the first: its trigger marks the table without rowids
  queue_->write(upsert(2));    // the mark is there already; the update's trigger does not fire
  queue_->write(upsert(200));  // now it does
  queue_->write([](Connection& c) { c.run("DELETE FROM other WHERE x = 1"); });
  queue_->write([](Connection& c) { c.run("UPDATE tags SET n = 5 WHERE name = 'absent'"); });
  queue_->write([](Connection& c) { c.run("INSERT OR IGNORE INTO tags (name, n) VALUES ('dirty', 9)"); });
  queue_->write([](Connection& c) { c.queryInt64("SELECT COUNT(*) FROM things"); });
  // Several statements: the ones that changed rows count.
  queue_->write([](Connection& c) {
    c.run("DELETE FROM other WHERE x = -1");
    c.run("UPDATE tags SET n = n + 1 WHERE name = 'dirty'");
  });
  const std::vector<Tables> expected = {{"things", "tags"}, {"things"}, {"things", "other"}, {"tags"}};
  EXPECT_EQ(seen, expected);
}

// A keyed table's row used by its key is tracked by that key: its write
// names the row, a read of it the same row, and a read or write of the
// table by other means names the whole table.
TEST_F(DatabaseQueueTest, KeyedRowsAreTrackedByTheirKeys) {
  queue_->write(
      [](Connection& c) { c.execute("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);"); });
  std::vector<Tables> seen;
  auto subscription = record(seen);
  queue_->write([](Connection& c) {
    const Connection::KeyedRowScope row(c, "settings", "heartbeat");
    c.run("INSERT INTO settings (key, value) VALUES ('heartbeat', '1')");
  });
  queue_->write([](Connection& c) { c.run("UPDATE settings SET value = '2'"); });
  EXPECT_EQ(seen, (std::vector<Tables>{{"settings:heartbeat"}, {"settings"}}));

  const Tables read = queue_->read([](Connection& c) {
    return c.tablesReadBy([&] {
      const Connection::KeyedRowScope row(c, "settings", "theme");
      c.queryText("SELECT value FROM settings WHERE key = 'theme'");
      c.queryInt64("SELECT COUNT(*) FROM items");
    });
  });
  EXPECT_EQ(read, (Tables{"items", "settings:theme"}));
}

TEST(TableAccessTest, CommitsTouchReadsByTableAndByKeyedRow) {
  struct Case {
    Tables read;
    Tables written;
    bool touches;
  };
  const std::vector<Case> cases = {
      {{"blocks"}, {"blocks"}, true},
      {{"blocks"}, {"things"}, false},
      {{"meta:theme"}, {"meta:heartbeat"}, false},
      {{"meta:theme"}, {"meta:theme"}, true},
      {{"meta:theme"}, {"meta"}, true},  // a row written by other means
      {{"meta"}, {"meta:heartbeat"}, true},
      {{"metadata"}, {"meta:heartbeat"}, false},
      {{"meta:theme", "blocks"}, {"meta:heartbeat", "things"}, false},
      {{}, {"meta"}, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(commitTouches(cases[i].read, cases[i].written), cases[i].touches) << "case " << i;
  }
  EXPECT_TRUE(commitTouchesTable({"meta:heartbeat"}, "meta"));
  EXPECT_FALSE(commitTouchesTable({"metadata"}, "meta"));
  EXPECT_TRUE(commitTouchesKeyedRow({"meta"}, "meta", "theme"));
  EXPECT_FALSE(commitTouchesKeyedRow({"meta:heartbeat"}, "meta", "theme"));
  EXPECT_EQ(narrowedToKeyedRows({"meta", "pins"}, {"meta:theme", "meta:week", "blocks"}),
            (Tables{"meta:theme", "meta:week", "pins"}));
  EXPECT_EQ(narrowedToKeyedRows({"meta"}, {"meta", "meta:theme"}), (Tables{"meta"}));
}

TEST_F(DatabaseQueueTest, CachedStatementsPickUpTriggersAndCascadesAddedLater) {
  std::vector<Tables> seen;
  auto subscription = record(seen);
  const auto insertOther = [](Connection& c) { c.run("INSERT INTO other (x) VALUES (1)"); };
  queue_->write(insertOther);
  // A schema change makes SQLite recompile the cached statement, trigger included.
  queue_->write([](Connection& c) {
    c.execute(
        "CREATE TRIGGER other_tags AFTER INSERT ON other BEGIN INSERT OR IGNORE INTO tags VALUES ('o', 0); "
        "END");
  });
  seen.clear();
  queue_->write(insertOther);
  EXPECT_EQ(seen, (std::vector<Tables>{{"other", "tags"}}));

  seen.clear();
  queue_->write([](Connection& c) {
    c.execute(
        "CREATE TABLE owners (id INTEGER PRIMARY KEY);"
        "CREATE TABLE pets (owner_id INTEGER REFERENCES owners(id) ON DELETE CASCADE);"
        "INSERT INTO owners VALUES (1); INSERT INTO pets VALUES (1);");
  });
  seen.clear();
  queue_->write([](Connection& c) { c.run("DELETE FROM owners WHERE id = 1"); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].count("owners"));
  EXPECT_TRUE(seen[0].count("pets"));
  EXPECT_EQ(count("pets"), 0);
}

TEST_F(DatabaseQueueTest, NothingIsDeliveredForRollbacksOrReadsAndCancelStopsDelivery) {
  std::vector<Tables> seen;
  auto subscription = record(seen);
  EXPECT_THROW(queue_->write([](Connection& c) {
    c.run("INSERT INTO items (name) VALUES ('a')");
    throw std::runtime_error("no");
  }),
               std::runtime_error);
  queue_->read([](Connection& c) { c.queryInt64("SELECT COUNT(*) FROM items"); });
  queue_->write([](Connection& c) { c.queryInt64("SELECT COUNT(*) FROM items"); });
  EXPECT_TRUE(seen.empty());

  // The rolled-back tables do not leak into the next commit.
  queue_->write([](Connection& c) { c.run("INSERT INTO other VALUES (1)"); });
  EXPECT_EQ(seen, (std::vector<Tables>{{"other"}}));

  subscription.cancel();
  queue_->write([](Connection& c) { c.run("INSERT INTO other VALUES (2)"); });
  EXPECT_EQ(seen.size(), 1u);

  { auto scoped = record(seen); }  // cancelled by destruction
  queue_->write([](Connection& c) { c.run("INSERT INTO other VALUES (3)"); });
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(DatabaseQueueTest, ObserverMayCancelItselfSubscribeAndUseTheQueue) {
  std::vector<Tables> seen;
  DatabaseQueue::Subscription self;
  DatabaseQueue::Subscription added;
  std::int64_t itemsSeenByObserver = -1;
  self = queue_->observeCommits([&](const Tables& tables) {
    seen.push_back(tables);
    self.cancel();
    added = record(seen);
    itemsSeenByObserver =
        *queue_->read([](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM items"); });
  });
  queue_->write([](Connection& c) { c.run("INSERT INTO items (name) VALUES ('a')"); });
  queue_->write([](Connection& c) { c.run("INSERT INTO other VALUES (1)"); });
  EXPECT_EQ(seen, (std::vector<Tables>{{"items", "audit"}, {"other"}}));
  EXPECT_EQ(itemsSeenByObserver, 1);
}

TEST_F(DatabaseQueueTest, CancelWaitsForACallRunningOnAnotherThread) {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> finished{false};
  auto subscription = queue_->observeCommits([&](const Tables&) {
    entered.set_value();
    released.wait();
    finished = true;
  });
  std::thread writer([&] { queue_->write([](Connection& c) { c.run("INSERT INTO other VALUES (1)"); }); });
  entered.get_future().wait();
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.set_value();
  });
  subscription.cancel();
  EXPECT_TRUE(finished.load());
  writer.join();
  releaser.join();
}

TEST_F(DatabaseQueueTest, AThrowingObserverDoesNotFailTheCommittedWrite) {
  auto failing = queue_->observeCommits([](const Tables&) { throw std::runtime_error("observer failed"); });
  std::vector<Tables> seen;
  auto recording = record(seen);
  EXPECT_NO_THROW(queue_->write([](Connection& c) { c.run("INSERT INTO other VALUES (1)"); }));
  EXPECT_EQ(count("other"), 1);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(DatabaseQueueTest, TablesReadByCoversJoinsViewsAndCachedStatements) {
  queue_->write([](Connection& c) { c.execute("CREATE VIEW item_notes AS SELECT note FROM audit"); });
  for (int round = 0; round < 2; ++round) {  // the second round reuses cached statements
    const auto reads = queue_->read([](Connection& c) {
      return c.tablesReadBy([&] {
        c.forEach("SELECT i.name, a.note FROM items i JOIN audit a ON a.item_id = i.id", {},
                  [](const Row&) {});
        c.queryInt64("SELECT COUNT(*) FROM tags");
      });
    });
    EXPECT_EQ(reads, (Tables{"items", "audit", "tags"})) << round;
  }
  const auto viewReads = queue_->read([](Connection& c) {
    return c.tablesReadBy([&] { c.forEach("SELECT note FROM item_notes", {}, [](const Row&) {}); });
  });
  EXPECT_TRUE(viewReads.count("audit"));  // the view's own name is reported as well
  const auto outside = queue_->read([](Connection& c) { return c.tablesReadBy([] {}); });
  EXPECT_TRUE(outside.empty());
}

TEST_F(DatabaseQueueTest, ReadRefusesWrites) {
  try {
    queue_->read([](Connection& c) { c.run("INSERT INTO items (name) VALUES ('x')"); });
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.code(), SQLITE_READONLY);
  }
  EXPECT_EQ(count("items"), 0);
  // query_only is lifted again for writes.
  queue_->write([](Connection& c) { c.run("INSERT INTO items (name) VALUES ('x')"); });
  EXPECT_EQ(count("items"), 1);
}

TEST_F(DatabaseQueueTest, ReentrantUseFromTheSameThreadThrows) {
  EXPECT_THROW(queue_->write([&](Connection&) { queue_->read([](Connection&) {}); }), ReentrantAccessError);
  EXPECT_THROW(queue_->read([&](Connection&) { queue_->write([](Connection&) {}); }), ReentrantAccessError);
  EXPECT_THROW(queue_->write([&](Connection&) { queue_->writeWithoutTransaction([](Connection&) {}); }),
               ReentrantAccessError);
  // Still usable.
  EXPECT_EQ(count("items"), 0);
}

TEST_F(DatabaseQueueTest, InjectedFailureRollsBackAMultiStatementWriteEntirely) {
  std::vector<Tables> seen;
  auto subscription = record(seen);
  for (int failing = 1; failing <= 3; ++failing) {
    queue_->failStatementAfter(failing, SQLITE_FULL);
    try {
      queue_->write([](Connection& c) {
        c.run("INSERT INTO items (name) VALUES ('a')");
        c.run("INSERT INTO tags (name, n) VALUES ('t', 1)");
        c.execute("INSERT INTO other VALUES (1)");
      });
      FAIL() << "statement " << failing << " should have failed";
    } catch (const SqlError& e) {
      EXPECT_EQ(e.code(), SQLITE_FULL);
    }
    EXPECT_EQ(count("items") + count("audit") + count("tags") + count("other"), 0) << failing;
  }
  EXPECT_TRUE(seen.empty());
  queue_->write([](Connection& c) {
    c.run("INSERT INTO items (name) VALUES ('a')");
    c.run("INSERT INTO tags (name, n) VALUES ('t', 1)");
    c.execute("INSERT INTO other VALUES (1)");
  });
  EXPECT_EQ(count("items") + count("audit") + count("tags") + count("other"), 4);
}

TEST_F(DatabaseQueueTest, WriteWithoutTransactionAttachesAndNotifiesCommittedWork) {
  {
    auto other = Connection::open(dir_ / "other.db", {});
    other->execute("CREATE TABLE things (v TEXT); INSERT INTO things VALUES ('from other')");
  }
  std::vector<Tables> seen;
  auto subscription = record(seen);
  queue_->writeWithoutTransaction([&](Connection& c) {
    c.run("ATTACH DATABASE ? AS legacy", sqlArguments((dir_ / "other.db").string()));
    c.execute("BEGIN IMMEDIATE; INSERT INTO items (name) SELECT v FROM legacy.things; COMMIT;");
    c.execute("DETACH DATABASE legacy");
  });
  EXPECT_EQ(count("items"), 1);
  EXPECT_EQ(seen, (std::vector<Tables>{{"items", "audit"}}));

  // A transaction left open by fn is rolled back and reported.
  EXPECT_THROW(queue_->writeWithoutTransaction(
                   [](Connection& c) { c.execute("BEGIN; INSERT INTO other VALUES (1)"); }),
               SqlError);
  EXPECT_EQ(count("other"), 0);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(DatabaseQueueTest, ConcurrentWritersThroughOneQueueLoseNothing) {
  constexpr int kRows = 200;
  std::atomic<int> notifications{0};
  auto subscription = queue_->observeCommits([&](const Tables&) { ++notifications; });
  auto writer = [&](int thread) {
    for (int i = 0; i < kRows; ++i) {
      queue_->write(
          [&](Connection& c) { c.run("INSERT INTO other (x) VALUES (?)", sqlArguments(thread * 1000 + i)); });
    }
  };
  std::thread a(writer, 1);
  std::thread b(writer, 2);
  for (int i = 0; i < 50; ++i) count("other");  // readers interleave
  a.join();
  b.join();
  EXPECT_EQ(count("other"), 2 * kRows);
  EXPECT_EQ(queue_->read([](Connection& c) { return *c.queryInt64("SELECT COUNT(DISTINCT x) FROM other"); }),
            2 * kRows);
  EXPECT_EQ(notifications.load(), 2 * kRows);
}

// The log is copied back into the file on the checkpointer's own thread: the
// writer's automatic checkpoint is off, and enough writes get the log
// checkpointed without the writer doing it.
TEST_F(DatabaseQueueTest, TheLogIsCheckpointedOffTheWritingThread) {
  ASSERT_NE(queue_->checkpointer(), nullptr);
  queue_->read([](Connection& c) { EXPECT_EQ(c.queryInt64("PRAGMA wal_autocheckpoint"), 0); });
  const std::string payload(3'000, 'x');
  for (int i = 0; i < 1'500; ++i) {
    queue_->write([&](Connection& c) { c.runWith("INSERT INTO items (name) VALUES (?)", payload); });
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (queue_->checkpointer()->checkpointsRun() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(queue_->checkpointer()->checkpointsRun(), 0u);
  EXPECT_FALSE(queue_->checkpointer()->ranOnThread(std::this_thread::get_id()));
  EXPECT_EQ(count("items"), 1'500);

  // Turned off, the writer keeps SQLite's own checkpoint.
  Connection::Options options;
  options.backgroundCheckpoints = false;
  auto plain = DatabaseQueue::open(dir_ / "plain.db", options);
  EXPECT_EQ(plain->checkpointer(), nullptr);
  plain->read([](Connection& c) { EXPECT_EQ(c.queryInt64("PRAGMA wal_autocheckpoint"), 1000); });
}

// A checkpoint asked for (the quit's, beside the teardown) copies even a
// short log back into the file: the file alone, without its log, then holds
// every committed write.
TEST_F(DatabaseQueueTest, ACheckpointAskedForCopiesAShortLogBackIntoTheFile) {
  for (int i = 0; i < 3; ++i) {
    queue_->write([&](Connection& c) { c.runWith("INSERT INTO items (name) VALUES (?)", "short"); });
  }
  const auto itemsInTheFileAlone = [&] {
    const auto alone = dir_ / "alone.db";
    std::filesystem::copy_file(dir_ / "queue.db", alone, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(dir_ / "alone.db-wal");
    Connection::Options options;
    options.backgroundCheckpoints = false;
    auto c = Connection::open(alone, options);
    if (*c->queryInt64("SELECT COUNT(*) FROM sqlite_master WHERE name = 'items'") == 0)
      return std::int64_t{-1};
    return *c->queryInt64("SELECT COUNT(*) FROM items");
  };
  ASSERT_EQ(itemsInTheFileAlone(), -1);  // all of it still in the log
  queue_->checkpointSoon();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (queue_->checkpointer()->checkpointsRun() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(queue_->checkpointer()->checkpointsRun(), 1u);
  EXPECT_EQ(itemsInTheFileAlone(), 3);
  EXPECT_EQ(count("items"), 3);
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

TEST(DatabaseQueueCorruptionTest, ACorruptReportStopsWritesForGoodAndOtherFailuresDoNot) {
  testing::TempDir dir;
  auto queue = DatabaseQueue::open(dir / "queue.db");
  queue->write([](Connection& c) { c.execute("CREATE TABLE items (id INTEGER PRIMARY KEY)"); });
  int told = 0;
  queue->onWritesStopped([&] { ++told; });

  queue->failStatementAfter(1, SQLITE_FULL);
  EXPECT_THROW(queue->write([](Connection& c) { c.execute("INSERT INTO items DEFAULT VALUES"); }), SqlError);
  EXPECT_FALSE(queue->writesStoppedBecauseCorrupt());

  queue->failStatementAfter(1, SQLITE_CORRUPT);
  EXPECT_THROW(queue->read([](Connection& c) { (void)c.queryInt64("SELECT COUNT(*) FROM items"); }),
               SqlError);
  EXPECT_TRUE(queue->writesStoppedBecauseCorrupt());
  EXPECT_EQ(told, 1);

  EXPECT_THROW(queue->write([](Connection& c) { c.execute("INSERT INTO items DEFAULT VALUES"); }),
               WritesStoppedError);
  EXPECT_EQ(queue->read([](Connection& c) { return *c.queryInt64("SELECT COUNT(*) FROM items"); }), 0);
  EXPECT_EQ(told, 1);

  // A listener that comes late still hears of it.
  bool late = false;
  queue->onWritesStopped([&] { late = true; });
  EXPECT_TRUE(late);
}

}  // namespace
}  // namespace orlune
