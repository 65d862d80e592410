#include "database/sql/database_queue.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/heap_trim.h"
#include "database/sql/wal_checkpointer.h"

namespace orlune {
namespace {

// The writes' page cache (64 MiB) and the reads' (DatabaseQueue::kReadPageCacheBytes).
constexpr const char* kWritePageCache = "PRAGMA cache_size=-65536";
constexpr const char* kReadPageCache = "PRAGMA cache_size=-2048";

void rollbackQuietly(Connection& connection, void (Connection::*execute)(std::string_view)) {
  if (!connection.inTransaction()) return;  // SQLite may have rolled back already
  try {
    (connection.*execute)("ROLLBACK");
  } catch (...) {
    // The original failure is what the caller needs to see.
  }
}

}  // namespace

// Holds the queue for the calling thread until destroyed. Waits for its turn
// in arrival order; refuses a thread that already holds the queue, which would
// otherwise wait for itself forever.
class DatabaseQueue::Turn {
 public:
  explicit Turn(DatabaseQueue& queue) : queue_(queue), watched_(queue.turnWatch_) {
    if (queue_.owner_.load() == std::this_thread::get_id()) throw ReentrantAccessError();
    std::unique_lock lock(queue_.mutex_);
    const std::uint64_t ticket = queue_.nextTicket_++;
    queue_.turnChanged_.wait(lock, [&] { return queue_.serving_ == ticket; });
    queue_.owner_.store(std::this_thread::get_id());
    watched_.started();
  }
  ~Turn() {
    // A pass that filled the page cache far beyond what the next small
    // operations reuse (a read over the whole history) gives it back at once
    // instead of holding it while the writer idles.
    const bool released = queue_.releaseLargePageCache();
    queue_.owner_.store(std::thread::id{});
    {
      std::lock_guard lock(queue_.mutex_);
      ++queue_.serving_;
    }
    queue_.turnChanged_.notify_all();
    if (released) returnFreedHeapToSystem();
  }
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

 private:
  DatabaseQueue& queue_;
  ThreadTurnWatch::Use watched_;
};

struct DatabaseQueue::Observers {
  struct Entry {
    CommitObserver observer;
    std::mutex mutex;
    std::condition_variable idle;
    std::vector<std::thread::id> callers;  // threads inside observer right now
    bool cancelled = false;
  };
  std::mutex mutex;
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, std::shared_ptr<Entry>> entries;
};

std::unique_ptr<DatabaseQueue> DatabaseQueue::open(const std::filesystem::path& path,
                                                   const Connection::Options& options) {
  auto connection = Connection::open(path, options);
  // The writer re-reads the same pages of a whole history within one edit:
  // a 64 MiB page cache (grown on demand, freed with the connection) keeps
  // them instead of SQLite's 2 MiB default. Reads keep to the default.
  if (!options.readOnly) connection->execute(kWritePageCache);
  auto queue = std::make_unique<DatabaseQueue>(std::move(connection));
  queue->readsThroughSmallerCache_ = !options.readOnly;
  if (options.walJournal && !options.readOnly && options.backgroundCheckpoints) {
    queue->checkpointer_ = std::make_unique<WalCheckpointer>(path);
    queue->checkpointer_->attach(*queue->connection_);
  }
  return queue;
}

DatabaseQueue::DatabaseQueue(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)), observers_(std::make_shared<Observers>()) {
  if (!connection_) throw std::invalid_argument("DatabaseQueue needs an open connection");
}

