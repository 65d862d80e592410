#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/calendar.h"
#include "base/user_folders.h"
#include "database/integrity_check.h"
#include "database/journal_place.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"

namespace orlune {

class DerivedDayWriters;
class FileReadAhead;
class MigrationRepairs;

enum class DatabaseLocationError { applicationSupportDirectoryUnavailable };

// Thrown when the application folder cannot be found.
class DatabaseLocationFailure : public std::exception {
 public:
  explicit DatabaseLocationFailure(DatabaseLocationError error) : error_(error) {}
  DatabaseLocationError error() const noexcept { return error_; }
  const char* what() const noexcept override { return "application support folder unavailable"; }

 private:
  DatabaseLocationError error_;
};

// The repairs that run at every open, after the migrations, in one write.
// Each selects only rows still in the state it repairs.
class StartupRepairs {
 public:
  virtual ~StartupRepairs() = default;
  virtual void refileAppBlocks(Connection&) {}
  virtual void reclassifyBlockWorkTypes(Connection&, std::int64_t /*nowMs*/, const Calendar&) {}
  virtual void reseedEmptySiteCategories(Connection&) {}
  virtual void retryKnownSiteIcons(Connection&) {}
};

// What opening needs from the rest of the system. Every member has a
// working default, so tests name only what they care about.
struct DatabaseOpenContext {
  UserFolders folders = UserFolders::fromEnvironment();
  // Run on the connection right after it opens, before the migrations:
  // the per-connection SQL functions ("orlune_…") are registered here.
  std::vector<std::function<void(Connection&)>> connectionSetup;
  const MigrationRepairs* migrationRepairs = nullptr;  // nullptr: no repairs
  // The one-time category passes, each run in its own write, in order.
  std::vector<std::function<bool(Connection&)>> oneTimeCategoryPasses;
  StartupRepairs* startupRepairs = nullptr;   // nullptr: none
  std::function<std::int64_t()> nowMs;        // default: wall clock
  std::function<Calendar()> currentCalendar;  // default: Calendar::current()
  // Refreshes the days the legacy import brings blocks to; nullptr keeps
  // nothing derived.
  DerivedDayWriters* derivedDays = nullptr;
  // An existing file is checked (SQLite's quick check) before anything is
  // written to it; a damaged one is refused and left byte for byte as it is.
  // A file nothing has written to since this application last closed it
  // sound (its check mark) is checked after the open instead, in the
  // background (checkIntegrity), and writing stops at once if it is damaged.
  bool checkExistingFile = true;
  // An existing file of at least this many bytes (with its log) that
  // nothing marked sound, and that needs no migration, is opened after
  // quickCheckSmallTables alone (tables of at most `rowsCheckedBeforeOpen`
  // rows and about `bytesCheckedBeforeOpen` bytes): its whole check then runs on a thread of its own, and
  // every write waits until it passed (DatabaseQueue::holdWritesExceptOn), the one-time passes and start-up
  // repairs first; a damaged file stops writing instead and is left as it is. 0: every such file is checked
  // whole before the open.
  std::int64_t checkInBackgroundFromBytes = 0;
  std::int64_t rowsCheckedBeforeOpen = 5'000;
  std::int64_t bytesCheckedBeforeOpen = 2 * 1024 * 1024;
};

// How the whole check that an open left to the background ended, and the
// open's own steps that waited for it.
struct HeldOpenCheck {
  IntegrityReport report;
  // Why the one-time passes or start-up repairs failed after a sound check
  // (they run again at the next open); empty when they ran.
  std::string stepsFailure;
};

// The one handle to "journal.db". Opening creates the folder and the file
// (owner-only), refuses a read-only place, another application's SQLite file
// and a damaged file (DatabaseFileFailure; an existing file is checked before
// the first write, so a damaged one is never written to), runs the
// migrations, the one-time category passes and the start-up repairs, takes
// group and other access away from the file, then adopts once a database
// left at the older sandbox location.
// The handle is shared and lives until the process ends.
class OrluneDatabase {
 public:
  static std::unique_ptr<OrluneDatabase> openDefault(const DatabaseOpenContext& context = {});
  // Closes the file; when no damage was met and it was checked at the open
  // (or found unchanged since its last sound close), marks its state sound.
  ~OrluneDatabase();
  // Opens, migrates and repairs the file at path (no legacy adoption).
  static std::unique_ptr<OrluneDatabase> open(const std::filesystem::path& path,
                                              const DatabaseOpenContext& context = {});

  // The application folder; throws DatabaseLocationFailure. Does not create it.
  static std::filesystem::path directoryURL(const UserFolders& folders);
  // The older sandbox location: the per-application data folder of a Flatpak
  // sandbox. Never fails and does not look at the disk.
  static std::filesystem::path legacyDatabaseURL(const UserFolders& folders);

