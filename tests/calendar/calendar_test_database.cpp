#include "calendar_test_database.h"

#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/connection.h"
#include "settings/meta_store.h"

namespace orlune::testing {

namespace {

const std::filesystem::path& migratedCalendarTemplate() {
  static TempDir dir;
  static const std::filesystem::path path = [] {
    auto file = dir / "template.db";
    auto queue = DatabaseQueue::open(file);
    NoMigrationRepairs repairs;
    const MigrationContext context{&repairs, [] { return std::int64_t{1'718'000'000'000}; },
                                   [] { return Calendar::utc(); }};
    orluneMigrator(context).migrate(*queue);
    queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
    return file;
  }();
  return path;
}

}  // namespace

CalendarTestDatabase::CalendarTestDatabase() {
  file_ = dir_ / "journal.db";
  std::filesystem::copy_file(migratedCalendarTemplate(), file_);
  queue_ = DatabaseQueue::open(file_);
}

void CalendarTestDatabase::execute(std::string_view sql) {
  queue_->write([&](Connection& c) { c.execute(sql); });
}

std::int64_t CalendarTestDatabase::count(std::string_view sql) {
  return queue_->read([&](Connection& c) { return c.queryInt64(sql).value_or(0); });
}

std::optional<std::string> CalendarTestDatabase::text(std::string_view sql) {
  return queue_->read([&](Connection& c) { return c.queryText(sql); });
}

std::int64_t CalendarTestDatabase::authorityEpoch() {
  return queue_->read([](Connection& c) { return MetaStore::youProfileAuthorityEpoch(c); });
}

CalendarEventData sampleEvent(std::string uid, std::int64_t start, std::int64_t end) {
  CalendarEventData event;
  event.eventKey = uid + "@" + std::to_string(start);
  event.calendarID = "cal";
  event.title = "Weekly sync";
  event.start = start;
  event.end = end;
  event.attendeeCount = 2;
  event.attendeeIdentities = {"Ada"};
  event.otherAttendeeCount = 1;
  event.availability = "busy";
  event.sourceID = "src";
  event.calendarColorHex = "#FF0000";
  event.calendarTitle = "Work";
  return event;
}

}  // namespace orlune::testing
