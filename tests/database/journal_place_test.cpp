#include "database/journal_place.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <string>

#include "database/orlune_database.h"
#include "database/sql/sql_error.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::TempDir;

DatabaseOpenContext journalTestContext() {
  DatabaseOpenContext context;
  context.nowMs = [] { return std::int64_t{1'700'000'000'000}; };
  context.currentCalendar = [] { return Calendar::utc(); };
  return context;
}

std::string journalTestBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs statements on a connection of the test's own and closes it without
// copying its log back, as a process that ended without closing would.
void writeLeavingTheLog(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::int64_t journalTestCount(OrluneDatabase& db, const std::string& sql) {
  return db.writer().read([&](Connection& c) { return c.queryInt64(sql).value_or(-1); });
}

// A run ends without closing the journal, leaving its log; the user then
// puts another journal in its place (a backup). The log is not applied to
// that file: it is moved aside, and the file opens as it was put there.
TEST(JournalPlaceTest, ALogLeftForAnotherFileIsSetAsideAtTheOpen) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "the same file");
    TempDir dir;
    const auto journal = dir.path() / "journal.db";
    const auto backup = dir.path() / "backup.db";
    OrluneDatabase::open(journal, journalTestContext()).reset();
    OrluneDatabase::open(backup, journalTestContext()).reset();
    for (int i = 0; i < 3; ++i) {
      writeLeavingTheLog(backup,
                         "INSERT INTO meta (key, value) VALUES ('kept" + std::to_string(i) + "', 'x')");
    }
    { auto again = OrluneDatabase::open(backup, journalTestContext()); }  // closed whole
    std::filesystem::remove(dir.path() / "backup.db-wal-owner");
    writeLeavingTheLog(journal, "INSERT INTO meta (key, value) VALUES ('session', 'x')");
    ASSERT_GT(std::filesystem::file_size(journalLogPath(journal)), 0u);
    if (replaced) std::filesystem::rename(backup, journal);

    auto db = OrluneDatabase::open(journal, journalTestContext());
    if (!replaced) {
      EXPECT_EQ(db->setAsideLog(), std::nullopt);
      EXPECT_EQ(journalTestCount(*db, "SELECT COUNT(*) FROM meta WHERE key = 'session'"), 1);
      continue;
    }
    ASSERT_TRUE(db->setAsideLog());
    const auto& moved = *db->setAsideLog();
    EXPECT_EQ(moved.log.parent_path(), dir.path());
    EXPECT_EQ(moved.log.filename().string().rfind("journal.db-wal.set-aside-20231114-", 0), 0u) << moved.log;
    EXPECT_GT(std::filesystem::file_size(moved.log), 0u);
    EXPECT_EQ(journalTestCount(*db, "SELECT COUNT(*) FROM meta WHERE key = 'session'"), 0);
    EXPECT_EQ(journalTestCount(*db, "SELECT COUNT(*) FROM meta WHERE key LIKE 'kept%'"), 3);
    EXPECT_EQ(db->writer().read([](Connection& c) { return c.queryText("PRAGMA integrity_check"); }), "ok");
  }
}

// A log without an owner record (an older build's, or another program's) is
// left to SQLite, which applies it.
TEST(JournalPlaceTest, ALogWithoutAnOwnerRecordIsApplied) {
  TempDir dir;
  const auto journal = dir.path() / "journal.db";
  OrluneDatabase::open(journal, journalTestContext()).reset();
  writeLeavingTheLog(journal, "INSERT INTO meta (key, value) VALUES ('session', 'x')");
  std::filesystem::remove(journalLogOwnerPath(journal));
  auto db = OrluneDatabase::open(journal, journalTestContext());
  EXPECT_EQ(db->setAsideLog(), std::nullopt);
  EXPECT_EQ(journalTestCount(*db, "SELECT COUNT(*) FROM meta WHERE key = 'session'"), 1);
}

TEST(JournalPlaceTest, TheHandleKnowsWhenItsFileLeftThePath) {
  TempDir dir;
  const auto journal = dir.path() / "journal.db";
  auto db = OrluneDatabase::open(journal, journalTestContext());
  EXPECT_EQ(db->journalPlace(), JournalPlace::inPlace);
  std::filesystem::rename(journal, dir.path() / "elsewhere.db");
  EXPECT_EQ(db->journalPlace(), JournalPlace::removed);
  std::ofstream(journal) << "another file";
  EXPECT_EQ(db->journalPlace(), JournalPlace::replaced);
  std::filesystem::remove(journal);
  std::filesystem::rename(dir.path() / "elsewhere.db", journal);
  EXPECT_EQ(db->journalPlace(), JournalPlace::inPlace);
}

// The journal and its log removed while open: writes stop, nothing beside
// the path is removed when the handle closes (the files there are another
// file's by then), and what the handle holds can be copied out whole.
TEST(JournalPlaceTest, ALostJournalTakesNoWritesAndItsCopyHoldsEverything) {
  TempDir dir;
  const auto journal = dir.path() / "journal.db";
  auto db = OrluneDatabase::open(journal, journalTestContext());
  db->writer().write(
      [](Connection& c) { c.execute("INSERT INTO meta (key, value) VALUES ('before', 'x')"); });
  for (const auto& file : {journal, journalLogPath(journal), journalSharedMemoryPath(journal)}) {
    std::filesystem::remove(file);
  }
  ASSERT_EQ(db->journalPlace(), JournalPlace::removed);
  db->holdWritesForLostJournal(JournalPlace::removed);
  try {
    db->writer().write(
        [](Connection& c) { c.execute("INSERT INTO meta (key, value) VALUES ('after', 'x')"); });
    ADD_FAILURE() << "the write went through";
  } catch (const WritesStoppedError& error) {
    EXPECT_EQ(error.reason(), WritesStopReason::journalRemoved);
  }
  EXPECT_FALSE(std::filesystem::exists(journal)) << "nothing is recreated";

  // A file that now has the log's name is not the handle's.
  std::ofstream(journalLogPath(journal)) << "someone else's";
  const auto copy = dir.path() / "kept.db";
  db->copyHeldJournal(copy);
  EXPECT_THROW(db->copyHeldJournal(copy), std::filesystem::filesystem_error) << "never replaces a file";
  EXPECT_TRUE(db->emptyLog());
  db.reset();
  EXPECT_EQ(journalTestBytes(journalLogPath(journal)), "someone else's");
  EXPECT_FALSE(std::filesystem::exists(journal));

  auto kept = OrluneDatabase::open(copy, journalTestContext());
  EXPECT_EQ(journalTestCount(*kept, "SELECT COUNT(*) FROM meta WHERE key = 'before'"), 1);
  EXPECT_EQ(kept->writer().read([](Connection& c) { return c.queryText("PRAGMA integrity_check"); }), "ok");
}

}  // namespace
}  // namespace orlune
