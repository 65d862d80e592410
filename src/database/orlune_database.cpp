#include "database/orlune_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "base/application_id.h"
#include "base/file_read_ahead.h"
#include "base/private_folders.h"
#include "base/thread_priority.h"
#include "database/database_check_mark.h"
#include "database/database_file.h"
#include "database/derived_day_writers.h"
#include "database/integrity_check.h"
#include "database/legacy_block_conformance.h"
#include "database/meta_table.h"
#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/migrator.h"
#include "database/sql/row.h"
#include "database/sql/sql_error.h"
#include "database/upkeep/deletion_scrub.h"

namespace orlune {
namespace {

constexpr const char* kFolderName = "Orlune";
constexpr const char* kFileName = "journal.db";
constexpr const char* kLegacyAdoptedKey = "legacyJournalAdopted";
// Reads beside the writer: the pages' and the maintenance's own reads. Every
// view store's fetch reads here, so that a long one (the You page's over a
// whole history) leaves room for the day page's.
constexpr std::size_t kReadConnections = 4;

std::int64_t wallClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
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
  createPrivateFolders(folder, ignored);
  // Group and others lose access; the owner's bits stay as the user set them.
  tightenFolderMode(folder);
  auto db = open(folder / kFileName, context);
  adoptLegacyDatabase(*db, legacyDatabaseURL(context.folders), context);
  return db;
}

namespace {

// How an open makes sure it never writes to a damaged file.
enum class OpenCheck {
  none,              // a new file, or the caller checks it
  afterOpen,         // unchanged since its sound close: checked in the background, writes go on
  wholeFileFirst,    // checked whole before anything reads or writes it
  smallTablesFirst,  // what reading needs first; the whole file in the background, writes held
};

std::int64_t bytesWithLog(const std::filesystem::path& path) {
  std::int64_t bytes = 0;
  for (const char* suffix : {"", "-wal"}) {
    auto file = path;
    file += suffix;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec) bytes += static_cast<std::int64_t>(size);
  }
  return bytes;
}

// Whether the file records every migration of the list, read on a
// connection of its own; false when it cannot be read.
bool migratedThroughList(const std::filesystem::path& path, const Migrator& migrator) {
  try {
    Connection::Options options;
    options.readOnly = true;
    options.foreignKeys = false;
    auto connection = Connection::open(path, options);
    if (!connection->tableExists(Migrator::kBookkeepingTable)) return false;
    std::set<std::string> applied;
    connection->forEach(std::string("SELECT identifier FROM ") + Migrator::kBookkeepingTable, {},
                        [&](const Row& row) { applied.insert(row.text("identifier")); });
    for (const auto& migration : migrator.migrations()) {
      if (!applied.count(migration.identifier)) return false;
    }
    return applied.size() == migrator.migrations().size();
  } catch (const std::exception&) {
    return false;
  }
}

OpenCheck openCheckFor(const std::filesystem::path& path, bool existing, const DatabaseOpenContext& context,
                       const Migrator& migrator) {
  if (!existing || !context.checkExistingFile) return OpenCheck::none;
  if (databaseFileUnchangedSinceMark(path)) return OpenCheck::afterOpen;
  if (context.checkInBackgroundFromBytes > 0 && bytesWithLog(path) >= context.checkInBackgroundFromBytes &&
      migratedThroughList(path, migrator))
    return OpenCheck::smallTablesFirst;
  return OpenCheck::wholeFileFirst;
}

}  // namespace

