#include "settings/retention_service.h"

#include "database/days/day_key.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/deletion_scrub.h"

namespace orlune {

RetentionService::RetentionService(DatabaseQueue& database, MetaStore metaStore,
                                   std::function<std::string()> today, RetentionCleanup cleanup)
    : database_(database), metaStore_(metaStore), today_(std::move(today)), cleanup_(std::move(cleanup)) {}

RetentionService::~RetentionService() {
  enforcementTask_.reset();
  executor_.shutdown();
}

void RetentionService::start() {
  std::lock_guard lock(startMutex_);
  if (enforcementTask_) return;
  RepeatingLoop::Options options;
  options.interval = std::chrono::duration_cast<std::chrono::milliseconds>(kInterval);
  options.name = "retention";
  enforcementTask_ = std::make_unique<RepeatingLoop>(options, [this](std::stop_token stop) {
    if (stop.stop_requested()) return;
    auto pass = executor_.submit([this] { return enforceOnExecutor(); });
    try {
      pass.wait();
    } catch (...) {
    }
  });
}

std::optional<std::string> RetentionService::enforce() {
  if (executor_.isCurrentThread()) return enforceOnExecutor();
  try {
    return executor_.submit([this] { return enforceOnExecutor(); }).get();
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::string> RetentionService::cutoffDay(RetentionPolicy policy, std::string_view today) {
  return retentionCutoffDay(policy, today);
}

std::optional<std::string> RetentionService::enforceOnExecutor() {
  try {
    std::optional<std::string> stored;
    try {
      stored = metaStore_.read(MetaKey::retentionDays);
    } catch (...) {
      return std::nullopt;  // the next pass tries again
    }
    const auto cutoff = cutoffDay(parseRetentionPolicy(stored), today_ ? today_() : currentDayKey());
    if (!cutoff) return std::nullopt;
    if (cleanup_) (void)cleanup_(*cutoff);
    // The purge's deletions leave the journal only with a checkpoint.
    checkpointDeletedContent(database_);
    return cutoff;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace orlune
