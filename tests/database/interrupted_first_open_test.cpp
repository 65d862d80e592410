// A first start may end at any moment while it makes and migrates the new
// file: a stop that runs past the teardown's time limit ends the process
// with _Exit, and a kill ends it anywhere. Each migration commits whole, so
// the file is sound wherever the process ended, and the next open brings it
// up to date.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "database/orlune_database.h"
#include "database/sql/migrator.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::TempDir;

// The migrations the file records, read on a connection that may write (it
// recovers what the ended process left in the log); -1 when it has no table
// for them yet.
std::int64_t recordedMigrations(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::int64_t count = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM orlune_migrations", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

std::string integrity(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return verdict;
}

TEST(InterruptedFirstOpenTest, AProcessEndedWhileItMigratesANewFileLeavesOneTheNextOpenCompletes) {
  int endedPartway = 0;
  // On a loaded machine one open's time says little of the next: the
  // moments are taken again from a new reference open, up to three times.
  for (int sweep = 0; sweep < 3 && endedPartway < 3; ++sweep) {
    TempDir reference;
    const auto started = std::chrono::steady_clock::now();
    { (void)OrluneDatabase::open(reference / "journal.db"); }
    const auto took = std::chrono::steady_clock::now() - started;
    const std::int64_t all = recordedMigrations(reference / "journal.db");
    ASSERT_GT(all, 0);

    for (int tenth = 0; tenth < 10; ++tenth) {
      SCOPED_TRACE("ended " + std::to_string(tenth) + "/10 into the open");
      TempDir dir;
      const auto file = dir / "journal.db";
      const pid_t child = ::fork();
      if (child == 0) {
        try {
          (void)OrluneDatabase::open(file);
        } catch (...) {
          ::_exit(1);
        }
        ::_exit(0);
      }
      ASSERT_GT(child, 0);
      std::this_thread::sleep_for(took * tenth / 10);
      ::kill(child, SIGKILL);
      int status = 0;
      ::waitpid(child, &status, 0);
      if (!std::filesystem::exists(file)) continue;
      const std::int64_t recorded = recordedMigrations(file);
      if (WIFSIGNALED(status) && recorded < all) ++endedPartway;
      EXPECT_EQ(integrity(file), "ok");
      EXPECT_NO_THROW({ (void)OrluneDatabase::open(file); });
      EXPECT_EQ(recordedMigrations(file), all);
      EXPECT_EQ(integrity(file), "ok");
    }
  }
  // Most ends met the migrations at work, not before or after them.
  EXPECT_GE(endedPartway, 3);
}

}  // namespace
}  // namespace orlune
