#include "stores/stream_history_warmer.h"

#include <mutex>
#include <string>
#include <utility>

#include "base/logger.h"
#include "base/serial_executor.h"
#include "database/days/day_key.h"
#include "database/sql/read_connection_pool.h"
#include "stores/stream_history_cache.h"

namespace orlune {

namespace {

// The table every change of the ownership writes (by trigger).
constexpr const char* kOwnershipRevisions = "stream_ownership_revisions";

}  // namespace

// Shared with the commit observer and the queued reads, so that a read
// queued before stop() finds itself stopped.
struct StreamHistoryWarmer::Running {
  std::mutex mutex;
  bool stopped = false;
  bool queued = false;
  DatabaseQueue::Subscription commits;

  bool isStopped() {
    std::lock_guard lock(mutex);
    return stopped;
  }
  // True when the caller should queue a read: none is queued yet.
  bool claimQueue() {
    std::lock_guard lock(mutex);
    if (stopped || queued) return false;
    queued = true;
    return true;
  }
  // True when the read should run; a commit after this queues another.
  bool beginRead() {
    std::lock_guard lock(mutex);
    queued = false;
    return !stopped;
  }
  void stop() {
    DatabaseQueue::Subscription ended;
    {
      std::lock_guard lock(mutex);
      stopped = true;
      ended = std::move(commits);
    }
    ended.cancel();
  }
};

StreamHistoryWarmer::StreamHistoryWarmer(ValueObservationContext context, ReadConnectionPool& readers,
                                         std::function<Calendar()> calendar,
                                         std::function<std::int64_t()> nowMs)
    : context_(context), readers_(readers), calendar_(std::move(calendar)), nowMs_(std::move(nowMs)) {}

StreamHistoryWarmer::~StreamHistoryWarmer() { stop(); }

void StreamHistoryWarmer::start() {
  if (running_ || context_.fetchExecutor == nullptr) return;
  running_ = std::make_shared<Running>();
  auto read = [running = running_, readers = &readers_,
               kept = &context_.database.derivedState<StreamHistoryCache>(), calendar = calendar_(),
               nowMs = nowMs_, logger = context_.logger] {
    if (!running->beginRead()) return;
    try {
      readers->read([&](Connection& db) {
        const auto ownership = kept->ownership(db);
        if (db.queryExists("SELECT 1 FROM stream_membership LIMIT 1"))
          kept->prepare(db, dayKey(nowMs(), calendar), ownership);
      });
    } catch (const std::exception& error) {
      // The day stores read what is missing themselves.
      if (logger)
        logger->error(LogCategory::Model,
                      std::string("reading the streams' history ahead failed: ") + error.what());
    }
  };
  SerialExecutor* executor = context_.fetchExecutor;
  auto queueRead = [running = running_, executor, read] {
    if (running->claimQueue()) executor->post(read);
  };
  running_->commits = context_.database.observeCommits([queueRead](const std::set<std::string>& tables) {
    if (tables.count(kOwnershipRevisions) != 0) queueRead();
  });
  queueRead();
}

void StreamHistoryWarmer::stop() {
  if (running_) running_->stop();
  running_.reset();
}

}  // namespace orlune
