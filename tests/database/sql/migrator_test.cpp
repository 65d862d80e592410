#include "database/sql/migrator.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

#include "testing/temp_dir.h"

namespace orlune {
namespace {

using Identifiers = std::vector<std::string>;

class MigratorTest : public ::testing::Test {
 protected:
  void SetUp() override { queue_ = DatabaseQueue::open(dir_ / "migrate.db"); }

  // Four migrations that log their runs; `failAt` makes that one throw after
  // its first statement.
  Migrator makeMigrator(const std::string& failAt = "") {
    Migrator m;
    auto step = [this, failAt](std::string id, std::string sql) {
      return [this, failAt, id, sql](Connection& c) {
        runs_.push_back(id);
        c.execute(sql);
        if (id == failAt) throw std::runtime_error("migration " + id + " failed");
      };
    };
    m.add("v1", step("v1", "CREATE TABLE parents (id INTEGER PRIMARY KEY)"));
    m.add("v2",
          step("v2",
               "CREATE TABLE children (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES parents(id))"));
    m.add("v3", step("v3", "ALTER TABLE parents ADD COLUMN name TEXT"));
    m.add("v4-seed", step("v4-seed", "INSERT INTO parents (id, name) VALUES (1, 'one')"));
    return m;
  }

  Identifiers applied() { return Migrator::appliedIdentifiers(*queue_); }
  bool tableExists(const std::string& name) {
    return queue_->read([&](Connection& c) { return c.tableExists(name); });
  }

  testing::TempDir dir_;
  std::unique_ptr<DatabaseQueue> queue_;
  Identifiers runs_;
};

TEST_F(MigratorTest, AppliesInListOrderOnceAndRecordsIdentifiers) {
  EXPECT_TRUE(applied().empty());
  auto m = makeMigrator();
  m.migrate(*queue_);
  EXPECT_EQ(runs_, (Identifiers{"v1", "v2", "v3", "v4-seed"}));
  EXPECT_EQ(applied(), (Identifiers{"v1", "v2", "v3", "v4-seed"}));

  runs_.clear();
  m.migrate(*queue_);
  EXPECT_TRUE(runs_.empty());

  // Enforcement is back on after the run.
  EXPECT_EQ(queue_->read([](Connection& c) { return c.queryInt64("PRAGMA foreign_keys"); }), 1);
  EXPECT_THROW(queue_->write([](Connection& c) { c.run("INSERT INTO children (parent_id) VALUES (99)"); }),
               SqlError);
}

TEST_F(MigratorTest, FailureKeepsEarlierMigrationsAndTheNextRunResumesThere) {
  try {
    makeMigrator("v3").migrate(*queue_);
    FAIL() << "expected the failure of v3";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "migration v3 failed");
  }
  EXPECT_EQ(applied(), (Identifiers{"v1", "v2"}));
  EXPECT_EQ(queue_->read([](Connection& c) { return c.columnNames("parents"); }), Identifiers{"id"});
  EXPECT_EQ(queue_->read([](Connection& c) { return c.queryInt64("PRAGMA foreign_keys"); }), 1);

  runs_.clear();
  makeMigrator().migrate(*queue_);
  EXPECT_EQ(runs_, (Identifiers{"v3", "v4-seed"}));
  EXPECT_EQ(applied(), (Identifiers{"v1", "v2", "v3", "v4-seed"}));
}

TEST_F(MigratorTest, InjectedStatementFailureRollsTheMigrationBackWhole) {
  Migrator m;
  m.add("v1", [](Connection& c) { c.execute("CREATE TABLE a (x); INSERT INTO a VALUES (1)"); });
  m.add("v2", [](Connection& c) {
    c.execute("CREATE TABLE b (x)");
    c.execute("INSERT INTO b VALUES (1)");
    c.execute("INSERT INTO a VALUES (2)");
  });
  m.migrate(*queue_, "v1");
  queue_->failStatementAfter(3, SQLITE_IOERR);
  EXPECT_THROW(m.migrate(*queue_), SqlError);
  EXPECT_EQ(applied(), Identifiers{"v1"});
  EXPECT_FALSE(tableExists("b"));
  EXPECT_EQ(queue_->read([](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM a"); }), 1);
  m.migrate(*queue_);
  EXPECT_EQ(applied(), (Identifiers{"v1", "v2"}));
}

TEST_F(MigratorTest, ForeignKeysAreSuspendedInsideButAViolationLeftAtTheEndFails) {
  Migrator m;
  m.add("v1", [](Connection& c) {
    c.execute(
        "CREATE TABLE parents (id INTEGER PRIMARY KEY);"
        "CREATE TABLE children (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES parents(id));");
  });
  // Temporarily dangling, repaired before the end: allowed.
  m.add("v2", [](Connection& c) {
    EXPECT_EQ(c.queryInt64("PRAGMA foreign_keys"), 0);
    c.run("INSERT INTO children (id, parent_id) VALUES (1, 7)");
    c.run("INSERT INTO parents (id) VALUES (7)");
  });
  m.add("v3-dangling", [](Connection& c) { c.run("INSERT INTO children (id, parent_id) VALUES (2, 8)"); });
  try {
    m.migrate(*queue_);
    FAIL() << "expected a foreign-key failure";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_NE(std::string(e.what()).find("children"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("v3-dangling"), std::string::npos);
  }
  EXPECT_EQ(applied(), (Identifiers{"v1", "v2"}));
  EXPECT_EQ(queue_->read([](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM children"); }), 1);
  EXPECT_EQ(queue_->read([](Connection& c) { return c.queryInt64("PRAGMA foreign_keys"); }), 1);
}

TEST_F(MigratorTest, UnknownRecordedIdentifierRefusesAndChangesNothing) {
  makeMigrator().migrate(*queue_, "v2");
  queue_->write([](Connection& c) {
    c.run("INSERT INTO orlune_migrations (identifier) VALUES ('v9-from-newer-build')");
  });
  runs_.clear();
  try {
    makeMigrator().migrate(*queue_);
    FAIL() << "expected UnknownMigrationError";
  } catch (const UnknownMigrationError& e) {
    EXPECT_EQ(e.identifier(), "v9-from-newer-build");
  }
  EXPECT_TRUE(runs_.empty());
  EXPECT_EQ(applied(), (Identifiers{"v1", "v2", "v9-from-newer-build"}));
  EXPECT_EQ(queue_->read([](Connection& c) { return c.columnNames("parents"); }), Identifiers{"id"});
}

TEST_F(MigratorTest, UpToStopsAfterTheNamedMigration) {
  auto m = makeMigrator();
  EXPECT_THROW(m.migrate(*queue_, "v99"), std::invalid_argument);
  EXPECT_FALSE(tableExists("orlune_migrations"));
  m.migrate(*queue_, "v2");
  EXPECT_EQ(applied(), (Identifiers{"v1", "v2"}));
  m.migrate(*queue_, "v2");
  EXPECT_EQ(runs_, (Identifiers{"v1", "v2"}));
  m.migrate(*queue_);
  EXPECT_EQ(applied(), (Identifiers{"v1", "v2", "v3", "v4-seed"}));
  EXPECT_THROW(m.add("v1", [](Connection&) {}), std::invalid_argument);
}

TEST_F(MigratorTest, ObserversHearMigratedTablesButNotTheBookkeeping) {
  std::vector<std::set<std::string>> seen;
  auto subscription = queue_->observeCommits([&](const std::set<std::string>& t) { seen.push_back(t); });
  makeMigrator().migrate(*queue_);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].count("parents"));
  EXPECT_FALSE(seen[0].count("orlune_migrations"));
}

}  // namespace
}  // namespace orlune
