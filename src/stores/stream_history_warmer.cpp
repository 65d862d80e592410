#include "stores/stream_history_warmer.h"

#include <mutex>
#include <string>
#include <utility>

#include "database/days/day_key.h"
#include "stores/stream_history_cache.h"

namespace orlune {

// The observation, made on the fetch executor: stopping before it exists
// makes it end as soon as it is made.
struct StreamHistoryWarmer::Running {
  std::mutex mutex;
  bool stopped = false;
  ObservationHandle handle;

  bool isStopped() {
    std::lock_guard lock(mutex);
    return stopped;
  }
  void adopt(ObservationHandle made) {
    std::lock_guard lock(mutex);
    if (stopped) {
      made.cancel();
      return;
    }
    handle = std::move(made);
  }
  void stop() {
    std::lock_guard lock(mutex);
    stopped = true;
    handle.cancel();
  }
};

StreamHistoryWarmer::StreamHistoryWarmer(ValueObservationContext context, std::function<Calendar()> calendar,
                                         std::function<std::int64_t()> nowMs)
    : context_(context), calendar_(std::move(calendar)), nowMs_(std::move(nowMs)) {}

StreamHistoryWarmer::~StreamHistoryWarmer() { stop(); }

void StreamHistoryWarmer::start() {
  if (running_ || context_.fetchExecutor == nullptr) return;
  running_ = std::make_shared<Running>();
  auto read = [kept = &context_.database.derivedState<StreamHistoryCache>(), calendar = calendar_(),
               nowMs = nowMs_](Connection& db) {
    const auto ownership = kept->ownership(db);
    if (db.queryExists("SELECT 1 FROM stream_membership LIMIT 1"))
      kept->prepare(db, dayKey(nowMs(), calendar), ownership);
    return 0;
  };
  context_.fetchExecutor->post([running = running_, context = context_, read = std::move(read)]() mutable {
    if (running->isStopped()) return;
    running->adopt(observeValueOfTables<int>(context, "stream history", {"stream_ownership_revisions"},
                                             std::move(read), [](int) {}));
  });
}

void StreamHistoryWarmer::stop() {
  if (running_) running_->stop();
  running_.reset();
}

}  // namespace orlune