  // Copies a legacy file's rows that are not here yet. The imported blocks
  // then obey the captured-block rules (conformImportedBlocks: links and
  // titles cleaned, no overlap, at least a second) and their days are
  // refreshed through `derivedDays`, all in the import's one transaction.
  // Runs on an open connection outside any transaction (ATTACH needs that);
  // throws on failure.
  static void importLegacyDatabase(Connection& connection, const std::filesystem::path& legacyFile,
                                   std::int64_t nowMs, const Calendar& calendar,
                                   DerivedDayWriters& derivedDays);

  static void runStartupRepairs(Connection& connection, StartupRepairs& repairs, std::int64_t nowMs,
                                const Calendar& calendar);

  // Runs SQLite's quick check over the file on a connection of its own (so
  // the queue is not held meanwhile); when the file is damaged, writes stop
  // (DatabaseQueue::stopWritesBecauseCorrupt) and the file is left as it is.
  // Never throws.
  IntegrityReport checkIntegrity();
  // Whether the open left the check of the whole file to checkIntegrity
  // (the file was unchanged since it was last closed sound).
  bool checkDeferred() const { return checkDeferred_; }
  // When the open checked only what reading needs and holds writes until
  // its own thread has checked the whole file (see DatabaseOpenContext):
  // how that ended, once it has. Invalid otherwise.
  std::shared_future<HeldOpenCheck> heldCheck() const { return heldCheck_; }

  // Whether the path still names the file this handle holds (the file can
  // be removed or replaced while the application runs).
  JournalPlace journalPlace() const;
  // The file is no longer at its path: writes pause (WritesStoppedError with
  // that reason), and SQLite is kept from removing the "-wal" and "-shm"
  // beside the path when the connection closes (they may be another file's
  // by then): the log is emptied into the file the handle holds instead.
  void holdWritesForLostJournal(JournalPlace place);
  // Copies everything the handle holds (through its log) into a file at
  // `target`, made beside it and renamed into place once complete; a file
  // already at `target` is replaced only when `replace` says so (a copy of
  // the handle's own made before). Runs while writes are paused too.
  // Throws SqlError, or std::filesystem::filesystem_error.
  void copyHeldJournal(const std::filesystem::path& target, bool replace = false);
  // Moves what the log holds into the file the handle holds and empties
  // the log; false when readers kept it from finishing.
  bool emptyLog();
  // The log found beside the file at the open that belonged to another
  // file, and where it was moved.
  const std::optional<SetAsideJournalLog>& setAsideLog() const { return setAsideLog_; }

  DatabaseQueue& writer() { return *writer_; }
  // Read connections beside the writer (made on first use, with the
  // per-connection SQL functions of the open): reads that must not wait
  // behind a long write, such as the pages' reads during a relink. Throws
  // SqlError when they cannot be opened.
  ReadConnectionPool& readers();
  const std::filesystem::path& path() const { return path_; }

 private:
  OrluneDatabase(std::unique_ptr<DatabaseQueue> writer, std::filesystem::path path);
  std::unique_ptr<DatabaseQueue> writer_;
  std::filesystem::path path_;
  // Checks the whole file on a thread of its own, runs `steps` (the rest
  // of the open) when it is sound, then lets the held writes through.
  void finishOpeningAfterCheck(std::function<void(DatabaseQueue&)> steps);
  bool markWhenClosed_ = false;
  std::optional<JournalFileIdentity> opened_;
  std::optional<SetAsideJournalLog> setAsideLog_;
  bool checkDeferred_ = false;
  std::shared_future<HeldOpenCheck> heldCheck_;
  std::atomic<bool> cancelHeldCheck_{false};
  std::atomic<bool> heldCheckPassed_{false};
  std::thread heldChecker_;
  std::vector<std::function<void(Connection&)>> connectionSetup_;
  std::mutex readersMutex_;
  std::unique_ptr<ReadConnectionPool> readers_;
  // The file read into the page cache ahead of the whole-file check.
  std::unique_ptr<FileReadAhead> readAhead_;
};

// What the legacy adoption did.
enum class LegacyAdoption {
  noLegacyFile,    // nothing at the older location
  sameFile,        // the older location is the live file (inside a Flatpak)
  alreadyAdopted,  // the flag says it was adopted before
  adopted,         // imported now
  failed,          // the import failed; tried again at the next launch
};

// Adopts the legacy file into db when it exists, is not db's own file and
// has not been adopted yet. Never throws: a failure leaves the flag unset for
// the next launch.
// The clock, calendar and day refresh come from `context`.
LegacyAdoption adoptLegacyDatabase(OrluneDatabase& db, const std::filesystem::path& legacyFile,
                                   const DatabaseOpenContext& context = {});

// True while a legacy file exists at the older location (and is not db's own
// file) and the flag does not say it was adopted: model rebuilds wait for
// it. A flag that cannot be read counts as not adopted. Never throws.
bool legacyAdoptionPending(OrluneDatabase& db, const std::filesystem::path& legacyFile);

}  // namespace orlune
