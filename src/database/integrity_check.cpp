#include "database/integrity_check.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "database/sql/connection.h"
#include "database/sql/sql_error.h"

namespace orlune {
namespace {

constexpr std::size_t kIntegrityDetailLimit = 200;

std::string firstLineOf(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (line.size() > kIntegrityDetailLimit) line.resize(kIntegrityDetailLimit);
  return line;
}

// The verdict of one quick check's rows: "ok" alone, or the problems.
class QuickCheckRows {
 public:
  void add(const std::string& line) {
    if (!first_) first_ = line;
    // "*** in database main ***" heads the list; the problem follows.
    if (problem_.empty() && line.rfind("***", 0) != 0) problem_ = line;
  }
  bool sound() const { return first_ == std::optional<std::string>("ok"); }
  IntegrityReport damage() const {
    return {IntegrityVerdict::damaged, firstLineOf(problem_.empty() ? first_.value_or("") : problem_)};
  }

 private:
  std::optional<std::string> first_;
  std::string problem_;
};

std::unique_ptr<Connection> checkingConnection(const std::filesystem::path& file) {
  Connection::Options options;
  options.readOnly = true;
  options.foreignKeys = false;
  return Connection::open(file, options);
}

IntegrityReport failedCheck(const SqlError& error) {
  if (error.code() == SQLITE_CORRUPT || error.code() == SQLITE_NOTADB) {
    return {IntegrityVerdict::damaged, firstLineOf(error.sqliteMessage())};
  }
  return {IntegrityVerdict::unchecked, firstLineOf(error.what())};
}

int cancelWhenAsked(void* cancel) { return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0; }

// A name written as a quoted SQL identifier.
std::string quotedIdentifier(const std::string& name) {
  std::string out = "\"";
  for (const char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// About how many bytes a table of `rows` rows holds: the stored size of its
// first rows' values, scaled. Reads those few rows only.
std::int64_t estimatedTableBytes(Connection& connection, const std::string& table, std::int64_t rows) {
  constexpr int kSampledRows = 16;
  if (rows == 0) return 0;
  std::vector<std::string> columns;
  connection.forEach("SELECT name FROM pragma_table_info(?)", sqlArguments(table),
                     [&](const Row& row) { columns.push_back(row.text("name")); });
  if (columns.empty()) return 0;
  std::string size = "0";
  for (const auto& column : columns)
    size += " + IFNULL(LENGTH(CAST(" + quotedIdentifier(column) + " AS BLOB)), 0)";
  std::int64_t sampled = 0;
  std::int64_t bytes = 0;
  connection.forEach("SELECT COUNT(*) AS sampled, IFNULL(SUM(" + size +
                         "), 0) AS bytes FROM (SELECT * FROM " + quotedIdentifier(table) +
                         " NOT INDEXED LIMIT " + std::to_string(kSampledRows) + ")",
                     {}, [&](const Row& row) {
                       sampled = row.int64("sampled");
                       bytes = row.int64("bytes");
                     });
  if (sampled == 0) return 0;
  return bytes / sampled * rows;
}

// SQLite's quick check of one table and its indexes when it holds at most
// `rowsChecked` rows of about `bytesChecked` bytes in all; sound, without
// reading further, when it is larger. Throws the database error.
IntegrityReport checkSmallTable(Connection& connection, const std::string& table, std::int64_t rowsChecked,
                                std::int64_t bytesChecked) {
  // Counted no further than the bound: a large table costs a few pages.
  const auto rows = connection.queryInt64("SELECT COUNT(*) FROM (SELECT 1 FROM " + quotedIdentifier(table) +
                                          " NOT INDEXED" + " LIMIT " + std::to_string(rowsChecked + 1) + ")");
  if (rows.value_or(0) > rowsChecked) return {IntegrityVerdict::sound, {}};
  if (estimatedTableBytes(connection, table, rows.value_or(0)) > bytesChecked)
    return {IntegrityVerdict::sound, {}};
  QuickCheckRows check;
  connection.forEach("PRAGMA quick_check(" + quotedIdentifier(table) + ")", {},
                     [&](const Row& row) { check.add(row.text("quick_check")); });
  if (!check.sound()) return check.damage();
  return {IntegrityVerdict::sound, {}};
}

}  // namespace

IntegrityReport quickCheckDatabaseFile(const std::filesystem::path& file, const std::atomic<bool>* cancel) {
  try {
    auto connection = checkingConnection(file);
    if (cancel)
      sqlite3_progress_handler(connection->handle(), 1000, &cancelWhenAsked,
                               const_cast<std::atomic<bool>*>(cancel));
    QuickCheckRows rows;
    connection->forEach("PRAGMA quick_check", {}, [&](const Row& row) { rows.add(row.text("quick_check")); });
    if (rows.sound()) return {IntegrityVerdict::sound, {}};
    return rows.damage();
  } catch (const SqlError& error) {
    if (error.code() == SQLITE_INTERRUPT) return {IntegrityVerdict::unchecked, "cancelled"};
    return failedCheck(error);
  } catch (const std::exception& error) {
    return {IntegrityVerdict::unchecked, firstLineOf(error.what())};
  }
}

IntegrityReport quickCheckSmallTables(const std::filesystem::path& file, std::int64_t rowsChecked,
                                      std::int64_t bytesChecked, std::size_t connections) {
  std::vector<std::string> tables;
  std::unique_ptr<Connection> first;
  try {
    first = checkingConnection(file);
    first->forEach(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", {},
        [&](const Row& row) { tables.push_back(row.text("name")); });
  } catch (const SqlError& error) {
    return failedCheck(error);
  } catch (const std::exception& error) {
    return {IntegrityVerdict::unchecked, firstLineOf(error.what())};
  }
  // Each table's count, sample and check read pages of their own, and from
  // a cold disk every page is a wait: the tables are gone through on a few
  // connections at once, so that their reads overlap. The verdict is the
  // first table's, in the order of their names, that is not sound, as when
  // they are checked one after the other.
  std::vector<IntegrityReport> reports(tables.size(), IntegrityReport{IntegrityVerdict::sound, {}});
  std::atomic<std::size_t> next{0};
  const auto checkTables = [&](Connection* connection) {
    std::unique_ptr<Connection> own;
    for (std::size_t index = next++; index < tables.size(); index = next++) {
      try {
        if (connection == nullptr) {
          own = checkingConnection(file);
          connection = own.get();
        }
        reports[index] = checkSmallTable(*connection, tables[index], rowsChecked, bytesChecked);
      } catch (const SqlError& error) {
        reports[index] = failedCheck(error);
      } catch (const std::exception& error) {
        reports[index] = {IntegrityVerdict::unchecked, firstLineOf(error.what())};
      }
    }
  };
  {
    std::vector<std::jthread> others;
    const std::size_t helpers =
        std::min(std::max<std::size_t>(connections, 1), tables.size()) - (tables.empty() ? 0 : 1);
    others.reserve(helpers);
    try {
      for (std::size_t helper = 0; helper < helpers; ++helper) others.emplace_back(checkTables, nullptr);
    } catch (const std::system_error&) {
      // Without a thread, this one goes through what is left.
    }
    checkTables(first.get());
  }
  for (const IntegrityReport& report : reports)
    if (report.verdict != IntegrityVerdict::sound) return report;
  return {IntegrityVerdict::sound, {}};
}

}  // namespace orlune
