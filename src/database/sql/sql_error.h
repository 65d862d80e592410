#pragma once

#include <stdexcept>
#include <string>

namespace orlune {

// A failure reported by SQLite: the primary and extended result codes, the
// message SQLite gave and the statement text (never the bound values).
class SqlError : public std::runtime_error {
 public:
  SqlError(int code, int extendedCode, std::string message, std::string sql);
  int code() const noexcept { return code_; }
  int extendedCode() const noexcept { return extendedCode_; }
  const std::string& sql() const noexcept { return sql_; }
  const std::string& sqliteMessage() const noexcept { return message_; }

 private:
  int code_;
  int extendedCode_;
  std::string message_;
  std::string sql_;
};

// Why the database queue refuses writes.
enum class WritesStopReason {
  damaged,          // the file was found damaged: nothing is written any more
  journalRemoved,   // the file the connection holds no longer has its path
  journalReplaced,  // another file now has the path
};

// A write refused before it touched the file: because the database file was
// found damaged (SQLite reported it corrupt, or its integrity check failed),
// so the file stays as it was found (carries SQLITE_CORRUPT); or because the
// file the connection holds is no longer the one at its path, so nothing more
// goes into a file the user no longer has (carries SQLITE_READONLY_DBMOVED).
class WritesStoppedError : public SqlError {
 public:
  explicit WritesStoppedError(WritesStopReason reason = WritesStopReason::damaged);
  WritesStopReason reason() const noexcept { return reason_; }

 private:
  WritesStopReason reason_;
};

// A row could not be turned into a record: a required column was NULL or
// missing, a value had the wrong type, or a stored enumeration text is unknown.
class DecodingError : public std::runtime_error {
 public:
  DecodingError(std::string column, std::string reason);
  const std::string& column() const noexcept { return column_; }

 private:
  std::string column_;
};

// The database file records a migration this build does not know (it was
// written by a newer build); the file is left untouched.
class UnknownMigrationError : public std::runtime_error {
 public:
  explicit UnknownMigrationError(std::string identifier);
  const std::string& identifier() const noexcept { return identifier_; }

 private:
  std::string identifier_;
};

// A read or write was started from inside another one on the same thread.
class ReentrantAccessError : public std::logic_error {
 public:
  ReentrantAccessError();
};

}  // namespace orlune
