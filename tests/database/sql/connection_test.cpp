#include "database/sql/connection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <stdexcept>
#include <string>

#include "testing/temp_dir.h"

namespace orlune {
namespace {

class ConnectionTest : public ::testing::Test {
 protected:
  std::unique_ptr<Connection> open() { return Connection::open(dir_ / "test.db", {}); }
  testing::TempDir dir_;
};

TEST_F(ConnectionTest, OpenSetsWalNormalSynchronousAndForeignKeys) {
  auto c = open();
  EXPECT_EQ(c->queryText("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(c->queryInt64("PRAGMA synchronous"), 1);  // NORMAL
  EXPECT_EQ(c->queryInt64("PRAGMA foreign_keys"), 1);
  EXPECT_FALSE(c->inTransaction());
  EXPECT_TRUE(std::filesystem::exists(dir_ / "test.db"));
}

TEST_F(ConnectionTest, OpenFailureThrowsSqlErrorWithCodes) {
  try {
    Connection::open(dir_ / "missing-folder" / "test.db", {});
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.code(), SQLITE_CANTOPEN);
    EXPECT_EQ(e.extendedCode() & 0xff, SQLITE_CANTOPEN);
  }
}

TEST_F(ConnectionTest, OpenRefusesAFileThatIsNotADatabase) {
  {
    std::FILE* f = std::fopen((dir_ / "test.db").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not an SQLite database file, only plain text that is long enough to matter", f);
    std::fclose(f);
  }
  EXPECT_THROW(open(), SqlError);
  // The file was not replaced.
  EXPECT_GT(std::filesystem::file_size(dir_ / "test.db"), 0u);
}

TEST_F(ConnectionTest, ReadOnlyConnectionReadsButRefusesWrites) {
  open()->execute("CREATE TABLE t (v); INSERT INTO t VALUES (1)");
  Connection::Options options;
  options.readOnly = true;
  auto c = Connection::open(dir_ / "test.db", options);
  EXPECT_EQ(c->queryInt64("SELECT v FROM t"), 1);
  try {
    c->run("INSERT INTO t VALUES (2)");
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.code(), SQLITE_READONLY);
  }
  EXPECT_THROW(Connection::open(dir_ / "absent.db", options), SqlError);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "absent.db"));
}

TEST_F(ConnectionTest, ExecuteRunsSeveralStatementsAndRunRefusesThem) {
  auto c = open();
  c->execute("CREATE TABLE a (x INTEGER); -- comment\nCREATE TABLE b (y TEXT);\nINSERT INTO a VALUES (1);  ");
  EXPECT_TRUE(c->tableExists("a"));
  EXPECT_TRUE(c->tableExists("b"));
  EXPECT_FALSE(c->tableExists("c"));
  EXPECT_EQ(c->queryInt64("SELECT x FROM a"), 1);
  EXPECT_THROW(c->run("INSERT INTO a VALUES (2); INSERT INTO a VALUES (3)"), SqlError);
  EXPECT_EQ(c->queryInt64("SELECT COUNT(*) FROM a"), 1);
  c->run("INSERT INTO a VALUES (2); -- trailing comment");
  EXPECT_EQ(c->queryInt64("SELECT COUNT(*) FROM a"), 2);
  EXPECT_EQ(c->columnNames("b"), std::vector<std::string>{"y"});
}

TEST_F(ConnectionTest, ErrorsCarryExtendedCodesAndStatementButNoValues) {
  auto c = open();
  c->execute("CREATE TABLE t (k TEXT PRIMARY KEY)");
  c->run("INSERT INTO t VALUES (?)", sqlArguments("secret-value"));
  try {
    c->run("INSERT INTO t VALUES (?)", sqlArguments("secret-value"));
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.code(), SQLITE_CONSTRAINT);
    EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
    EXPECT_EQ(e.sql(), "INSERT INTO t VALUES (?)");
    EXPECT_EQ(std::string(e.what()).find("secret-value"), std::string::npos);
  }
  EXPECT_THROW(c->execute("SELEKT 1"), SqlError);
}