std::unique_ptr<OrluneDatabase> OrluneDatabase::open(const std::filesystem::path& givenPath,
                                                     const DatabaseOpenContext& context) {
  // A bare file name has an empty parent: it means the working folder.
  const std::filesystem::path path = std::filesystem::absolute(givenPath);
  createPrivateFolders(path.parent_path());  // throws the file-system error
  std::error_code sizeError;
  const bool existing = std::filesystem::file_size(path, sizeError) > 0 && !sizeError;
  // Before anything reads the file: a log written for another file is not
  // applied to it.
  auto nowMs = context.nowMs ? context.nowMs : std::function<std::int64_t()>(wallClockMs);
  auto setAside = setAsideForeignJournalLog(path, nowMs());
  prepareDatabaseFile(path);  // refuses a read-only place or another application's file

  auto calendar = context.currentCalendar ? context.currentCalendar
                                          : std::function<Calendar()>([] { return Calendar::current(); });
  NoMigrationRepairs noRepairs;
  MigrationContext migrationContext{context.migrationRepairs ? context.migrationRepairs : &noRepairs, nowMs,
                                    calendar};
  const Migrator migrator = orluneMigrator(migrationContext);

  // Nothing below may write to a damaged file: no migration, repair, meta
  // write or checkpoint. The check reads through the write-ahead log as the
  // writer would; one that cannot run says nothing and the open goes on.
  // A file that nothing wrote to since it was closed sound is checked
  // after the open, in the background; so is a large one (after what
  // reading needs), with every write held until its check passed. The mark
  // goes before the first write either way, so a run that ends without a
  // sound close leaves none.
  const OpenCheck check = openCheckFor(path, existing, context, migrator);
  if (check == OpenCheck::wholeFileFirst || check == OpenCheck::smallTablesFirst) {
    const IntegrityReport report =
        check == OpenCheck::wholeFileFirst
            ? quickCheckDatabaseFile(path)
            : quickCheckSmallTables(path, context.rowsCheckedBeforeOpen, context.bytesCheckedBeforeOpen);
    if (report.verdict == IntegrityVerdict::damaged) {
      throw DatabaseFileFailure(DatabaseFileError::damaged, path, report.detail);
    }
  }
  // On a file copied in or left by a crash, the check of the whole file
  // that follows reads every page of it anyway, and the window's first
  // reads meet the file cold at scattered places: it is read in ahead, in
  // file order and a slice at a time, so that they find their pages in
  // memory instead of waiting for the disk page by page.
  std::unique_ptr<FileReadAhead> readAhead;
  if (check == OpenCheck::smallTablesFirst) readAhead = std::make_unique<FileReadAhead>(path);
  removeDatabaseCheckMark(path);
  auto queue = DatabaseQueue::open(path);
  const auto opened = journalFileIdentity(path);
  if (opened) recordJournalLogOwner(path, *opened);
  // Freed pages are overwritten on every delete, so content that retention
  // or a repair removed cannot be read back from the file. Set for the
  // connection once, here: deletions of recorded content happen in many
  // writes, not only erase and purge. Only the erase of all data leaves the
  // pages it frees as they are, for the rebuild that follows it to drop.
  queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA secure_delete = ON"); });
  for (const auto& setup : context.connectionSetup) {
    queue->writeWithoutTransaction([&](Connection& c) { setup(c); });
  }

  // What writes: once the file is known sound.
  auto finishOpening = [passes = context.oneTimeCategoryPasses, repairs = context.startupRepairs, nowMs,
                        calendar](DatabaseQueue& writer, const Migrator* migrations) {
    writer.write([](Connection& c) { stampDatabaseApplicationID(c); });
    if (migrations) migrations->migrate(writer);
    for (const auto& pass : passes) {
      writer.write([&](Connection& c) { (void)pass(c); });
    }
    if (repairs) {
      writer.write([&](Connection& c) { runStartupRepairs(c, *repairs, nowMs(), calendar()); });
    }
    // An erase whose process ended before it dropped the pages it freed is
    // finished here, before anything else writes to the file.
    if (dropErasedFreePages(writer) == ErasedFreePages::dropped) checkpointDeletedContent(writer);
  };
  if (check != OpenCheck::smallTablesFirst) finishOpening(*queue, &migrator);
  // Only now that it opened as our database: the file and its journals lose
  // the access of group and others (never gaining any).
  tightenDatabaseFileModes(path, path.parent_path());
  auto database = std::unique_ptr<OrluneDatabase>(new OrluneDatabase(std::move(queue), path));
  database->connectionSetup_ = context.connectionSetup;
  database->markWhenClosed_ = context.checkExistingFile;
  database->checkDeferred_ = check == OpenCheck::afterOpen;
  database->opened_ = opened;
  database->setAsideLog_ = std::move(setAside);
  database->readAhead_ = std::move(readAhead);
  if (check == OpenCheck::smallTablesFirst) {
    // Every migration is recorded: the list is not needed any more.
    database->finishOpeningAfterCheck(
        [finishOpening](DatabaseQueue& writer) { finishOpening(writer, nullptr); });
  }
  return database;
}

