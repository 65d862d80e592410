#include "database/database_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/application_id.h"
#include "database/orlune_database.h"
#include "database/sql/sql_error.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::TempDir;

DatabaseOpenContext fileTestContextIn(const TempDir& dir) {
  DatabaseOpenContext context;
  context.folders.applicationSupport = dir / "share";
  context.folders.home = dir / "home";
  context.nowMs = [] { return std::int64_t{1'700'000'000'000}; };
  context.currentCalendar = [] { return Calendar::utc(); };
  return context;
}

int fileModeOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

std::string fileBytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Expects fn to throw DatabaseFileFailure with this error; returns its text.
template <class F>
std::string failureOf(F&& fn, DatabaseFileError expected) {
  try {
    fn();
  } catch (const DatabaseFileFailure& failure) {
    EXPECT_EQ(failure.error(), expected) << failure.what();
    return failure.what();
  } catch (const std::exception& other) {
    ADD_FAILURE() << "another error: " << other.what();
    return other.what();
  }
  ADD_FAILURE() << "the open succeeded";
  return {};
}

TEST(DatabaseFileTest, ANewDatabaseCarriesTheApplicationIDAndOverwritesFreedPages) {
  TempDir dir;
  auto db = OrluneDatabase::open(dir / "journal.db", fileTestContextIn(dir));
  db->writer().read([](Connection& c) {
    EXPECT_EQ(c.queryInt64("PRAGMA application_id"), kOrluneDatabaseApplicationID);
    EXPECT_EQ(c.queryInt64("PRAGMA secure_delete"), 1);
  });
}