TEST_F(ConnectionTest, ArgumentCountMustMatchPlaceholders) {
  auto c = open();
  c->execute("CREATE TABLE t (a, b)");
  for (const auto& args : {sqlArguments(1), sqlArguments(1, 2, 3), SqlArguments{}}) {
    try {
      c->run("INSERT INTO t VALUES (?, ?)", args);
      FAIL() << "expected SqlError for " << args.size() << " arguments";
    } catch (const SqlError& e) {
      EXPECT_EQ(e.code(), SQLITE_RANGE);
    }
  }
  // The cached statement is usable again after the failures.
  c->run("INSERT INTO t VALUES (?, ?)", sqlArguments(1, 2));
  EXPECT_EQ(c->queryInt64("SELECT COUNT(*) FROM t"), 1);
}

TEST_F(ConnectionTest, BindsEveryValueKindAndReadsItBack) {
  auto c = open();
  c->execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v)");
  const std::string withNul("a\0b", 3);
  const std::vector<SqlValue> values = {
      SqlValue{nullptr},
      SqlValue{std::int64_t{0}},
      SqlValue{std::int64_t{INT64_MIN}},
      SqlValue{std::int64_t{INT64_MAX}},
      SqlValue{1.5},
      SqlValue{std::string()},
      SqlValue{std::string("Grüße, 日本")},
      SqlValue{withNul},
      SqlValue{Blob{}},
      SqlValue{Blob{{0, 1, 255}}},
  };
  for (const auto& v : values) c->run("INSERT INTO t (v) VALUES (?)", {v});
  std::vector<SqlValue> back;
  c->forEach("SELECT v FROM t ORDER BY id", {}, [&](const Row& row) { back.push_back(row.value("v")); });
  EXPECT_EQ(back, values);
}

TEST_F(ConnectionTest, BindingsAreClearedBetweenRuns) {
  auto c = open();
  c->execute("CREATE TABLE t (v)");
  c->run("INSERT INTO t VALUES (?)", sqlArguments("first"));
  // Same text, same cached statement: a failed run must not leave the
  // previous binding behind.
  EXPECT_THROW(c->run("INSERT INTO t VALUES (?)", {}), SqlError);
  EXPECT_EQ(c->queryInt64("SELECT COUNT(*) FROM t"), 1);
}

TEST_F(ConnectionTest, StatementIsResetWhenCallbackThrowsAndNestedSameTextWorks) {
  auto c = open();
  c->execute("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3)");
  EXPECT_THROW(c->forEach("SELECT v FROM t", {}, [](const Row&) { throw std::runtime_error("stop"); }),
               std::runtime_error);
  // A statement left stepping would keep the read open and this DROP would fail.
  int outer = 0;
  int inner = 0;
  c->forEach("SELECT v FROM t", {}, [&](const Row&) {
    ++outer;
    c->forEach("SELECT v FROM t", {}, [&](const Row&) { ++inner; });
  });
  EXPECT_EQ(outer, 3);
  EXPECT_EQ(inner, 9);
  c->execute("DROP TABLE t");
  EXPECT_FALSE(c->tableExists("t"));
}

TEST_F(ConnectionTest, QueryHelpers) {
  auto c = open();
  c->execute("CREATE TABLE t (i INTEGER, s TEXT)");
  EXPECT_EQ(c->queryInt64("SELECT i FROM t"), std::nullopt);
  EXPECT_FALSE(c->queryExists("SELECT 1 FROM t"));
  c->run("INSERT INTO t VALUES (NULL, NULL)");
  EXPECT_EQ(c->lastInsertRowId(), 1);
  EXPECT_EQ(c->changes(), 1);
  EXPECT_TRUE(c->queryExists("SELECT 1 FROM t"));
  EXPECT_EQ(c->queryInt64("SELECT i FROM t"), std::nullopt);
  EXPECT_EQ(c->queryText("SELECT s FROM t"), std::nullopt);
  EXPECT_EQ(c->queryInt64("SELECT 42"), 42);
  EXPECT_EQ(c->queryText("SELECT 'x'"), "x");
  EXPECT_THROW(c->queryInt64("SELECT 'not a number'"), DecodingError);
}

