#include "testing/year_history/year_history.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "base/calendar.h"
#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/row.h"
#include "testing/year_history/year_history_plan.h"

namespace orlune::testing {

namespace {

// Bump whenever the generator writes anything differently.
constexpr int kYearHistoryGeneratorRevision = 1;

std::filesystem::path yearHistoryFolder() { return std::filesystem::temp_directory_path() / "orlune-bench"; }

MigrationContext yearHistoryMigrationContext(const MigrationRepairs& repairs, std::int64_t nowMs) {
  return MigrationContext{&repairs, [nowMs] { return nowMs; }, [] { return yearHistoryCalendar(); }};
}

// FNV-1a: stable across runs and builds.
struct YearHistoryHash {
  std::uint64_t value = 1469598103934665603ULL;
  void add(std::string_view text) {
    for (unsigned char ch : text) {
      value ^= ch;
      value *= 1099511628211ULL;
    }
  }
  std::string hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
  }
};

std::string yearHistoryFileDigest(const YearHistoryShape& shape) {
  YearHistoryHash hash;
  hash.add(std::to_string(kYearHistoryGeneratorRevision));
  NoMigrationRepairs repairs;
  const Migrator migrator = orluneMigrator(yearHistoryMigrationContext(repairs, 0));
  for (const auto& migration : migrator.migrations()) {
    hash.add("|");
    hash.add(migration.identifier);
  }
  for (const long long field :
       {static_cast<long long>(shape.seed), static_cast<long long>(shape.activeDays),
        static_cast<long long>(shape.blocks), static_cast<long long>(shape.peakDayBlocks),
        static_cast<long long>(shape.pages), static_cast<long long>(shape.documents),
        static_cast<long long>(shape.repositories), static_cast<long long>(shape.otherThings),
        static_cast<long long>(shape.anchoredThings), static_cast<long long>(shape.qualifiedAnchors),
        static_cast<long long>(shape.copyEdges), static_cast<long long>(shape.pins),
        static_cast<long long>(shape.meetingSpans), static_cast<long long>(shape.events)}) {
    hash.add("|" + std::to_string(field));
  }
  return hash.hex();
}

void removeDatabaseFiles(const std::filesystem::path& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix, ignored);
}

}  // namespace

Calendar yearHistoryCalendar() {
  auto calendar = Calendar::inZone(kYearHistoryZone);
  if (!calendar) throw std::runtime_error("the year history's zone is unknown to ICU");
  return *calendar;
}

YearHistorySummary yearHistorySummary(const YearHistoryShape& shape) {
  return year_history_detail::planYearHistory(shape).summary;
}

YearHistorySummary buildYearHistoryFile(const std::filesystem::path& path, const YearHistoryShape& shape) {
  const auto plan = year_history_detail::planYearHistory(shape);
  auto queue = DatabaseQueue::open(path);
  NoMigrationRepairs repairs;
  orluneMigrator(yearHistoryMigrationContext(repairs, plan.days.front().midnightMs)).migrate(*queue);
  // Statement journals in memory: in one long transaction every insert
  // otherwise writes its journal to a temporary file page by page.
  queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA temp_store = MEMORY"); });
  const auto summary = queue->write([&](Connection& c) { return writeYearHistory(c, shape); });
  queue->writeWithoutTransaction([](Connection& c) {
    c.execute("PRAGMA temp_store = DEFAULT");
    c.execute("PRAGMA wal_checkpoint(TRUNCATE)");
  });
  return summary;
}

std::filesystem::path yearHistoryFixture(const YearHistoryShape& shape) {
  std::filesystem::create_directories(yearHistoryFolder());
  const auto path = yearHistoryFolder() /
                    ("year-" + std::to_string(shape.blocks) + "-" + yearHistoryFileDigest(shape) + ".db");
  if (std::filesystem::exists(path)) return path;
  // Built under a name of this process's own, then renamed into place, so
  // that processes building the same shape at once never share a file.
  auto building = path;
  building += ".building-" + std::to_string(::getpid());
  removeDatabaseFiles(building);
  buildYearHistoryFile(building, shape);
  std::filesystem::rename(building, path);
  removeDatabaseFiles(building);
  return path;
}

std::string yearHistoryContentDigest(const std::filesystem::path& file) {
  Connection::Options options;
  options.readOnly = true;
  options.walJournal = false;
  auto connection = Connection::open(file, options);
  YearHistoryHash hash;
  // Every table the generator writes, in a fixed order.
  for (const char* query : {
           "SELECT * FROM things ORDER BY id",
           "SELECT * FROM blocks ORDER BY id",
           "SELECT * FROM copy_edges ORDER BY id",
           "SELECT * FROM pins ORDER BY id",
           "SELECT * FROM meeting_spans ORDER BY id",
           "SELECT * FROM events ORDER BY id",
           "SELECT * FROM calendars ORDER BY calendar_id",
           "SELECT * FROM day_rollups ORDER BY day",
           "SELECT * FROM day_events ORDER BY id",
           "SELECT * FROM site_identity ORDER BY domain",
           "SELECT * FROM civil_time_eras ORDER BY id",
           "SELECT * FROM meta ORDER BY key",
       }) {
    hash.add(query);
    connection->forEach(query, {}, [&](const Row& row) {
      for (int i = 0; i < row.columnCount(); ++i) {
        const SqlValue value = row.value(i);
        if (const auto* number = std::get_if<std::int64_t>(&value))
          hash.add("i" + std::to_string(*number));
        else if (const auto* real = std::get_if<double>(&value))
          hash.add("r" + std::to_string(*real));
        else if (const auto* text = std::get_if<std::string>(&value))
          hash.add("t" + std::to_string(text->size()) + *text);
        else
          hash.add("n");
      }
      hash.add(";");
    });
  }
  return hash.hex();
}

YearHistoryCopy::YearHistoryCopy(const YearHistoryShape& shape) : summary_(yearHistorySummary(shape)) {
  static std::atomic<int> copies{0};
  const auto fixture = yearHistoryFixture(shape);
  path_ = yearHistoryFolder() /
          ("work-year-" + std::to_string(::getpid()) + "-" + std::to_string(copies.fetch_add(1)) + ".db");
  removeDatabaseFiles(path_);
  std::filesystem::copy_file(fixture, path_);
}

YearHistoryCopy::~YearHistoryCopy() { removeDatabaseFiles(path_); }

}  // namespace orlune::testing
