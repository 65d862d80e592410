#include "database/integrity_check.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "database/database_check_mark.h"
#include "database/database_file.h"
#include "database/orlune_database.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::TempDir;

DatabaseOpenContext fixedContext() {
  DatabaseOpenContext context;
  context.nowMs = [] { return std::int64_t{1'700'000'000'000}; };
  context.currentCalendar = [] { return Calendar::utc(); };
  return context;
}

// A file damaged after it was opened and checked: the open does not look
// again, as a damage that appears while the app runs.
DatabaseOpenContext uncheckedContext() {
  DatabaseOpenContext context = fixedContext();
  context.checkExistingFile = false;
  return context;
}

std::string integrityFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Our database with a things index spread over many pages, whose root page
// then gets an impossible cell count: the table itself still reads, the
// index does not.
std::filesystem::path writeDatabaseWithDamagedIndex(const TempDir& dir) {
  const auto file = dir / "journal.db";
  std::int64_t rootPage = 0;
  std::int64_t pageSize = 0;
  {
    auto db = OrluneDatabase::open(file, fixedContext());
    db->writer().write([](Connection& c) {
      for (int i = 0; i < 3000; ++i) {
        c.runWith("INSERT INTO things (identity_key, label, kind) VALUES (?, 'x', 'doc')",
                  "doc:" + std::string(40, 'k') + std::to_string(i));
      }
    });
    db->writer().read([&](Connection& c) {
      rootPage = *c.queryInt64(
          "SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'things' "
          "AND sql IS NULL");
      pageSize = *c.queryInt64("PRAGMA page_size");
    });
    db->writer().writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
  }
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp((rootPage - 1) * pageSize + 3);
  out.write("\x7f\xff", 2);
  return file;
}

// Our database whose things index got 64 random bytes over the start of one
// of its leaf pages, so that SQLite's quick check fails.
std::filesystem::path writeDatabaseWithNoisyIndexLeaf(const TempDir& dir) {
  const auto file = dir / "journal.db";
  std::int64_t leafPage = 0;
  std::int64_t pageSize = 0;
  {
    auto db = OrluneDatabase::open(file, fixedContext());
    db->writer().write([](Connection& c) {
      for (int i = 0; i < 3000; ++i) {
        c.runWith("INSERT INTO things (identity_key, label, kind) VALUES (?, 'x', 'doc')",
                  "doc:" + std::string(40, 'k') + std::to_string(i));
      }
    });
    db->writer().writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
    db->writer().read([&](Connection& c) {
      const auto index = *c.queryText(
          "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'things' AND sql IS NULL");
      leafPage =
          *c.queryInt64("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' LIMIT 1 OFFSET 5",
                        sqlArguments(index));
      pageSize = *c.queryInt64("PRAGMA page_size");
    });
  }
  std::mt19937 random(64);
  std::string noise(64, '\0');
  for (char& byte : noise) byte = static_cast<char>(random() & 0xff);
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp((leafPage - 1) * pageSize);
  out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  return file;
}