DatabaseQueue::~DatabaseQueue() {
  // The writer closes last, so SQLite checkpoints and removes the log then;
  // a file found damaged keeps its log beside it instead, unwritten.
  if (writesStopped_.load())
    sqlite3_db_config(connection_->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (checkpointer_) {
    checkpointer_->detach(*connection_);
    checkpointer_.reset();
  }
}

void DatabaseQueue::checkpointSoon() {
  if (checkpointer_) checkpointer_->checkpointSoon();
}

bool DatabaseQueue::releaseLargePageCache() noexcept {
  if (!connection_ || connection_->pageCacheBytes() <= kKeptPageCacheBytes) return false;
  connection_->releaseUnusedMemory();
  return true;
}

void DatabaseQueue::releaseUnusedMemory() {
  Turn turn(*this);
  connection_->releaseUnusedMemory();
}

void DatabaseQueue::runRead(const std::function<void(Connection&)>& fn) {
  Turn turn(*this);
  Connection& c = *connection_;
  c.executeControl("BEGIN DEFERRED");
  try {
    {
      // Any write attempted by fn fails with SQLite's own read-only error.
      struct QueryOnly {
        Connection& c;
        explicit QueryOnly(Connection& connection) : c(connection) {
          c.executeControl("PRAGMA query_only=1");
        }
        ~QueryOnly() {
          try {
            c.executeControl("PRAGMA query_only=0");
          } catch (...) {
          }
        }
      } queryOnly(c);
      // A read goes through the small cache: its pages would otherwise take
      // up to the writes' 64 MiB while it runs (a whole-history read, the
      // You page's sources). Shrinking the cache also drops the pages a
      // write left; the writes' size comes back as the read ends.
      struct ReadCache {
        Connection& c;
        bool shrunk;
        ReadCache(Connection& connection, bool shrink) : c(connection), shrunk(shrink) {
          if (shrunk) c.executeControl(kReadPageCache);
        }
        ~ReadCache() {
          if (!shrunk) return;
          try {
            c.executeControl(kWritePageCache);
          } catch (...) {
          }
        }
      } readCache(c, readsThroughSmallerCache_);
      fn(c);
    }
    c.executeControl("COMMIT");
  } catch (...) {
    noteFailure(std::current_exception());
    rollbackQuietly(c, &Connection::executeControl);
    c.discardWrittenTables();
    throw;
  }
  c.discardWrittenTables();
}

void DatabaseQueue::runWrite(const std::function<void(Connection&)>& fn, bool transaction) {
  std::set<std::string> written;
  std::exception_ptr failure;
  waitWhileWritesHeld();
  {
    Turn turn(*this);
    if (writesStopped_.load()) throw WritesStoppedError();
    if (const int paused = journalPause_.load(); paused != 0)
      throw WritesStoppedError(static_cast<WritesStopReason>(paused - 1));
    Connection& c = *connection_;
    if (!c.inTransaction()) c.discardWrittenTables();
    if (transaction) {
      c.executeControl("BEGIN IMMEDIATE");
      try {
        fn(c);
        c.executeControl("COMMIT");
      } catch (...) {
        noteFailure(std::current_exception());
        rollbackQuietly(c, &Connection::executeControl);
        c.discardWrittenTables();
        throw;
      }
      written = c.takeWrittenTables();
      tellWatches(written);
    } else {
      try {
        fn(c);
      } catch (...) {
        failure = std::current_exception();
        noteFailure(failure);
      }
      if (c.inTransaction()) {
        // A transaction fn opened and did not finish would wedge every later
        // write; end it here and say so.
        rollbackQuietly(c, &Connection::executeControl);
        c.discardWrittenTables();
        if (!failure) {
          throw SqlError(SQLITE_MISUSE, SQLITE_MISUSE,
                         "a write without transaction left a transaction open; it was rolled back", "");
        }
        std::rethrow_exception(failure);
      }
      // Whatever committed before a failure stays committed: report it.
      written = c.takeWrittenTables();
      tellWatches(written);
    }
  }
  if (!written.empty()) notify(written);
  if (failure) std::rethrow_exception(failure);
}

void DatabaseQueue::noteFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const WritesStoppedError&) {
  } catch (const SqlError& error) {
    if (error.code() == SQLITE_CORRUPT || error.code() == SQLITE_NOTADB) stopWritesBecauseCorrupt();
  } catch (...) {
  }
}

void DatabaseQueue::holdWritesExceptOn(std::thread::id keeper) {
  std::lock_guard lock(holdMutex_);
  hold_ = WriteHold::held;
  holdKeeper_ = keeper;
}

void DatabaseQueue::releaseHeldWrites() {
  {
    std::lock_guard lock(holdMutex_);
    if (hold_ != WriteHold::held) return;
    hold_ = WriteHold::none;
  }
  holdChanged_.notify_all();
}

void DatabaseQueue::refuseHeldWrites() {
  {
    std::lock_guard lock(holdMutex_);
    if (hold_ != WriteHold::held) return;
    hold_ = WriteHold::refused;
  }
  holdChanged_.notify_all();
}

bool DatabaseQueue::writesHeld() const {
  std::lock_guard lock(holdMutex_);
  return hold_ == WriteHold::held;
}

void DatabaseQueue::waitWhileWritesHeld() {
  std::unique_lock lock(holdMutex_);
  if (hold_ == WriteHold::none) return;
  if (hold_ == WriteHold::held && std::this_thread::get_id() == holdKeeper_) return;
  // A write asked for from inside a read would wait for itself; it fails as
  // it would without the hold.
  if (owner_.load() == std::this_thread::get_id()) throw ReentrantAccessError();
  holdChanged_.wait(lock, [&] { return hold_ != WriteHold::held || writesStopped_.load(); });
  if (hold_ == WriteHold::refused) throw WritesStoppedError();
}

void DatabaseQueue::stopWritesBecauseCorrupt() {
  if (writesStopped_.exchange(true)) return;
  {
    // Held writes wake to find writing stopped.
    std::lock_guard lock(holdMutex_);
  }
  holdChanged_.notify_all();
  std::function<void()> observer;
  {
    std::lock_guard lock(stoppedMutex_);
    observer = writesStoppedObserver_;
  }
  if (!observer) return;
  try {
    observer();
  } catch (...) {
  }
}

void DatabaseQueue::pauseWritesForJournal(WritesStopReason reason) {
  journalPause_.store(static_cast<int>(reason) + 1);
}

void DatabaseQueue::resumeWrites() { journalPause_.store(0); }

