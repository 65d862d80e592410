#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "database/sql/thread_turn_watch.h"

namespace orlune {

// Serialises every use of one connection: reads and writes run one at a time,
// in the order they are asked for, on the caller's thread.
//
// write(fn) runs fn inside one transaction (BEGIN IMMEDIATE): committed when fn
// returns, rolled back when it throws, and the exception passed on. After a
// commit the observers are told which tables the transaction wrote; a rollback
// tells nobody. read(fn) runs fn inside a read-only deferred transaction.
// Calling read or write from inside fn on the same thread throws
// ReentrantAccessError instead of deadlocking.
//
// A queue made by open() on a WAL file checkpoints the log in the background
// (see WalCheckpointer), unless the options turn that off.
class WalCheckpointer;

class DatabaseQueue {
 public:
  static std::unique_ptr<DatabaseQueue> open(const std::filesystem::path& path,
                                             const Connection::Options& options = {});
  explicit DatabaseQueue(std::unique_ptr<Connection> connection);
  ~DatabaseQueue();

  template <class F>
  auto read(F&& fn) -> std::invoke_result_t<F, Connection&> {
    using R = std::invoke_result_t<F, Connection&>;
    if constexpr (std::is_void_v<R>) {
      runRead([&](Connection& c) { fn(c); });
    } else {
      std::optional<R> out;
      runRead([&](Connection& c) { out.emplace(fn(c)); });
      return std::move(*out);
    }
  }

  template <class F>
  auto write(F&& fn) -> std::invoke_result_t<F, Connection&> {
    using R = std::invoke_result_t<F, Connection&>;
    if constexpr (std::is_void_v<R>) {
      runWrite([&](Connection& c) { fn(c); }, true);
    } else {
      std::optional<R> out;
      runWrite([&](Connection& c) { out.emplace(fn(c)); }, true);
      return std::move(*out);
    }
  }

  // For statements SQLite refuses inside a transaction (ATTACH, VACUUM,
  // PRAGMA foreign_keys): fn manages any transaction itself.
  template <class F>
  auto writeWithoutTransaction(F&& fn) -> std::invoke_result_t<F, Connection&> {
    using R = std::invoke_result_t<F, Connection&>;
    if constexpr (std::is_void_v<R>) {
      runWrite([&](Connection& c) { fn(c); }, false);
    } else {
      std::optional<R> out;
      runWrite([&](Connection& c) { out.emplace(fn(c)); }, false);
      return std::move(*out);
    }
  }

  // Observation of committed writes. The callback runs on the writing thread
  // after the commit, outside the queue, with the names of the tables written.
  using CommitObserver = std::function<void(const std::set<std::string>& tables)>;
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&&) noexcept;
    Subscription& operator=(Subscription&&) noexcept;
    ~Subscription();
    void cancel();

