#include "database/integrity_check.h"

#include <sqlite3.h>

#include <exception>
#include <memory>
#include <optional>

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

}  // namespace

IntegrityReport quickCheckDatabaseFile(const std::filesystem::path& file) {
  Connection::Options options;
  options.readOnly = true;
  options.foreignKeys = false;
  try {
    auto connection = Connection::open(file, options);
    std::optional<std::string> first;
    std::string problem;
    connection->forEach("PRAGMA quick_check", {}, [&](const Row& row) {
      const std::string line = row.text("quick_check");
      if (!first) first = line;
      // "*** in database main ***" heads the list; the problem follows.
      if (problem.empty() && line.rfind("***", 0) != 0) problem = line;
    });
    if (first == std::optional<std::string>("ok")) return {IntegrityVerdict::sound, {}};
    return {IntegrityVerdict::damaged, firstLineOf(problem.empty() ? first.value_or("") : problem)};
  } catch (const SqlError& error) {
    if (error.code() == SQLITE_CORRUPT || error.code() == SQLITE_NOTADB) {
      return {IntegrityVerdict::damaged, firstLineOf(error.sqliteMessage())};
    }
    return {IntegrityVerdict::unchecked, firstLineOf(error.what())};
  } catch (const std::exception& error) {
    return {IntegrityVerdict::unchecked, firstLineOf(error.what())};
  }
}

}  // namespace orlune