std::optional<WritesStopReason> DatabaseQueue::writesPausedFor() const {
  const int paused = journalPause_.load();
  if (paused == 0) return std::nullopt;
  return static_cast<WritesStopReason>(paused - 1);
}

void DatabaseQueue::maintainFile(const std::function<void(Connection&)>& fn) {
  Turn turn(*this);
  fn(*connection_);
}

void DatabaseQueue::onWritesStopped(std::function<void()> observer) {
  {
    std::lock_guard lock(stoppedMutex_);
    writesStoppedObserver_ = observer;
  }
  // Damage found before anyone listened is still told.
  if (writesStopped_.load() && observer) {
    try {
      observer();
    } catch (...) {
    }
  }
}

void DatabaseQueue::notify(const std::set<std::string>& tables) {
  std::vector<std::shared_ptr<Observers::Entry>> entries;
  {
    std::lock_guard lock(observers_->mutex);
    entries.reserve(observers_->entries.size());
    for (const auto& [id, entry] : observers_->entries) entries.push_back(entry);
  }
  const auto self = std::this_thread::get_id();
  for (const auto& entry : entries) {
    {
      std::lock_guard lock(entry->mutex);
      if (entry->cancelled) continue;
      entry->callers.push_back(self);
    }
    try {
      entry->observer(tables);
    } catch (...) {
      // The transaction has committed; an observer's failure must not make
      // the write look failed to its caller.
    }
    {
      std::lock_guard lock(entry->mutex);
      entry->callers.erase(std::find(entry->callers.begin(), entry->callers.end(), self));
    }
    entry->idle.notify_all();
  }
}

std::set<std::string> DatabaseQueue::CommitWatch::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

std::shared_ptr<const DatabaseQueue::CommitWatch> DatabaseQueue::watchCommits() {
  auto watch = std::make_shared<CommitWatch>();
  std::lock_guard lock(watchesMutex_);
  std::erase_if(watches_, [](const std::weak_ptr<CommitWatch>& w) { return w.expired(); });
  watches_.push_back(watch);
  return watch;
}

void DatabaseQueue::tellWatches(const std::set<std::string>& tables) {
  if (tables.empty()) return;
  std::lock_guard lock(watchesMutex_);
  std::erase_if(watches_, [&](const std::weak_ptr<CommitWatch>& w) {
    const auto watch = w.lock();
    if (!watch) return true;
    std::lock_guard watchLock(watch->mutex_);
    watch->written_.insert(tables.begin(), tables.end());
    return false;
  });
}

DatabaseQueue::Subscription DatabaseQueue::observeCommits(CommitObserver observer) {
  auto entry = std::make_shared<Observers::Entry>();
  entry->observer = std::move(observer);
  std::lock_guard lock(observers_->mutex);
  const std::uint64_t id = observers_->nextId++;
  observers_->entries.emplace(id, std::move(entry));
  return Subscription(std::weak_ptr<void>(observers_), id);
}

void DatabaseQueue::failStatementAfter(int n, int sqliteCode) {
  if (owner_.load() == std::this_thread::get_id()) {
    connection_->failStatementAfter(n, sqliteCode);
    return;
  }
  Turn turn(*this);
  connection_->failStatementAfter(n, sqliteCode);
}

void DatabaseQueue::clearInjectedFailure() {
  if (owner_.load() == std::this_thread::get_id()) {
    connection_->clearInjectedFailure();
    return;
  }
  Turn turn(*this);
  connection_->clearInjectedFailure();
}

DatabaseQueue::Subscription::Subscription(std::weak_ptr<void> registry, std::uint64_t id)
    : registry_(std::move(registry)), id_(id) {}

DatabaseQueue::Subscription::Subscription(Subscription&& other) noexcept
    : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}

DatabaseQueue::Subscription& DatabaseQueue::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    cancel();
    registry_ = std::move(other.registry_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

DatabaseQueue::Subscription::~Subscription() { cancel(); }

void DatabaseQueue::Subscription::cancel() {
  auto registry = std::static_pointer_cast<Observers>(registry_.lock());
  registry_.reset();
  const std::uint64_t id = std::exchange(id_, 0);
  if (!registry || id == 0) return;
  std::shared_ptr<Observers::Entry> entry;
  {
    std::lock_guard lock(registry->mutex);
    auto it = registry->entries.find(id);
    if (it == registry->entries.end()) return;
    entry = std::move(it->second);
    registry->entries.erase(it);
  }
  // Waits for calls running on other threads, so that the observer is never
  // called after cancel returns; no lock is held while an observer runs, so
  // an observer may cancel itself, subscribe or use the queue.
  const auto self = std::this_thread::get_id();
  std::unique_lock lock(entry->mutex);
  entry->cancelled = true;
  entry->idle.wait(lock, [&] {
    return std::all_of(entry->callers.begin(), entry->callers.end(),
                       [&](std::thread::id t) { return t == self; });
  });
}

}  // namespace orlune
