#include "database/sql/wal_checkpointer.h"

#include <sqlite3.h>

#include "database/sql/connection.h"

namespace orlune {

WalCheckpointer::WalCheckpointer(const std::filesystem::path& path) {
  Connection::Options options;
  options.foreignKeys = false;
  options.backgroundCheckpoints = false;
  connection_ = Connection::open(path, options);
  thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void WalCheckpointer::attach(Connection& writer) {
  // Replaces SQLite's automatic checkpoint, which is itself a commit hook.
  sqlite3_wal_hook(writer.handle(), &WalCheckpointer::onCommit, this);
}

void WalCheckpointer::detach(Connection& writer) { sqlite3_wal_hook(writer.handle(), nullptr, nullptr); }

void WalCheckpointer::checkpointSoon() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

int WalCheckpointer::onCommit(void* self, sqlite3* /*db*/, const char* /*schema*/, int pages) {
  if (pages < kThresholdPages) return SQLITE_OK;
  auto* checkpointer = static_cast<WalCheckpointer*>(self);
  {
    std::lock_guard lock(checkpointer->mutex_);
    checkpointer->requested_ = true;
  }
  checkpointer->wake_.notify_one();
  return SQLITE_OK;
}

void WalCheckpointer::run() {
  std::unique_lock lock(mutex_);
  checkpointThread_ = std::this_thread::get_id();
  for (;;) {
    wake_.wait(lock, [&] { return requested_ || stopping_; });
    if (stopping_) return;
    requested_ = false;
    lock.unlock();
    // Busy (another checkpoint running) or failed: the next commit past the
    // threshold asks again.
    const int rc = sqlite3_wal_checkpoint_v2(connection_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                             nullptr, nullptr);
    lock.lock();
    if (rc == SQLITE_OK) ++checkpoints_;
  }
}

std::uint64_t WalCheckpointer::checkpointsRun() const {
  std::lock_guard lock(mutex_);
  return checkpoints_;
}

bool WalCheckpointer::ranOnThread(std::thread::id thread) const {
  std::lock_guard lock(mutex_);
  return checkpoints_ > 0 && checkpointThread_ == thread;
}

}  // namespace orlune
