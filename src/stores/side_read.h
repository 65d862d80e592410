#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "database/sql/connection.h"

namespace orlune {

// A read-only connection of a read's own to the same file, for rows read
// beside the caller's; the caller's read keeps writers out meanwhile. Its
// page cache holds at most kSideReaderPageCacheBytes.
inline constexpr std::int64_t kSideReaderPageCacheBytes = 512 * 1024;
std::unique_ptr<Connection> openSideReader(const std::filesystem::path& path);

// The file a side reader of `db` opens: none for a database in memory.
std::optional<std::filesystem::path> sideReaderPath(Connection& db);

// Side readers of one file kept between reads (one pool per database, see
// DatabaseQueue::derivedState), so that a side read does not open the file
// and read its schema afresh each time. A reader comes back with its page
// cache emptied: a kept reader holds its schema and prepared statements,
// not the pages it read. One whose read failed is closed instead, and at
// most kMostKept are kept. Safe to use from any thread.
class SideReaderPool {
 public:
  static constexpr std::size_t kMostKept = 8;

  // A reader lent until the lease goes.
  class Lease {
   public:
    Lease(SideReaderPool* pool, std::filesystem::path path, std::unique_ptr<Connection> reader);
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    // Gives the reader back, unless an error is leaving the lease's scope.
    ~Lease();

    Connection& operator*() const { return *reader_; }
    Connection* operator->() const { return reader_.get(); }

   private:
    SideReaderPool* pool_;
    std::filesystem::path path_;
    std::unique_ptr<Connection> reader_;
    int uncaught_;
  };

  SideReaderPool() = default;
  SideReaderPool(const SideReaderPool&) = delete;
  SideReaderPool& operator=(const SideReaderPool&) = delete;

  // A kept reader of `path`, or a new one. Throws SqlError.
  Lease lease(const std::filesystem::path& path);
  // Readers kept now.
  std::size_t kept();

 private:
  void giveBack(const std::filesystem::path& path, std::unique_ptr<Connection> reader);

  std::mutex mutex_;
  std::filesystem::path path_;  // of every kept reader
  std::vector<std::unique_ptr<Connection>> idle_;
};

// A side reader of `path`: kept in `pool` between reads, or of the lease's
// own without one.
SideReaderPool::Lease leaseSideReader(SideReaderPool* pool, const std::filesystem::path& path);

// A read begun at once beside the caller's further reads on `db`, and
// finished by take(): from a file it runs on a thread and a read-only
// connection of its own (start it only inside a read that keeps writers
// out, DatabaseQueue::read), leased from `pool` when there is one; in
// memory it runs on `db` within take(). The tables it read count as read
// by `db` once taken, so that an observation of the caller's read still
// sees them. Throws the read's error from take().
template <typename T>
class SideRead {
 public:
  SideRead(Connection& db, std::function<T(Connection&)> read) : SideRead(db, nullptr, std::move(read)) {}
  SideRead(Connection& db, SideReaderPool* pool, std::function<T(Connection&)> read)
      : db_(db), read_(std::move(read)) {
    const auto path = sideReaderPath(db);
    if (!path) return;
    thread_ = std::jthread([this, pool, path = *path] {
      try {
        const auto reader = leaseSideReader(pool, path);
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
