#include "database/orlune_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <system_error>

#include "base/application_id.h"
#include "database/meta_table.h"
#include "database/migration_repairs.h"
#include "database/migrations.h"

namespace orlune {
namespace {

constexpr const char* kFolderName = "Orlune";
constexpr const char* kFileName = "journal.db";
constexpr const char* kLegacyAdoptedKey = "legacyJournalAdopted";

std::int64_t wallClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Creates the file with owner-only permissions before SQLite opens it, so the
// journal files SQLite derives from it get the same mode, and tightens the
// mode of files an earlier build left readable.
void prepareDatabaseFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot create " + path.string());
  ::fchmod(fd, 0600);
  ::close(fd);
  for (const char* suffix : {"-wal", "-shm"}) {
    auto side = path;
    side += suffix;
    ::chmod(side.c_str(), 0600);  // absent files are fine
  }
}

}  // namespace

OrluneDatabase::OrluneDatabase(std::unique_ptr<DatabaseQueue> writer, std::filesystem::path path)
    : writer_(std::move(writer)), path_(std::move(path)) {}

std::filesystem::path OrluneDatabase::directoryURL(const UserFolders& folders) {
  if (!folders.applicationSupport) {
    throw DatabaseLocationFailure(DatabaseLocationError::applicationSupportDirectoryUnavailable);
  }
  return *folders.applicationSupport / kFolderName;
}

std::filesystem::path OrluneDatabase::legacyDatabaseURL(const UserFolders& folders) {
  std::filesystem::path home = folders.home.value_or(std::filesystem::path("/"));
  return home / ".var" / "app" / std::string(kApplicationId) / "data" / kFolderName / kFileName;
}

std::unique_ptr<OrluneDatabase> OrluneDatabase::openDefault(const DatabaseOpenContext& context) {
  auto folder = directoryURL(context.folders);
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  ::chmod(folder.c_str(), 0700);
  auto db = open(folder / kFileName, context);
  adoptLegacyDatabase(*db, legacyDatabaseURL(context.folders));
  return db;
}

std::unique_ptr<OrluneDatabase> OrluneDatabase::open(const std::filesystem::path& path,
                                                     const DatabaseOpenContext& context) {
  std::filesystem::create_directories(path.parent_path());  // throws the file-system error
  prepareDatabaseFile(path);
  auto queue = DatabaseQueue::open(path);
  for (const auto& setup : context.connectionSetup) {
    queue->writeWithoutTransaction([&](Connection& c) { setup(c); });
  }

  auto nowMs = context.nowMs ? context.nowMs : std::function<std::int64_t()>(wallClockMs);
  auto calendar = context.currentCalendar ? context.currentCalendar
                                          : std::function<Calendar()>([] { return Calendar::current(); });
  NoMigrationRepairs noRepairs;
  MigrationContext migrationContext{context.migrationRepairs ? context.migrationRepairs : &noRepairs, nowMs,
                                    calendar};
  orluneMigrator(migrationContext).migrate(*queue);

  for (const auto& pass : context.oneTimeCategoryPasses) {
    queue->write([&](Connection& c) { (void)pass(c); });
  }
  if (context.startupRepairs) {
    queue->write([&](Connection& c) { runStartupRepairs(c, *context.startupRepairs, nowMs(), calendar()); });
  }
  return std::unique_ptr<OrluneDatabase>(new OrluneDatabase(std::move(queue), path));
}

void OrluneDatabase::runStartupRepairs(Connection& connection, StartupRepairs& repairs,
                                       std::int64_t nowMs, const Calendar& calendar) {
  repairs.refileAppBlocks(connection);
  repairs.reclassifyBlockWorkTypes(connection, nowMs, calendar);
  repairs.reseedEmptySiteCategories(connection);
  repairs.retryKnownSiteIcons(connection);
}

void OrluneDatabase::importLegacyDatabase(Connection& connection, const std::filesystem::path& legacyFile) {
  connection.run("ATTACH DATABASE ? AS legacy", sqlArguments(legacyFile.string()));
  std::exception_ptr failure;
  try {
    connection.execute("BEGIN IMMEDIATE");
    try {
      connection.execute(
          "INSERT OR IGNORE INTO things (identity_key, label, kind) "
          "SELECT identity_key, label, kind FROM legacy.things");
      // A block whose end precedes its start would abort the whole import at
      // every launch; such rows are left behind.
      connection.execute(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, url, app_path, entity, "
          "category, activity_type, day, thing_id, site_domain, work_type) "
          "SELECT lb.start_ts, lb.end_ts, lb.app_name, lb.bundle_id, lb.window_title, lb.url, lb.app_path, "
          "lb.entity, lb.category, lb.activity_type, lb.day, "
          "(SELECT t.id FROM things t JOIN legacy.things lt ON lt.identity_key = t.identity_key "
          "WHERE lt.id = lb.thing_id), "
          "lb.site_domain, lb.work_type "
          "FROM legacy.blocks lb "
          "WHERE lb.end_ts >= lb.start_ts AND NOT EXISTS (SELECT 1 FROM blocks b "
          "WHERE b.start_ts = lb.start_ts AND b.bundle_id IS lb.bundle_id)");
      connection.execute(
          "INSERT OR IGNORE INTO site_identity (domain, name, icon_path, icon_source, category, "
          "category_source, category_resolved, resolved, updated_at) "
          "SELECT domain, name, icon_path, icon_source, category, category_source, category_resolved, "
          "resolved, updated_at FROM legacy.site_identity");
      connection.execute(
          "INSERT INTO day_events (day, kind, start_ts, end_ts) "
          "SELECT le.day, le.kind, le.start_ts, le.end_ts FROM legacy.day_events le "
          "WHERE NOT EXISTS (SELECT 1 FROM day_events e WHERE e.day = le.day AND e.kind = le.kind "
          "AND e.start_ts = le.start_ts)");
      connection.execute(
          "INSERT INTO meeting_spans (source, start_ts, end_ts, day) "
          "SELECT lm.source, lm.start_ts, lm.end_ts, lm.day FROM legacy.meeting_spans lm "
          "WHERE NOT EXISTS (SELECT 1 FROM meeting_spans m WHERE m.source = lm.source "
          "AND m.start_ts = lm.start_ts)");
      connection.execute(
          "INSERT OR IGNORE INTO day_summaries (day, tense, source, blocked, segments, signature, updated_at) "
          "SELECT day, tense, source, blocked, segments, signature, updated_at FROM legacy.day_summaries");
      connection.execute("COMMIT");
    } catch (...) {
      failure = std::current_exception();
      if (connection.inTransaction()) {
        try {
          connection.execute("ROLLBACK");
        } catch (...) {
        }
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    connection.execute("DETACH DATABASE legacy");
  } catch (...) {
  }
  if (failure) std::rethrow_exception(failure);
}

void adoptLegacyDatabase(OrluneDatabase& db, const std::filesystem::path& legacyFile) {
  std::error_code ec;
  if (!std::filesystem::exists(legacyFile, ec)) return;
  try {
    bool adopted = db.writer().read(
        [](Connection& c) { return readMetaValue(c, kLegacyAdoptedKey) == std::optional<std::string>("1"); });
    if (adopted) return;
    db.writer().writeWithoutTransaction(
        [&](Connection& c) { OrluneDatabase::importLegacyDatabase(c, legacyFile); });
  } catch (...) {
    return;  // tried again at the next launch
  }
  try {
    db.writer().write([](Connection& c) {
      c.run("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)", sqlArguments(kLegacyAdoptedKey, "1"));
    });
  } catch (...) {
  }
}

}  // namespace orlune