TEST_F(ConnectionTest, RegisteredFunctionComputesAndReportsExceptionsAsSqlErrors) {
  auto c = open();
  c->registerFunction("orlune_double", 1, [](std::span<const SqlValue> args) -> SqlValue {
    if (const auto* i = std::get_if<std::int64_t>(&args[0])) return *i * 2;
    if (std::holds_alternative<std::nullptr_t>(args[0])) return nullptr;
    throw std::invalid_argument("orlune_double takes an integer");
  });
  EXPECT_EQ(c->queryInt64("SELECT orlune_double(21)"), 42);
  EXPECT_EQ(c->queryInt64("SELECT orlune_double(NULL)"), std::nullopt);
  try {
    c->queryInt64("SELECT orlune_double('x')");
    FAIL() << "expected SqlError";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.code(), SQLITE_ERROR);
    EXPECT_NE(std::string(e.what()).find("takes an integer"), std::string::npos);
  }
  // Replacing the function releases the old one; the new one is used.
  c->registerFunction("orlune_double", 1,
                      [](std::span<const SqlValue>) -> SqlValue { return std::string("r"); });
  EXPECT_EQ(c->queryText("SELECT orlune_double(1)"), "r");
  EXPECT_THROW(
      c->registerFunction("orlune_bad", 1000, [](std::span<const SqlValue>) -> SqlValue { return nullptr; }),
      SqlError);
}

TEST_F(ConnectionTest, InjectedFailureHitsTheNthStepOnly) {
  auto c = open();
  c->execute("CREATE TABLE t (v)");
  c->failStatementAfter(2, SQLITE_IOERR_WRITE);
  c->run("INSERT INTO t VALUES (1)");
  try {
    c->run("INSERT INTO t VALUES (2)");
    FAIL() << "expected the injected failure";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.code(), SQLITE_IOERR);
    EXPECT_EQ(e.extendedCode(), SQLITE_IOERR_WRITE);
  }
  c->run("INSERT INTO t VALUES (3)");
  EXPECT_EQ(c->queryText("SELECT group_concat(v, ',') FROM t"), "1,3");

  c->failStatementAfter(1, SQLITE_FULL);
  EXPECT_THROW(c->execute("INSERT INTO t VALUES (4)"), SqlError);
  c->failStatementAfter(1, SQLITE_FULL);
  c->clearInjectedFailure();
  c->execute("INSERT INTO t VALUES (5)");
  EXPECT_EQ(c->queryText("SELECT group_concat(v, ',') FROM t"), "1,3,5");
}

TEST_F(ConnectionTest, TablesWrittenByNamesOnlyItsOwnRowsAndLeavesEveryWriteToTheNextTake) {
  using Tables = std::set<std::string>;
  auto c = open();
  c->execute(
      "CREATE TABLE a (v); CREATE TABLE b (v); CREATE TABLE d (v); CREATE TABLE e (v);\n"
      "INSERT INTO b VALUES (1)");
  c->discardWrittenTables();
  c->run("INSERT INTO a VALUES (1)");
  Tables inner;
  const Tables outer = c->tablesWrittenBy([&] {
    // A statement that changes no row writes nothing.
    c->run("UPDATE a SET v = 2 WHERE v = 99");
    c->run("UPDATE b SET v = 2");
    inner = c->tablesWrittenBy([&] {
      c->run("DELETE FROM a WHERE v = 99");
      c->run("INSERT INTO d VALUES (1)");
    });
  });
  EXPECT_EQ(inner, Tables{"d"});
  EXPECT_EQ(outer, (Tables{"b", "d"}));
  // A throw inside still leaves the writes before and inside it counted.
  EXPECT_THROW(c->tablesWrittenBy([&] {
    c->run("INSERT INTO e VALUES (1)");
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(c->takeWrittenTables(), (Tables{"a", "b", "d", "e"}));
  EXPECT_EQ(c->tablesWrittenBy([] {}), Tables{});
}

}  // namespace
}  // namespace orlune