// A file of one large table and sixteen small ones t00..t15 (the last by
// name), each with an index over a few pages; the indexes of the tables
// numbered in `damaged` get random bytes over one of their leaf pages.
std::filesystem::path writeTablesWithNoisyIndexes(const TempDir& dir, const std::vector<int>& damaged) {
  const auto file = dir / "tables.db";
  std::vector<std::pair<std::string, std::int64_t>> leaves;
  std::int64_t pageSize = 0;
  {
    Connection::Options options;
    options.walJournal = false;
    auto c = Connection::open(file, options);
    c->execute("BEGIN");
    const auto table = [&](const std::string& name, int rows) {
      c->execute("CREATE TABLE " + name + " (id INTEGER PRIMARY KEY, v TEXT)");
      c->execute("CREATE INDEX " + name + "_v ON " + name + " (v)");
      for (int row = 0; row < rows; ++row)
        c->runWith("INSERT INTO " + name + " (v) VALUES (?)", std::string(60, 'v') + std::to_string(row));
    };
    for (int number = 0; number < 16; ++number)
      table((number < 10 ? "t0" : "t") + std::to_string(number), 200);
    table("a_wide", 3000);
    c->execute("COMMIT");
    for (const int number : damaged) {
      const std::string index = (number < 10 ? "t0" : "t") + std::to_string(number) + "_v";
      leaves.emplace_back(
          index, *c->queryInt64("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' LIMIT 1",
                                sqlArguments(index)));
    }
    pageSize = *c->queryInt64("PRAGMA page_size");
  }
  std::mt19937 random(64);
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  for (const auto& [index, page] : leaves) {
    std::string noise(64, '\0');
    for (char& byte : noise) byte = static_cast<char>(random() & 0xff);
    out.seekp((page - 1) * pageSize);
    out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  return file;
}

// The small tables are gone through on several connections at once: the
// damage of any one of them (the first by name, the last, one between, two)
// is found and reported as the whole check reports it, and a large table
// is left to the whole check.
TEST(IntegrityCheckTest, TheSmallTablesCheckFindsTheDamageOfAnyOfThem) {
  for (const std::vector<int>& damaged :
       std::vector<std::vector<int>>{{}, {0}, {15}, {9}, {13, 4}, {4, 13}}) {
    SCOPED_TRACE(::testing::PrintToString(damaged));
    TempDir dir;
    const auto file = writeTablesWithNoisyIndexes(dir, damaged);
    const IntegrityReport report = quickCheckSmallTables(file, 1000, 1 << 30);
    if (damaged.empty()) {
      EXPECT_EQ(report, (IntegrityReport{IntegrityVerdict::sound, {}}));
      continue;
    }
    EXPECT_EQ(report.verdict, IntegrityVerdict::damaged);
    EXPECT_EQ(report, quickCheckDatabaseFile(file));
  }
  // Damage in the large table alone is left to the whole check.
  TempDir dir;
  const auto file = dir / "wide.db";
  {
    Connection::Options options;
    options.walJournal = false;
    auto c = Connection::open(file, options);
    c->execute("CREATE TABLE wide (id INTEGER PRIMARY KEY, v TEXT); CREATE INDEX wide_v ON wide (v)");
    c->execute("BEGIN");
    for (int row = 0; row < 3000; ++row)
      c->runWith("INSERT INTO wide (v) VALUES (?)", std::string(60, 'v') + std::to_string(row));
    c->execute("COMMIT");
    const auto page =
        *c->queryInt64("SELECT pageno FROM dbstat WHERE name = 'wide_v' AND pagetype = 'leaf' LIMIT 1");
    const auto pageSize = *c->queryInt64("PRAGMA page_size");
    c.reset();
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp((page - 1) * pageSize);
    out.write(std::string(64, '\x5a').data(), 64);
  }
  EXPECT_EQ(quickCheckSmallTables(file, 1000, 1 << 30).verdict, IntegrityVerdict::sound);
  EXPECT_EQ(quickCheckDatabaseFile(file).verdict, IntegrityVerdict::damaged);
}

TEST(IntegrityCheckTest, ASoundFileIsSound) {
  TempDir dir;
  auto db = OrluneDatabase::open(dir / "journal.db", fixedContext());
  EXPECT_EQ(db->checkIntegrity(), (IntegrityReport{IntegrityVerdict::sound, {}}));
  EXPECT_FALSE(db->writer().writesStoppedBecauseCorrupt());
  EXPECT_EQ(quickCheckDatabaseFile(dir / "missing.db").verdict, IntegrityVerdict::unchecked);
}

// Every open that finds an existing file refuses a damaged one before it
// writes anything: the file keeps every byte.
TEST(IntegrityCheckTest, TheOpenRefusesADamagedFileAndLeavesEveryByte) {
  for (const auto& [name, write] :
       std::vector<std::pair<std::string, std::filesystem::path (*)(const TempDir&)>>{
           {"noisy leaf", writeDatabaseWithNoisyIndexLeaf}, {"bad root", writeDatabaseWithDamagedIndex}}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const auto file = write(dir);
    EXPECT_EQ(quickCheckDatabaseFile(file).verdict, IntegrityVerdict::damaged);
    const std::string damaged = integrityFileBytes(file);
    try {
      OrluneDatabase::open(file, fixedContext());
      ADD_FAILURE() << "a damaged file opened";
    } catch (const DatabaseFileFailure& failure) {
      EXPECT_EQ(failure.error(), DatabaseFileError::damaged);
      EXPECT_NE(std::string(failure.what()).find(file.string()), std::string::npos);
    }
    EXPECT_EQ(integrityFileBytes(file), damaged);
  }
}

TEST(IntegrityCheckTest, ADamagedIndexStopsEveryWriteAndLeavesTheFileAsItIs) {
  TempDir dir;
  const auto file = writeDatabaseWithDamagedIndex(dir);
  const std::string damaged = integrityFileBytes(file);
  {
    auto db = OrluneDatabase::open(file, uncheckedContext());
    std::atomic<int> told = 0;
    db->writer().onWritesStopped([&] { ++told; });

    const auto report = db->checkIntegrity();
    EXPECT_EQ(report.verdict, IntegrityVerdict::damaged);
    EXPECT_FALSE(report.detail.empty());
    EXPECT_TRUE(db->writer().writesStoppedBecauseCorrupt());
    EXPECT_EQ(told.load(), 1);

    EXPECT_THROW(db->writer().write([](Connection& c) { c.execute("DELETE FROM things"); }),
                 WritesStoppedError);
    EXPECT_THROW(db->writer().writeWithoutTransaction([](Connection& c) { c.execute("VACUUM"); }),
                 WritesStoppedError);
    // Reads go on where the damage does not reach.
    EXPECT_EQ(db->writer().read([](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM blocks"); }),
              0);
    EXPECT_EQ(told.load(), 1);
  }
  EXPECT_EQ(integrityFileBytes(file), damaged);
}

TEST(IntegrityCheckTest, AStatementThatMeetsTheDamageStopsWritesToo) {
  TempDir dir;
  const auto file = writeDatabaseWithDamagedIndex(dir);
  auto db = OrluneDatabase::open(file, uncheckedContext());
  bool told = false;
  db->writer().onWritesStopped([&] { told = true; });
  try {
    db->writer().read([](Connection& c) {
      return c.queryInt64("SELECT id FROM things WHERE identity_key = ?", sqlArguments("doc:zzz"));
    });
    ADD_FAILURE() << "the damaged index read without error";
  } catch (const SqlError& error) {
    EXPECT_EQ(error.code(), SQLITE_CORRUPT);
  }
  EXPECT_TRUE(told);
  EXPECT_THROW(db->writer().write(
                   [](Connection& c) { c.runWith("INSERT INTO meta (key, value) VALUES (?, ?)", "k", "v"); }),
               WritesStoppedError);
}

// The whole file is checked before the first write unless nothing wrote to
// it since this application closed it sound: the mark is written at a sound
// close, taken away by the open, and any write to the file outside the
// application (its times change) brings the full check back.
TEST(IntegrityCheckTest, OnlyAFileUnchangedSinceItsSoundCloseSkipsTheCheckAtOpen) {
  TempDir dir;
  const auto file = dir / "journal.db";
  { OrluneDatabase::open(file, fixedContext()); }
  ASSERT_TRUE(readDatabaseCheckMark(file).has_value());
  EXPECT_EQ(readDatabaseCheckMark(file), databaseFileState(file));
  {
    auto db = OrluneDatabase::open(file, fixedContext());
    EXPECT_TRUE(db->checkDeferred());
    // Open: no mark, so a crash now would leave none.
    EXPECT_FALSE(readDatabaseCheckMark(file).has_value());
    db->writer().write(
        [](Connection& c) { c.runWith("INSERT INTO meta (key, value) VALUES (?, ?)", "k", "v"); });
  }
  // Written by someone else (the same byte again: the content does not
  // change, the file's times do).
  {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    char first = 0;
    out.read(&first, 1);
    out.seekp(0);
    out.write(&first, 1);
  }
  {
    auto db = OrluneDatabase::open(file, fixedContext());
    EXPECT_FALSE(db->checkDeferred());
  }
  // Without a mark (a crash, a first launch) the file is checked too.
  removeDatabaseCheckMark(file);
  EXPECT_FALSE(OrluneDatabase::open(file, fixedContext())->checkDeferred());
}

// A file large enough for the background check: anything of at least a
// byte, with the things table (3,000 rows) counted as a history-sized one.
DatabaseOpenContext checkedInBackground(std::int64_t rowsCheckedBeforeOpen = 100,
                                        std::int64_t bytesCheckedBeforeOpen = 64 * 1024 * 1024) {
  DatabaseOpenContext context = fixedContext();
  context.checkInBackgroundFromBytes = 1;
  context.rowsCheckedBeforeOpen = rowsCheckedBeforeOpen;
  context.bytesCheckedBeforeOpen = bytesCheckedBeforeOpen;
  return context;
}

// Counts the start-up repairs, which write.
struct CountedRepairs final : StartupRepairs {
  std::atomic<int> runs = 0;
  void retryKnownSiteIcons(Connection& c) override {
    ++runs;
    c.runWith("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)", "repaired",
              std::to_string(runs.load()));
  }
};

// A large file without a mark opens after the check of its small tables:
// its whole check runs afterwards while every write waits, the open's own
// repairs first, and a sound file then writes as usual and is marked sound
// when closed.
TEST(IntegrityCheckTest, ALargeUnmarkedFileIsReadAtOnceAndWrittenOnlyOnceItsWholeCheckPassed) {
  TempDir dir;
  const auto file = dir / "journal.db";
  {
    auto db = OrluneDatabase::open(file, fixedContext());
    db->writer().write([](Connection& c) {
      for (int i = 0; i < 3000; ++i) {
        c.runWith("INSERT INTO things (identity_key, label, kind) VALUES (?, 'x', 'doc')",
                  "doc:" + std::to_string(i));
      }
    });
  }
  removeDatabaseCheckMark(file);
  CountedRepairs repairs;
  auto context = checkedInBackground();
  context.startupRepairs = &repairs;
  auto db = OrluneDatabase::open(file, context);
  ASSERT_TRUE(db->heldCheck().valid());
  EXPECT_FALSE(db->checkDeferred());
  EXPECT_EQ(db->writer().read([](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM things"); }),
            3000);
  // A write asked for meanwhile commits after the check and the repairs.
  db->writer().write(
      [](Connection& c) { c.runWith("INSERT INTO meta (key, value) VALUES (?, ?)", "k", "v"); });
  const auto& ended = db->heldCheck().get();
  EXPECT_EQ(ended.report.verdict, IntegrityVerdict::sound);
  EXPECT_TRUE(ended.stepsFailure.empty());
  EXPECT_EQ(repairs.runs.load(), 1);
  EXPECT_FALSE(db->writer().writesHeld());
  db.reset();
  EXPECT_EQ(readDatabaseCheckMark(file), databaseFileState(file));
}

// The hostile files of the open, large: damage in a small table is refused
// before the open reads anything, damage in a large one (by its rows, or by
// its bytes: a few rows of large values) is found by the background check,
// which stops every write, the held ones included. Either way the file
// keeps every byte.
TEST(IntegrityCheckTest, ALargeDamagedFileIsRefusedOrStoppedAndKeepsEveryByte) {
  for (const auto& [name, write] :
       std::vector<std::pair<std::string, std::filesystem::path (*)(const TempDir&)>>{
           {"noisy leaf", writeDatabaseWithNoisyIndexLeaf}, {"bad root", writeDatabaseWithDamagedIndex}}) {
    SCOPED_TRACE(name);
    {
      TempDir dir;
      const auto file = write(dir);
      const std::string damaged = integrityFileBytes(file);
      EXPECT_THROW(OrluneDatabase::open(file, checkedInBackground(100'000)), DatabaseFileFailure);
      EXPECT_EQ(integrityFileBytes(file), damaged);
    }
    for (const auto& [large, checked] : std::vector<std::pair<std::string, DatabaseOpenContext>>{
             {"by its rows", checkedInBackground()}, {"by its bytes", checkedInBackground(100'000, 1024)}}) {
      SCOPED_TRACE(large);
      TempDir dir;
      const auto file = write(dir);
      const std::string damaged = integrityFileBytes(file);
      {
        CountedRepairs repairs;
        auto context = checked;
        context.startupRepairs = &repairs;
        auto db = OrluneDatabase::open(file, context);
        EXPECT_THROW(db->writer().write([](Connection& c) {
          c.runWith("INSERT INTO meta (key, value) VALUES (?, ?)", "k", "v");
        }),
                     WritesStoppedError);
        EXPECT_EQ(db->heldCheck().get().report.verdict, IntegrityVerdict::damaged);
        EXPECT_TRUE(db->writer().writesStoppedBecauseCorrupt());
        EXPECT_EQ(repairs.runs.load(), 0);
      }
      EXPECT_EQ(integrityFileBytes(file), damaged);
      EXPECT_FALSE(readDatabaseCheckMark(file).has_value());
    }
  }
}

}  // namespace
}  // namespace orlune