void OrluneDatabase::finishOpeningAfterCheck(std::function<void(DatabaseQueue&)> steps) {
  auto outcome = std::make_shared<std::promise<HeldOpenCheck>>();
  heldCheck_ = outcome->get_future().share();
  auto start = std::make_shared<std::promise<void>>();
  heldChecker_ = std::thread([this, outcome, steps = std::move(steps), started = start->get_future()] {
    started.wait();
    // What the window reads first goes before the rest of the file.
    runThisThreadInTheBackground(BackgroundPriority::low);
    HeldOpenCheck ended;
    ended.report = quickCheckDatabaseFile(path_, &cancelHeldCheck_);
    if (ended.report.verdict == IntegrityVerdict::damaged) {
      writer_->stopWritesBecauseCorrupt();
    } else if (cancelHeldCheck_.load()) {
      // Closed before the check ended: nothing is known, nothing written.
      writer_->refuseHeldWrites();
    } else {
      heldCheckPassed_ = ended.report.verdict == IntegrityVerdict::sound;
      try {
        steps(*writer_);
      } catch (const std::exception& error) {
        ended.stepsFailure = error.what();
      } catch (...) {
        ended.stepsFailure = "unknown error";
      }
      writer_->releaseHeldWrites();
    }
    outcome->set_value(std::move(ended));
  });
  writer_->holdWritesExceptOn(heldChecker_.get_id());
  start->set_value();
}

OrluneDatabase::~OrluneDatabase() {
  readAhead_.reset();
  cancelHeldCheck_ = true;
  if (heldChecker_.joinable()) heldChecker_.join();
  const bool sound =
      !writer_->writesStoppedBecauseCorrupt() && (!heldCheck_.valid() || heldCheckPassed_.load());
  // A file that is not at its path any more is not the one a mark there
  // would speak of.
  const bool inPlace = journalPlace() == JournalPlace::inPlace;
  readers_.reset();
  writer_.reset();  // the last connection: the log is checkpointed into the file
  if (markWhenClosed_ && sound && inPlace) writeDatabaseCheckMark(path_);
}

JournalPlace OrluneDatabase::journalPlace() const {
  if (!opened_) return JournalPlace::inPlace;
  return orlune::journalPlace(path_, *opened_);
}

void OrluneDatabase::holdWritesForLostJournal(JournalPlace place) {
  if (place == JournalPlace::inPlace) return;
  writer_->pauseWritesForJournal(place == JournalPlace::removed ? WritesStopReason::journalRemoved
                                                                : WritesStopReason::journalReplaced);
  writer_->maintainFile([](Connection& c) {
    // Closing then empties the log through the connection's own handle
    // instead of deleting "-wal" and "-shm" by name.
    int persist = 1;
    sqlite3_file_control(c.handle(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    c.execute("PRAGMA journal_size_limit = 0");
  });
}

void OrluneDatabase::copyHeldJournal(const std::filesystem::path& target, bool replace) {
  auto temporary = target;
  temporary += ".copying-" + std::to_string(::getpid());
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  writer_->maintainFile([&](Connection& source) {
    sqlite3* copy = nullptr;
    const auto fail = [&](int code, const std::string& what) {
      const std::string message = copy ? sqlite3_errmsg(copy) : "out of memory";
      if (copy) sqlite3_close(copy);
      std::filesystem::remove(temporary, ignored);
      throw SqlError(code & 0xff, code, message, what);
    };
    int rc = sqlite3_open_v2(temporary.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) fail(rc, "open copy");
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source.handle(), "main");
    if (backup == nullptr) fail(sqlite3_extended_errcode(copy), "backup");
    rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) fail(rc, "backup");
    if (finished != SQLITE_OK) fail(finished, "backup");
    rc = sqlite3_close(copy);
    copy = nullptr;
    if (rc != SQLITE_OK) fail(rc, "close copy");
  });
  std::filesystem::permissions(
      temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
  // Renamed only while the name is free: nothing the user put there goes.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), replace ? 0 : RENAME_NOREPLACE) !=
      0) {
    const int error = errno;
    std::filesystem::remove(temporary, ignored);
    throw std::filesystem::filesystem_error("cannot put the copy in place", target,
                                            std::error_code(error, std::generic_category()));
  }
}

