#include "stores/side_read.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

}  // namespace
}  // namespace orlune
