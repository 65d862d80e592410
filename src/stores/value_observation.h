#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "database/sql/table_access.h"
#include "stores/observation_handle.h"
#include "stores/observation_retry_timer.h"

namespace orlune {

// What every value observation of the view stores runs with.
struct ValueObservationContext {
  DatabaseQueue& database;
  MainExecutor& mainExecutor;
  ObservationRetryTimer& retryTimer;
  const Logger* logger = nullptr;  // failed fetches are logged here when set
  // Where the fetches run, the first one too, so that neither the caller
  // (the user interface) nor a writer (capture among them) waits for the
  // views; commits that arrive while one is queued share it. nullptr: the
  // first on the caller's thread, the later ones on the committing thread
  // before the write returns.
  SerialExecutor* fetchExecutor = nullptr;
  // Where the fetches read: connections of their own beside the writer, so
  // that a fetch never waits behind a write (a relink's, a catch-up's).
  // nullptr: through `database`'s queue.
  ReadConnectionPool* readers = nullptr;
};

// Whether an observation holds back a value equal to the last one it
// delivered (keeping a copy of that value to compare), or delivers every
// value it reads and leaves the comparison to the receiver (a store whose
// setters announce only changed fields).
enum class ObservationDuplicates { skip, deliver };

namespace observation_detail {

template <class T>
class ValueObservationCore final : public ObservationLifetime,
                                   public std::enable_shared_from_this<ValueObservationCore<T>> {
 public:
  using Fetch = std::function<T(Connection&)>;
  using OnChange = std::function<void(T)>;
  using OnError = std::function<void()>;

  // With `region`, commits to those tables run the fetch again, whatever
  // it read; without, the tables its last run read.
  ValueObservationCore(const ValueObservationContext& context, std::string name, Fetch fetch,
                       OnChange onChange, OnError onError, ObservationDuplicates duplicates,
                       std::optional<std::set<std::string>> region = std::nullopt)
      : context_(context),
        duplicates_(duplicates),
        name_(std::move(name)),
        fetch_(std::move(fetch)),
        onChange_(std::move(onChange)),
        onError_(std::move(onError)),
        hasRegion_(region.has_value()) {
    if (region) {
      region_ = std::move(*region);
      tables_ = region_;
      knowsTables_ = true;
    }
  }

  // Subscribes, then runs the first fetch on the fetch executor (on this
  // thread without one); its value reaches onChange on the main executor, as
  // every later value does: nothing is delivered before this returns, so the
  // caller (the user interface's thread) never waits on the database.
  // Subscribed before the first fetch, so no commit falls between them.
  void start() {
    std::weak_ptr<ValueObservationCore> weak = this->shared_from_this();
    subscription_ = context_.database.observeCommits([weak](const std::set<std::string>& written) {
      if (auto self = weak.lock()) self->committed(written);
    });
    if (context_.fetchExecutor == nullptr) {
      runAndPost();
      return;
    }
    context_.fetchExecutor->post([weak] {
      auto self = weak.lock();
      if (self && !self->cancelled_.load()) self->runAndPost();
    });
  }

  // Follows on from a value read before (`current`, whose read used
  // `read`), shown already: no first fetch; the first commit that changes
  // what it read fetches again.
  void startFrom(const std::set<std::string>& read, T current) {
    {
      std::lock_guard state(stateMutex_);
      tables_ = hasRegion_ ? narrowedToKeyedRows(region_, read) : read;
      knowsTables_ = true;
    }
    {
      std::lock_guard lock(mutex_);
      if (duplicates_ == ObservationDuplicates::skip) last_ = std::move(current);
    }
    std::weak_ptr<ValueObservationCore> weak = this->shared_from_this();
    subscription_ = context_.database.observeCommits([weak](const std::set<std::string>& written) {
      if (auto self = weak.lock()) self->committed(written);
    });
  }

  void cancel() override {
    cancelled_.store(true);
    subscription_.cancel();
  }

 private:
  struct Outcome {
    std::optional<T> value;  // a value that differs from the last delivered
    bool failed = false;
  };

  // Runs the fetch and learns the tables it read. Serialised, so values
  // leave in the order they were read.
  Outcome run() {
    std::lock_guard lock(mutex_);
    Outcome outcome;
    if (cancelled_.load()) return outcome;
    try {
      std::optional<T> value;
      auto reading = [&](Connection& db) { return db.tablesReadBy([&] { value.emplace(fetch_(db)); }); };
      auto read =
          context_.readers != nullptr ? context_.readers->read(reading) : context_.database.read(reading);
      {
        std::lock_guard state(stateMutex_);
        // A region's keyed tables are followed by the rows the fetch read.
        tables_ = hasRegion_ ? narrowedToKeyedRows(region_, read) : std::move(read);
        knowsTables_ = true;
      }
      failures_ = 0;
      if (duplicates_ == ObservationDuplicates::skip) {
        if (last_ && *last_ == *value) return outcome;
        last_ = value;
      }
      outcome.value = std::move(value);
    } catch (const std::exception& error) {
      // A fetch that its observation's end cut short is no failure.
      if (cancelled_.load()) return outcome;
      outcome.failed = true;
      // The caller may show the failure in the last value's place: the next
      // value read is delivered even when it equals that one.
      if (duplicates_ == ObservationDuplicates::skip) last_.reset();
      noteFailure(error.what());
    }
    return outcome;
  }

  void committed(const std::set<std::string>& written) {
    if (cancelled_.load()) return;
    {
      // Not the fetch's lock: a writer never waits for a running fetch.
      std::lock_guard state(stateMutex_);
      // Until a fetch has succeeded the tables are unknown: every commit
      // tries again.
      if (knowsTables_ && !commitTouches(tables_, written)) return;
      if (context_.fetchExecutor != nullptr) {
        if (fetchQueued_) return;
        fetchQueued_ = true;
      }
    }
    if (context_.fetchExecutor == nullptr) {
      runAndPost();
      return;
    }
    std::weak_ptr<ValueObservationCore> weak = this->shared_from_this();
    context_.fetchExecutor->post([weak] {
      auto self = weak.lock();
      if (!self || self->cancelled_.load()) return;
      {
        std::lock_guard state(self->stateMutex_);
        self->fetchQueued_ = false;
      }
      self->runAndPost();
    });
  }

  void runAndPost() {
    std::lock_guard postLock(postMutex_);
    auto outcome = run();
    if (!outcome.value && !outcome.failed) return;
    std::weak_ptr<ValueObservationCore> weak = this->shared_from_this();
    context_.mainExecutor.post([weak, value = std::move(outcome.value), failed = outcome.failed]() mutable {
      auto self = weak.lock();
      if (!self || self->cancelled_.load()) return;
      if (value) {
        self->onChange_(std::move(*value));
      } else if (failed && self->onError_) {
        self->onError_();
      }
    });
  }

  // Called with mutex_ held: logs and tries again after a back-off, so a
  // passing failure does not leave the view on stale data.
  void noteFailure(const char* what) {
    ++failures_;
    if (context_.logger) {
      context_.logger->error(LogCategory::Model, "observation " + name_ + " failed to read (attempt " +
                                                     std::to_string(failures_) + "): " + what);
    }
    if (retryPending_) return;
    retryPending_ = true;
    std::weak_ptr<ValueObservationCore> weak = this->shared_from_this();
    context_.retryTimer.after(observationRetryDelay(failures_), [weak] {
      auto self = weak.lock();
      if (!self || self->cancelled_.load()) return;
      {
        std::lock_guard lock(self->mutex_);
        self->retryPending_ = false;
      }
      self->runAndPost();
    });
  }

  ValueObservationContext context_;
  ObservationDuplicates duplicates_;
  std::string name_;
  Fetch fetch_;
  OnChange onChange_;
  OnError onError_;
  const bool hasRegion_;
  std::set<std::string> region_;
  std::atomic<bool> cancelled_{false};
  DatabaseQueue::Subscription subscription_;
  std::mutex postMutex_;   // held from a fetch to the posting of its value
  std::mutex mutex_;       // held while a fetch runs
  std::mutex stateMutex_;  // guards the three fields below
  std::set<std::string> tables_;
  bool knowsTables_ = false;
  bool fetchQueued_ = false;
  std::optional<T> last_;
  std::int64_t failures_ = 0;
  bool retryPending_ = false;
};

}  // namespace observation_detail

// Observes the value a fetch reads: the fetch runs once at once on the
// context's fetch executor (on the calling thread without one), and its
// value reaches onChange on the main executor, never before this call
// returns: a store shows its loading state until it arrives. Afterwards the
// fetch runs again after each commit that really changed a table its last
// run read (of `meta`, a row of a key it read), on the fetch executor or the
// committing thread, and a value that differs from the last one reaches
// onChange on the main executor, in commit order. An equal
// value is not delivered (with ObservationDuplicates::deliver it is, and
// no copy of the last value is kept). A failing fetch is logged, reported to onError
// (on the main thread) and tried again after a back-off (one second,
// doubling, at most a minute); the last value stays, and the first value
// read after the failure is delivered even when it equals it. Cancelling or
// releasing the handle ends the observation: nothing is delivered after.
// `name` appears in log messages only.
template <class T>
[[nodiscard]] ObservationHandle observeValue(const ValueObservationContext& context, std::string name,
                                             std::function<T(Connection&)> fetch,
                                             std::function<void(T)> onChange,
                                             std::function<void()> onError = {},
                                             ObservationDuplicates duplicates = ObservationDuplicates::skip) {
  auto core = std::make_shared<observation_detail::ValueObservationCore<T>>(
      context, std::move(name), std::move(fetch), std::move(onChange), std::move(onError), duplicates);
  core->start();
  return ObservationHandle(std::move(core));
}

// The same, following on from a value read and shown before (`current`,
// its read having used `read`): nothing is fetched until a commit changes
// what it read. For a page opened on a value read ahead.
template <class T>
[[nodiscard]] ObservationHandle followValue(const ValueObservationContext& context, std::string name,
                                            const std::set<std::string>& read, T current,
                                            std::function<T(Connection&)> fetch,
                                            std::function<void(T)> onChange,
                                            std::function<void()> onError = {},
                                            ObservationDuplicates duplicates = ObservationDuplicates::skip) {
  auto core = std::make_shared<observation_detail::ValueObservationCore<T>>(
      context, std::move(name), std::move(fetch), std::move(onChange), std::move(onError), duplicates);
  core->startFrom(read, std::move(current));
  return ObservationHandle(std::move(core));
}

// The same; kept for the stores that name it.
template <class T>
[[nodiscard]] ObservationHandle observeValueInBackground(const ValueObservationContext& context,
                                                         std::string name,
                                                         std::function<T(Connection&)> fetch,
                                                         std::function<void(T)> onChange,
                                                         std::function<void()> onError = {}) {
  return observeValue<T>(context, std::move(name), std::move(fetch), std::move(onChange), std::move(onError));
}

// The same over an explicit region: the fetch runs again after each commit
// that wrote one of `tables`, and only then, whatever else it reads (of a
// keyed table such as `meta` that the fetch read only by its keys, only a
// commit that wrote one of those rows). For a
// value whose inputs are named once for all, so that commits to tables its
// fetch merely passes through (the recorded blocks, say) cost nothing.
template <class T>
[[nodiscard]] ObservationHandle observeValueOfTables(
    const ValueObservationContext& context, std::string name, std::set<std::string> tables,
    std::function<T(Connection&)> fetch, std::function<void(T)> onChange, std::function<void()> onError = {},
    ObservationDuplicates duplicates = ObservationDuplicates::skip) {
  auto core = std::make_shared<observation_detail::ValueObservationCore<T>>(
      context, std::move(name), std::move(fetch), std::move(onChange), std::move(onError), duplicates,
      std::move(tables));
  core->start();
  return ObservationHandle(std::move(core));
}

// The same over a region, following on from a value read and shown before
// (`current`, its read having used `read`): nothing is fetched until a
// commit changes what it read. For a page opened on a value read ahead.
template <class T>
[[nodiscard]] ObservationHandle followValueOfTables(const ValueObservationContext& context, std::string name,
                                                    std::set<std::string> tables,
                                                    const std::set<std::string>& read, T current,
                                                    std::function<T(Connection&)> fetch,
                                                    std::function<void(T)> onChange,
                                                    std::function<void()> onError = {}) {
  auto core = std::make_shared<observation_detail::ValueObservationCore<T>>(
      context, std::move(name), std::move(fetch), std::move(onChange), std::move(onError),
      ObservationDuplicates::skip, std::move(tables));
  core->startFrom(read, std::move(current));
  return ObservationHandle(std::move(core));
}

}  // namespace orlune
