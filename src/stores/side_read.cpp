#include "stores/side_read.h"

#include <sqlite3.h>

#include <string>

namespace orlune {

std::unique_ptr<Connection> openSideReader(const std::filesystem::path& path) {
  Connection::Options options;
  options.readOnly = true;
  options.walJournal = false;
  options.foreignKeys = false;
  auto reader = Connection::open(path, options);
  // A side read passes over its rows once: SQLite's default cache (2 MB)
  // would fill with pages read no second time, in every reader of a read
  // spread over several at once.
  reader->execute("PRAGMA cache_size=-" + std::to_string(kSideReaderPageCacheBytes / 1024));
  return reader;
}

std::optional<std::filesystem::path> sideReaderPath(Connection& db) {
  const char* file = sqlite3_db_filename(db.handle(), "main");
  if (file == nullptr || *file == '\0') return std::nullopt;
  return std::filesystem::path(file);
}

SideReaderPool::Lease::Lease(SideReaderPool* pool, std::filesystem::path path,
                             std::unique_ptr<Connection> reader)
    : pool_(pool),
      path_(std::move(path)),
      reader_(std::move(reader)),
      uncaught_(std::uncaught_exceptions()) {}

SideReaderPool::Lease::~Lease() {
  if (pool_ == nullptr || !reader_) return;
  // A reader whose read failed may be what failed: it is not kept.
  if (std::uncaught_exceptions() > uncaught_ || reader_->inTransaction()) return;
  pool_->giveBack(path_, std::move(reader_));
}

SideReaderPool::Lease SideReaderPool::lease(const std::filesystem::path& path) {
  {
    std::lock_guard lock(mutex_);
    if (path_ == path && !idle_.empty()) {
      std::unique_ptr<Connection> reader = std::move(idle_.back());
      idle_.pop_back();
      return Lease(this, path, std::move(reader));
    }
  }
  return Lease(this, path, openSideReader(path));
}

std::size_t SideReaderPool::kept() {
  std::lock_guard lock(mutex_);
  return idle_.size();
}

void SideReaderPool::giveBack(const std::filesystem::path& path, std::unique_ptr<Connection> reader) {
  // Kept without the pages it read.
  reader->releaseUnusedMemory();
  std::unique_ptr<Connection> closed;  // closed outside the lock
  std::vector<std::unique_ptr<Connection>> others;
  std::lock_guard lock(mutex_);
  if (path_ != path) {
    // Readers of another file are no use any more.
    others = std::move(idle_);
    idle_.clear();
    path_ = path;
  }
  if (idle_.size() >= kMostKept) {
    closed = std::move(reader);
    return;
  }
  idle_.push_back(std::move(reader));
}

SideReaderPool::Lease leaseSideReader(SideReaderPool* pool, const std::filesystem::path& path) {
  if (pool != nullptr) return pool->lease(path);
  return SideReaderPool::Lease(nullptr, path, openSideReader(path));
}

}  // namespace orlune
