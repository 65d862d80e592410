#include "stores/side_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/sql/sql_error.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

struct SideCount {
  std::int64_t count = 0;
  bool onCaller = false;
};

// A read of the things beside the caller's, with the tables the caller's
// read counts.
TEST(SideRead, ReadsOnAConnectionOfItsOwnAndCountsItsTablesAsTheCallers) {
  testing::MigratedTestDatabase db;
  db.execute("INSERT INTO things (id, identity_key, label, kind) VALUES (7, 'file:a', 'a', 'file')");
  db.queue().read([&](Connection& c) {
    SideCount read;
    const std::set<std::string> tables = c.tablesReadBy([&] {
      SideRead<SideCount> side(c, [&c](Connection& reader) {
        return SideCount{reader.queryInt64("SELECT COUNT(*) FROM things").value_or(-1), &reader == &c};
      });
      read = side.take();
    });
    EXPECT_EQ(read.count, 1);
    EXPECT_FALSE(read.onCaller);
    EXPECT_EQ(tables, (std::set<std::string>{"things"}));
    return 0;
  });
}

TEST(SideRead, ReadsOnTheCallersConnectionInMemory) {
  Connection::Options options;
  options.walJournal = false;
  const auto c = Connection::open(":memory:", options);
  c->execute("CREATE TABLE things (id INTEGER PRIMARY KEY)");
  c->run("INSERT INTO things (id) VALUES (1), (2)");
  SideCount read;
  const std::set<std::string> tables = c->tablesReadBy([&] {
    SideRead<SideCount> side(*c, [&c](Connection& reader) {
      return SideCount{reader.queryInt64("SELECT COUNT(*) FROM things").value_or(-1), &reader == c.get()};
    });
    read = side.take();
  });
  EXPECT_EQ(read.count, 2);
  EXPECT_TRUE(read.onCaller);
  EXPECT_EQ(tables, (std::set<std::string>{"things"}));
}

TEST(SideRead, TakeThrowsTheReadsError) {
  testing::MigratedTestDatabase db;
  db.queue().read([&](Connection& c) {
    SideRead<std::int64_t> side(c, [](Connection& reader) {
      return reader.queryInt64("SELECT COUNT(*) FROM no_such_table").value();
    });
    EXPECT_THROW(side.take(), SqlError);
    // Dropped untaken, it still ends before the caller's read does.
    SideRead<std::int64_t> untaken(
        c, [](Connection& reader) { return reader.queryInt64("SELECT COUNT(*) FROM things").value_or(-1); });
    return 0;
  });
}

// A side read passes over its rows once: the reader's page cache stays
// within its bound however many pages the read passes over.
TEST(SideReaderPool, ReadersKeepASmallPageCache) {
  testing::MigratedTestDatabase db;
  // About two megabytes of pages, more than SQLite's default cache holds.
  db.execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8000) "
      "INSERT INTO things (id, identity_key, label, kind) "
      "SELECT i, 'file:' || i, printf('%.200c', 'x'), 'file' FROM n");
  SideReaderPool pool;
  db.queue().read([&](Connection& c) {
    std::int64_t cached = 0;
    SideRead<std::int64_t> read(c, &pool, [&](Connection& reader) {
      const std::int64_t bytes = reader.queryInt64("SELECT SUM(length(label)) FROM things").value_or(-1);
      cached = reader.pageCacheBytes();
      return bytes;
    });
    EXPECT_EQ(read.take(), 8000 * 200);
    EXPECT_GT(cached, kSideReaderPageCacheBytes / 2);
    EXPECT_LE(cached, kSideReaderPageCacheBytes * 5 / 4);
    return 0;
  });
}

// Readers kept between side reads: the same connection serves the next
// read, holding none of the pages the last one read; one whose read failed
// is closed, and no more than kMostKept stay.
TEST(SideReaderPool, KeepsReadersBetweenReadsWithoutTheirPages) {
  testing::MigratedTestDatabase db;
  // A few hundred kilobytes of pages.
  db.execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
      "INSERT INTO things (id, identity_key, label, kind) "
      "SELECT i, 'file:' || i, printf('%.200c', 'x'), 'file' FROM n");
  SideReaderPool pool;
  std::optional<std::filesystem::path> path;
  db.queue().read([&](Connection& c) {
    path = sideReaderPath(c);
    Connection* first = nullptr;
    std::int64_t pagesRead = 0;
    const auto labelBytes = [&](Connection& reader) {
      return reader.queryInt64("SELECT SUM(length(label)) FROM things").value_or(-1);
    };
    SideRead<std::int64_t> read(c, &pool, [&](Connection& reader) {
      first = &reader;
      const std::int64_t bytes = labelBytes(reader);
      pagesRead = reader.pageCacheBytes();
      return bytes;
    });
    EXPECT_EQ(read.take(), 2000 * 200);
    EXPECT_GT(pagesRead, 300'000);
    EXPECT_EQ(pool.kept(), 1U);
    SideRead<std::int64_t> again(c, &pool, [&](Connection& reader) {
      EXPECT_EQ(&reader, first);
      EXPECT_LT(reader.pageCacheBytes(), 16 * 1024);
      return labelBytes(reader);
    });
    EXPECT_EQ(again.take(), 2000 * 200);
    SideRead<std::int64_t> failing(c, &pool, [](Connection& reader) {
      return reader.queryInt64("SELECT COUNT(*) FROM no_such_table").value();
    });
    EXPECT_THROW(failing.take(), SqlError);
    EXPECT_EQ(pool.kept(), 0U);
    return 0;
  });
  ASSERT_TRUE(path);
  {
    std::vector<SideReaderPool::Lease> leases;
    for (std::size_t i = 0; i < SideReaderPool::kMostKept + 2; ++i) leases.push_back(pool.lease(*path));
  }
  EXPECT_EQ(pool.kept(), SideReaderPool::kMostKept);
}

// A kept reader sees the tables made since it last read.
TEST(SideReaderPool, AKeptReaderSeesTheSchemaAsItIsNow) {
  testing::MigratedTestDatabase db;
  SideReaderPool pool;
  const auto count = [&](const char* sql) {
    return db.queue().read([&](Connection& c) {
      SideRead<std::int64_t> read(c, &pool,
                                  [sql](Connection& reader) { return reader.queryInt64(sql).value_or(-1); });
      return read.take();
    });
  };
  EXPECT_EQ(count("SELECT COUNT(*) FROM things"), 0);
  db.execute("CREATE TABLE later (id INTEGER PRIMARY KEY)");
  db.execute("INSERT INTO later (id) VALUES (1), (2)");
  EXPECT_EQ(count("SELECT COUNT(*) FROM later"), 2);
  EXPECT_EQ(pool.kept(), 1U);
}

}  // namespace
}  // namespace orlune