bool OrluneDatabase::emptyLog() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (true) {
    bool complete = false;
    try {
      writer_->maintainFile([&](Connection& c) {
        c.forEach("PRAGMA wal_checkpoint(TRUNCATE)", {},
                  [&](const Row& row) { complete = row.value(0) == SqlValue{std::int64_t{0}}; });
      });
    } catch (const std::exception&) {
      complete = false;
    }
    if (complete) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ReadConnectionPool& OrluneDatabase::readers() {
  std::lock_guard lock(readersMutex_);
  if (!readers_) {
    readers_ = ReadConnectionPool::open(path_, kReadConnections, [this](Connection& c) {
      for (const auto& setup : connectionSetup_) setup(c);
    });
  }
  return *readers_;
}

IntegrityReport OrluneDatabase::checkIntegrity() {
  IntegrityReport report = quickCheckDatabaseFile(path_);
  if (report.verdict == IntegrityVerdict::damaged) writer_->stopWritesBecauseCorrupt();
  return report;
}

void OrluneDatabase::runStartupRepairs(Connection& connection, StartupRepairs& repairs, std::int64_t nowMs,
                                       const Calendar& calendar) {
  repairs.refileAppBlocks(connection);
  repairs.reclassifyBlockWorkTypes(connection, nowMs, calendar);
  repairs.reseedEmptySiteCategories(connection);
  repairs.retryKnownSiteIcons(connection);
}

void OrluneDatabase::importLegacyDatabase(Connection& connection, const std::filesystem::path& legacyFile,
                                          std::int64_t nowMs, const Calendar& calendar,
                                          DerivedDayWriters& derivedDays) {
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
      const std::int64_t firstImportedID =
          connection.queryInt64("SELECT COALESCE(MAX(id), 0) + 1 FROM blocks").value_or(1);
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
          "INSERT OR IGNORE INTO day_summaries (day, tense, source, blocked, segments, signature, "
          "updated_at) "
          "SELECT day, tense, source, blocked, segments, signature, updated_at FROM legacy.day_summaries");
      const auto conformed = conformImportedBlocks(connection, firstImportedID, calendar);
      if (!conformed.touchedDays.empty()) {
        derivedDays.refreshDerivedDays(connection, conformed.touchedDays, nowMs, calendar);
      }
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

bool legacyAdoptionPending(OrluneDatabase& db, const std::filesystem::path& legacyFile) {
  std::error_code ec;
  if (!std::filesystem::exists(legacyFile, ec)) return false;
  if (std::filesystem::equivalent(legacyFile, db.path(), ec) && !ec) return false;
  try {
    return !db.writer().read(
        [](Connection& c) { return readMetaValue(c, kLegacyAdoptedKey) == std::optional<std::string>("1"); });
  } catch (...) {
    return true;
  }
}

LegacyAdoption adoptLegacyDatabase(OrluneDatabase& db, const std::filesystem::path& legacyFile,
                                   const DatabaseOpenContext& context) {
  std::error_code ec;
  if (!std::filesystem::exists(legacyFile, ec)) return LegacyAdoption::noLegacyFile;
  // Inside a Flatpak sandbox the live folder is the older location itself:
  // attaching the file to itself would only wait for its own lock.
  if (std::filesystem::equivalent(legacyFile, db.path(), ec) && !ec) return LegacyAdoption::sameFile;
  try {
    bool adopted = db.writer().read(
        [](Connection& c) { return readMetaValue(c, kLegacyAdoptedKey) == std::optional<std::string>("1"); });
    if (adopted) return LegacyAdoption::alreadyAdopted;
    const std::int64_t now = context.nowMs ? context.nowMs() : wallClockMs();
    const Calendar calendar = context.currentCalendar ? context.currentCalendar() : Calendar::current();
    NoDerivedDayWriters keepNothing;
    DerivedDayWriters& derivedDays = context.derivedDays ? *context.derivedDays : keepNothing;
    db.writer().writeWithoutTransaction([&](Connection& c) {
      OrluneDatabase::importLegacyDatabase(c, legacyFile, now, calendar, derivedDays);
    });
  } catch (...) {
    return LegacyAdoption::failed;  // tried again at the next launch
  }
  try {
    db.writer().write([](Connection& c) {
      c.run("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)", sqlArguments(kLegacyAdoptedKey, "1"));
    });
  } catch (...) {
  }
  return LegacyAdoption::adopted;
}

}  // namespace orlune
