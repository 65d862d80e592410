#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "base/calendar.h"
#include "database/sql/database_queue.h"
#include "base/user_folders.h"

namespace orlune {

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
  StartupRepairs* startupRepairs = nullptr;  // nullptr: none
  std::function<std::int64_t()> nowMs;             // default: wall clock
  std::function<Calendar()> currentCalendar;       // default: Calendar::current()
};

// The one handle to "journal.db". Opening creates the folder (0700) and the
// file (0600), runs the migrations, the one-time category passes and the
// start-up repairs, then adopts once a database left at the older sandbox
// location. The handle is shared and lives until the process ends.
class OrluneDatabase {
 public:
  static std::unique_ptr<OrluneDatabase> openDefault(const DatabaseOpenContext& context = {});
  // Opens, migrates and repairs the file at path (no legacy adoption).
  static std::unique_ptr<OrluneDatabase> open(const std::filesystem::path& path,
                                              const DatabaseOpenContext& context = {});

  // The application folder; throws DatabaseLocationFailure. Does not create it.
  static std::filesystem::path directoryURL(const UserFolders& folders);
  // The older sandbox location: the per-application data folder of a Flatpak
  // sandbox. Never fails and does not look at the disk.
  static std::filesystem::path legacyDatabaseURL(const UserFolders& folders);

  // Copies a legacy file's rows that are not here yet. Runs on an open
  // connection outside any transaction (ATTACH needs that); throws on failure.
  static void importLegacyDatabase(Connection& connection, const std::filesystem::path& legacyFile);

  static void runStartupRepairs(Connection& connection, StartupRepairs& repairs, std::int64_t nowMs,
                                const Calendar& calendar);

  DatabaseQueue& writer() { return *writer_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  OrluneDatabase(std::unique_ptr<DatabaseQueue> writer, std::filesystem::path path);
  std::unique_ptr<DatabaseQueue> writer_;
  std::filesystem::path path_;
};

// Adopts the legacy file into db when it exists and has not been adopted
// yet. Never throws: a failure leaves the flag unset for the next launch.
void adoptLegacyDatabase(OrluneDatabase& db, const std::filesystem::path& legacyFile);

}  // namespace orlune