TEST(DatabaseFileTest, ASQLiteFileOfAnotherApplicationIsRefusedAndLeftUntouched) {
  struct Case {
    const char* name;
    const char* sql;
  };
  const Case cases[] = {
      {"tables without the migration record",
       "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT);"
       "INSERT INTO notes (body) VALUES ('keep me');"},
      {"another application's id", "PRAGMA application_id = 1234;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir / "journal.db";
    {
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(raw, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(raw);
    }
    ::chmod(file.c_str(), 0644);
    const std::string before = fileBytesOf(file);
    const auto text = failureOf([&] { OrluneDatabase::open(file, fileTestContextIn(dir)); },
                                DatabaseFileError::notOurDatabase);
    EXPECT_NE(text.find("not an Orlune database"), std::string::npos) << text;
    EXPECT_EQ(fileBytesOf(file), before);
    EXPECT_EQ(fileModeOf(file), 0644);
    EXPECT_FALSE(std::filesystem::exists(dir / "journal.db-wal"));
  }
}

TEST(DatabaseFileTest, AReadOnlyFolderStaysReadOnlyAndTheOpenSaysSo) {
  TempDir dir;
  auto context = fileTestContextIn(dir);
  const auto folder = dir / "share" / "Orlune";
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0555);
  const auto text =
      failureOf([&] { OrluneDatabase::openDefault(context); }, DatabaseFileError::folderReadOnly);
  EXPECT_NE(text.find("read-only"), std::string::npos) << text;
  EXPECT_EQ(fileModeOf(folder), 0500);  // group and others lose access; the owner's bits stay
  EXPECT_FALSE(std::filesystem::exists(folder / "journal.db"));
  ::chmod(folder.c_str(), 0700);
}

TEST(DatabaseFileTest, AReadOnlyFileIsReportedAsReadOnlyNotAsUncreatable) {
  TempDir dir;
  const auto file = dir / "journal.db";
  { OrluneDatabase::open(file, fileTestContextIn(dir)); }
  ::chmod(file.c_str(), 0400);
  const auto text =
      failureOf([&] { OrluneDatabase::open(file, fileTestContextIn(dir)); }, DatabaseFileError::fileReadOnly);
  EXPECT_NE(text.find("is read-only"), std::string::npos) << text;
  EXPECT_EQ(text.find("create"), std::string::npos) << text;
  EXPECT_EQ(fileModeOf(file), 0400);
}

TEST(DatabaseFileTest, ABareFileNameOpensInTheWorkingFolder) {
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::unique_ptr<OrluneDatabase> db;
  EXPECT_NO_THROW(db = OrluneDatabase::open("journal.db", fileTestContextIn(dir)));
  std::filesystem::current_path(previous);
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(db->path().is_absolute());
  EXPECT_TRUE(std::filesystem::equivalent(db->path(), dir / "journal.db"));
  EXPECT_TRUE(std::filesystem::exists(dir / "journal.db"));
}

TEST(DatabaseFileTest, ModesAreTightenedOnlyInsideTheDataFolder) {
  TempDir dir;
  const auto outside = dir / "elsewhere" / "journal.db";
  std::filesystem::create_directories(outside.parent_path());
  { OrluneDatabase::open(outside, fileTestContextIn(dir)); }
  ::chmod(outside.c_str(), 0644);

  const auto folder = dir / "data";
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(outside, folder / "journal.db");
  { OrluneDatabase::open(folder / "journal.db", fileTestContextIn(dir)); }
  EXPECT_EQ(fileModeOf(outside), 0644);  // the link was not followed out of the folder

  // A link to a file inside the folder is followed.
  std::filesystem::rename(outside, folder / "real.db");
  std::filesystem::remove(folder / "journal.db");
  std::filesystem::create_symlink(folder / "real.db", folder / "journal.db");
  { OrluneDatabase::open(folder / "journal.db", fileTestContextIn(dir)); }
  EXPECT_EQ(fileModeOf(folder / "real.db"), 0600);
}

TEST(DatabaseFileTest, TighteningTakesAccessAwayAndNeverAddsAny) {
  TempDir dir;
  const auto file = dir / "journal.db";
  { std::ofstream(file) << "x"; }
  ::chmod(file.c_str(), 0464);
  EXPECT_EQ(tightenDatabaseFileModes(file, dir.path()), 1);
  EXPECT_EQ(fileModeOf(file), 0400);
  EXPECT_EQ(tightenDatabaseFileModes(file, dir.path()), 0);
}

// Whether another process would find the first byte of the file locked.
bool lockedForOtherProcesses(const std::filesystem::path& file) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_len = 1;
    const bool locked = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::_exit(locked ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DatabaseFileTest, TighteningKeepsTheLocksThisProcessHoldsOnTheFiles) {
  TempDir dir;
  const auto file = dir / "journal.db-shm";
  { std::ofstream(file) << "x"; }
  ::chmod(file.c_str(), 0664);
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock shared {};
  shared.l_type = F_RDLCK;
  shared.l_whence = SEEK_SET;
  shared.l_len = 1;
  ASSERT_EQ(::fcntl(fd, F_SETLK, &shared), 0);
  ASSERT_TRUE(lockedForOtherProcesses(file));

  EXPECT_EQ(tightenDatabaseFileModes(dir / "journal.db", dir.path()), 1);
  EXPECT_EQ(fileModeOf(file), 0600);
  EXPECT_TRUE(lockedForOtherProcesses(file));
  ::close(fd);
}

TEST(DatabaseFileTest, InsideAFlatpakTheOlderLocationIsTheLiveFileAndIsNotAdopted) {
  TempDir dir;
  auto context = fileTestContextIn(dir);
  // Inside the sandbox the data folder is the application's own.
  context.folders.applicationSupport = dir / "home" / ".var" / "app" / std::string(kApplicationId) / "data";
  auto db = OrluneDatabase::openDefault(context);
  const auto legacy = OrluneDatabase::legacyDatabaseURL(context.folders);
  ASSERT_TRUE(std::filesystem::equivalent(legacy, db->path()));
  EXPECT_EQ(adoptLegacyDatabase(*db, legacy), LegacyAdoption::sameFile);
  EXPECT_NO_THROW(db->writer().write([](Connection& c) { c.execute("DELETE FROM blocks"); }));
}

}  // namespace
}  // namespace orlune
