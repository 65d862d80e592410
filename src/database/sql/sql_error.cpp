#include "database/sql/sql_error.h"

#include <utility>

namespace orlune {
namespace {

std::string describeSqlError(int extendedCode, const std::string& message, const std::string& sql) {
  std::string out = message.empty() ? std::string("SQLite error") : message;
  out += " (SQLite code " + std::to_string(extendedCode) + ")";
  if (!sql.empty()) out += " in statement \"" + sql + "\"";
  return out;
}

}  // namespace

SqlError::SqlError(int code, int extendedCode, std::string message, std::string sql)
    : std::runtime_error(describeSqlError(extendedCode, message, sql)),
      code_(code),
      extendedCode_(extendedCode),
      message_(std::move(message)),
      sql_(std::move(sql)) {}

WritesStoppedError::WritesStoppedError(WritesStopReason reason)
    : SqlError(reason == WritesStopReason::damaged ? 11 /* SQLITE_CORRUPT */ : 8 /* SQLITE_READONLY */,
               reason == WritesStopReason::damaged ? 11 : 1032 /* SQLITE_READONLY_DBMOVED */,
               reason == WritesStopReason::damaged
                   ? "writing has stopped because the database file is damaged; the file is left as it is"
                   : "writing has stopped because the database file is no longer at its path",
               ""),
      reason_(reason) {}

DecodingError::DecodingError(std::string column, std::string reason)
    : std::runtime_error("cannot decode column \"" + column + "\": " + reason), column_(std::move(column)) {}

UnknownMigrationError::UnknownMigrationError(std::string identifier)
    : std::runtime_error("the database records the migration \"" + identifier +
                         "\", which this build does not know; it was written by a newer version and is left "
                         "unchanged"),
      identifier_(std::move(identifier)) {}

ReentrantAccessError::ReentrantAccessError()
    : std::logic_error("database read or write started from inside another one on the same thread") {}

}  // namespace orlune
