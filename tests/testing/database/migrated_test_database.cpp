#include "testing/database/migrated_test_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "base/calendar.h"
#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"

namespace orlune::testing {
namespace {

constexpr std::int64_t kTemplateMigrationNowMs = 1'718'000'000'000;

// Migrated once, then closed: each MigratedTestDatabase copies the file.
const std::filesystem::path& migratedTemplateFile() {
  static TempDir dir;  // removed when the test binary exits
  static const std::filesystem::path path = [] {
    auto file = dir / "template.db";
    auto queue = DatabaseQueue::open(file);
    NoMigrationRepairs repairs;
    const MigrationContext context{&repairs, [] { return kTemplateMigrationNowMs; },
                                   [] { return Calendar::utc(); }};
    orluneMigrator(context).migrate(*queue);
    queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
    return file;
  }();
  return path;
}

std::string dumpedValueText(const SqlValue& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return "NULL";
  if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) return std::to_string(*d);
  if (auto s = std::get_if<std::string>(&v)) return "'" + *s + "'";
  return "<blob>";
}

}  // namespace

MigratedTestDatabase::MigratedTestDatabase() : file_(dir_ / "journal.db") {
  std::filesystem::copy_file(migratedTemplateFile(), file_);
  queue_ = DatabaseQueue::open(file_);
}

void MigratedTestDatabase::execute(std::string_view sql) {
  queue_->write([&](Connection& c) { c.execute(sql); });
}

std::int64_t MigratedTestDatabase::count(std::string_view sql) {
  return queue_->read([&](Connection& c) { return c.queryInt64(sql).value_or(0); });
}

std::optional<std::string> MigratedTestDatabase::text(std::string_view sql) {
  return queue_->read([&](Connection& c) { return c.queryText(sql); });
}

std::string MigratedTestDatabase::dump(const std::vector<std::string>& tables, std::string_view orderBy) {
  std::string out;
  queue_->read([&](Connection& c) {
    for (const auto& table : tables) {
      out += table + ":\n";
      // Table names and order columns come from the tests' own constants.
      c.forEach("SELECT * FROM " + table + " ORDER BY " + std::string(orderBy), {}, [&](const Row& row) {
        for (int i = 0; i < row.columnCount(); ++i) out += dumpedValueText(row.value(i)) + "|";
        out += "\n";
      });
    }
  });
  return out;
}

int sweepMigratedFailures(DatabaseQueue& queue, const std::function<std::string()>& snapshot,
                          const std::function<void()>& write) {
  for (int n = 1; n < 500; ++n) {
    const std::string before = snapshot();
    queue.failStatementAfter(n, SQLITE_IOERR);
    try {
      write();
    } catch (const SqlError& e) {
      queue.clearInjectedFailure();
      EXPECT_EQ(e.code(), SQLITE_IOERR);
      EXPECT_EQ(snapshot(), before) << "after a failure of statement " << n;
      continue;
    }
    queue.clearInjectedFailure();
    return n - 1;
  }
  ADD_FAILURE() << "the write never ran through";
  return 0;
}

}  // namespace orlune::testing
