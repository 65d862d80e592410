#include "test_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"

namespace orlune::testing {
namespace {

constexpr std::int64_t kMigrationNowMs = 1'718'000'000'000;

// Migrated once, then closed: each TestDatabase copies the file.
const std::filesystem::path& migratedTemplate() {
  static TempDir dir;  // removed when the test binary exits
  static const std::filesystem::path path = [] {
    auto file = dir / "template.db";
    auto queue = DatabaseQueue::open(file);
    NoMigrationRepairs repairs;
    const MigrationContext context{&repairs, [] { return kMigrationNowMs; }, [] { return Calendar::utc(); }};
    orluneMigrator(context).migrate(*queue);
    queue->writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
    return file;
  }();
  return path;
}

std::string valueText(const SqlValue& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return "NULL";
  if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) return std::to_string(*d);
  if (auto s = std::get_if<std::string>(&v)) return "'" + *s + "'";
  return "<blob>";
}

}  // namespace

TestDatabase::TestDatabase() {
  auto file = dir_ / "journal.db";
  std::filesystem::copy_file(migratedTemplate(), file);
  queue_ = DatabaseQueue::open(file);
}

void TestDatabase::execute(std::string_view sql) {
  queue_->write([&](Connection& c) { c.execute(sql); });
}

std::int64_t TestDatabase::count(std::string_view sql) {
  return queue_->read([&](Connection& c) { return c.queryInt64(sql).value_or(0); });
}

std::optional<std::string> TestDatabase::text(std::string_view sql) {
  return queue_->read([&](Connection& c) { return c.queryText(sql); });
}

std::string TestDatabase::dump(const std::vector<std::string>& tables) {
  std::string out;
  queue_->read([&](Connection& c) {
    for (const auto& table : tables) {
      out += table + ":\n";
      // Table names come from the test's own constant lists.
      c.forEach("SELECT * FROM " + table + " ORDER BY 1", {}, [&](const Row& row) {
        for (int i = 0; i < row.columnCount(); ++i) out += valueText(row.value(i)) + "|";
        out += "\n";
      });
    }
  });
  return out;
}

int sweepInjectedFailures(TestDatabase& db, const std::vector<std::string>& tables,
                          const std::function<void()>& write) {
  for (int n = 1; n < 500; ++n) {
    const std::string before = db.dump(tables);
    db.queue().failStatementAfter(n, SQLITE_IOERR);
    try {
      write();
    } catch (const SqlError& e) {
      db.queue().clearInjectedFailure();
      EXPECT_EQ(e.code(), SQLITE_IOERR);
      EXPECT_EQ(db.dump(tables), before) << "after a failure of statement " << n;
      continue;
    }
    db.queue().clearInjectedFailure();
    return n - 1;
  }
  ADD_FAILURE() << "the write never ran through";
  return 0;
}

std::optional<std::string> StrippingLinkCleaner::sanitizedURL(std::string_view url) const {
  auto scheme = url.find("://");
  if (scheme == std::string_view::npos || scheme + 3 >= url.size() || url[scheme + 3] == '/')
    return std::nullopt;
  return sanitizeURLsInText(url);
}

std::string StrippingLinkCleaner::sanitizeURLsInText(std::string_view text) const {
  std::string out(text);
  std::size_t from = 0;
  while ((from = out.find("://", from)) != std::string::npos) {
    from += 3;
    auto end = out.find_first_of(" /", from);
    auto at = out.find('@', from);
    if (at != std::string::npos && (end == std::string::npos || at < end)) out.erase(from, at + 1 - from);
  }
  return out;
}

bool RecordingDerivedDayWriters::writeRollup(Connection& connection, const std::string& day,
                                             const std::vector<Block>& blocks, std::int64_t nowMs,
                                             const Calendar&) {
  calls.push_back("writeRollup " + day + " blocks=" + std::to_string(blocks.size()) +
                  " now=" + std::to_string(nowMs));
  // A write of its own, so that an injected failure can land in it too.
  connection.run("UPDATE day_rollups SET finalized_ts = ? WHERE day = ?", sqlArguments(nowMs, day));
  return changedRollupDays.count(day) > 0;
}

void RecordingDerivedDayWriters::invalidateDerivedDays(Connection&, const std::vector<std::string>& days,
                                                       std::int64_t, const Calendar&) {
  std::string call = "invalidate";
  for (const auto& d : days) call += " " + d;
  calls.push_back(call);
}

void RecordingDerivedDayWriters::refreshDerivedDays(Connection&, const std::set<std::string>& days,
                                                    std::int64_t, const Calendar&) {
  std::string call = "refresh";
  for (const auto& d : days) call += " " + d;
  calls.push_back(call);
}

void RecordingDerivedDayWriters::rederiveOverlappingYouProfileDays(
    Connection&, const std::vector<MillisecondInterval>& intervals, std::int64_t, const Calendar&) {
  std::string call = "rederive";
  for (const auto& i : intervals) {
    call.append(" ").append(std::to_string(i.start)).append("-").append(std::to_string(i.end));
  }
  calls.push_back(call);
}

std::int64_t utcMs(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<std::int64_t>(Calendar::utc().instantOf(year, month, day, hour, minute, second));
}

}  // namespace orlune::testing