   private:
    friend class DatabaseQueue;
    Subscription(std::weak_ptr<void> registry, std::uint64_t id);
    std::weak_ptr<void> registry_;
    std::uint64_t id_ = 0;
  };
  [[nodiscard]] Subscription observeCommits(CommitObserver observer);

  // The tables the commits through this queue wrote since watchCommits was
  // called, gathered inside each committing write's own turn: a write that
  // asks in its turn sees every commit that came before it, even one whose
  // observers have not been told yet. Commits on other connections of the
  // file are not seen (PRAGMA data_version shows those).
  class CommitWatch {
   public:
    std::set<std::string> written() const;

   private:
    friend class DatabaseQueue;
    mutable std::mutex mutex_;
    std::set<std::string> written_;
  };
  [[nodiscard]] std::shared_ptr<const CommitWatch> watchCommits();

  // Writes stop for good once the file is found damaged: a statement run
  // through the queue reported SQLITE_CORRUPT or SQLITE_NOTADB, or
  // stopWritesBecauseCorrupt was called (the integrity check failed). Every
  // later write, capture's included, throws WritesStoppedError before it
  // touches the file; reads still run. The observer runs once, on the thread
  // that found the damage, while that thread still holds the queue: it must
  // not use the queue (log, or hand the news to another thread).
  void stopWritesBecauseCorrupt();
  bool writesStoppedBecauseCorrupt() const { return writesStopped_.load(); }
  void onWritesStopped(std::function<void()> observer);

  // Writes pause while the file the connection holds is not the one at its
  // path (removed, or another file put in its place): every write throws
  // WritesStoppedError with that reason before it touches the file; reads
  // still run. resumeWrites lifts the pause (to finish writing into the
  // file the connection holds before it is copied back to its path).
  void pauseWritesForJournal(WritesStopReason reason);
  void resumeWrites();
  std::optional<WritesStopReason> writesPausedFor() const;

  // Runs fn in the queue's turn outside any transaction, even while writes
  // are paused or stopped: for work on the file as a whole that changes no
  // row (a copy through SQLite's backup, a checkpoint of the log).
  void maintainFile(const std::function<void(Connection&)>& fn);

  // Writes held until the file is known sound: while held, every write
  // (capture's included) waits before it touches the file, except those
  // run on the thread `keeper` (the check's own, which finishes opening the
  // file). releaseHeldWrites lets them through; stopWritesBecauseCorrupt
  // and refuseHeldWrites make them throw WritesStoppedError instead (the
  // latter without calling the file damaged: its check never ended). Reads
  // are never held.
  void holdWritesExceptOn(std::thread::id keeper);
  void releaseHeldWrites();
  void refuseHeldWrites();
  bool writesHeld() const;

  // Between writes, in its turn: empties the connection's page cache (up to
  // 64 MiB after a pass over the whole history), so that an idle writer
  // holds none of it.
  void releaseUnusedMemory();
  // What the page cache may keep between operations; an operation that left
  // more empties it as its turn ends.
  static constexpr std::int64_t kKeptPageCacheBytes = 16 * 1024 * 1024;
  // The page cache a writable queue's reads go through (SQLite's default
  // size; its writes may grow one of 64 MiB): a read over the whole history
  // visits each page once or twice, and the file system's cache serves
  // them as quickly.
  static constexpr std::int64_t kReadPageCacheBytes = 2 * 1024 * 1024;

  // Test hook, forwarded to the connection.
  void failStatementAfter(int n, int sqliteCode);
  void clearInjectedFailure();

  // Each turn a watched thread takes of this queue (reads, writes, page
  // cache releases) is reported to the watch.
  ThreadTurnWatch& turnWatch() { return turnWatch_; }

  // The background checkpointer, when the queue has one.
  const WalCheckpointer* checkpointer() const { return checkpointer_.get(); }
  // Any thread, without waiting: the checkpointer copies the log back into
  // the file now, so that the writer's close finds little or nothing left
  // to copy and sync. Nothing without a checkpointer.
  void checkpointSoon();

  // What readers derive from this database and keep between reads (a
  // cache), one value of each type, made on first use and dropped with the
  // queue. The value guards itself: reads may also run on other connections
  // of the same file.
  template <class T>
  T& derivedState() {
    std::lock_guard lock(derivedMutex_);
    auto& slot = derived_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

 private:
  void runRead(const std::function<void(Connection&)>& fn);
  void runWrite(const std::function<void(Connection&)>& fn, bool transaction);
  void notify(const std::set<std::string>& tables);
  void tellWatches(const std::set<std::string>& tables);

  class Turn;
  bool releaseLargePageCache() noexcept;
  struct Observers;
  std::unique_ptr<Connection> connection_;
  bool readsThroughSmallerCache_ = false;  // a writable queue's reads
  // Turns are handed out first come, first served: mutex_ guards the ticket
  // counters, and the holder of the current turn runs without the mutex.
  std::mutex mutex_;
  std::condition_variable turnChanged_;
  std::uint64_t nextTicket_ = 0;
  std::uint64_t serving_ = 0;
  std::atomic<std::thread::id> owner_{};  // the thread inside read or write
  ThreadTurnWatch turnWatch_;
  std::shared_ptr<Observers> observers_;
  std::mutex watchesMutex_;
  std::vector<std::weak_ptr<CommitWatch>> watches_;
  void noteFailure(const std::exception_ptr& failure);
  std::atomic<bool> writesStopped_{false};
  std::atomic<int> journalPause_{0};  // 0: none, else 1 + WritesStopReason
  std::mutex stoppedMutex_;
  void waitWhileWritesHeld();
  enum class WriteHold { none, held, refused };
  mutable std::mutex holdMutex_;
  std::condition_variable holdChanged_;
  WriteHold hold_ = WriteHold::none;
  std::thread::id holdKeeper_{};
  std::function<void()> writesStoppedObserver_;
  std::unique_ptr<WalCheckpointer> checkpointer_;  // stops before the connection closes
  std::mutex derivedMutex_;
  std::map<std::type_index, std::shared_ptr<void>> derived_;
};

}  // namespace orlune
