#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "database/sql/connection.h"

namespace orlune {

// A read-only connection of a read's own to the same file, for rows read
// beside the caller's; the caller's read keeps writers out meanwhile.
std::unique_ptr<Connection> openSideReader(const std::filesystem::path& path);

// The file a side reader of `db` opens: none for a database in memory.
std::optional<std::filesystem::path> sideReaderPath(Connection& db);

// A read begun at once beside the caller's further reads on `db`, and
// finished by take(): from a file it runs on a thread and a read-only
// connection of its own (start it only inside a read that keeps writers
// out, DatabaseQueue::read); in memory it runs on `db` within take(). The
// tables it read count as read by `db` once taken, so that an observation
// of the caller's read still sees them. Throws the read's error from take().
template <typename T>
class SideRead {
 public:
  SideRead(Connection& db, std::function<T(Connection&)> read) : db_(db), read_(std::move(read)) {
    const auto path = sideReaderPath(db);
    if (!path) return;
    thread_ = std::jthread([this, path = *path] {
      try {
        const auto reader = openSideReader(path);
        tables_ = reader->tablesReadBy([&] { value_.emplace(read_(*reader)); });
      } catch (...) {
        error_ = std::current_exception();
      }
    });
  }
  SideRead(const SideRead&) = delete;
  SideRead& operator=(const SideRead&) = delete;

  // Once.
  T take() {
    if (!thread_.joinable()) return read_(db_);
    thread_.join();
    if (error_) std::rethrow_exception(error_);
    db_.noteTablesRead(tables_);
    return std::move(*value_);
  }

 private:
  Connection& db_;
  std::function<T(Connection&)> read_;
  std::optional<T> value_;
  std::set<std::string> tables_;
  std::exception_ptr error_;
  std::jthread thread_;  // last: joined before the rest goes
};

}  // namespace orlune
