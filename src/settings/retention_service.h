#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/repeating_loop.h"
#include "base/serial_executor.h"
#include "settings/meta_store.h"
#include "settings/retention_policy.h"

namespace orlune {

class DatabaseQueue;

// Enforces the retention setting: right after start and then every six
// hours it reads "retentionDays", turns it into the first kept day and asks
// the planning service to clean up with the scope "retention before that
// day" (which runs the history purge in one write). A purge is asked for only
// when the stored setting keeps less than everything.
//
// The passes run one at a time on the service's own executor; the repeating
// task runs on a thread of its own and ends when the service goes away.
class RetentionService {
 public:
  static constexpr std::chrono::seconds kInterval{21'600};

  // Runs the planning cleanup with the scope retention(beforeDay: cutoffDay)
  // and returns the number of purged days; 0 when the planning service is
  // gone or its cleanup failed or was refused.
  using RetentionCleanup = std::function<std::int64_t(const std::string& cutoffDay)>;

  RetentionService(DatabaseQueue& database, MetaStore metaStore, std::function<std::string()> today,
                   RetentionCleanup cleanup);
  ~RetentionService();
  RetentionService(const RetentionService&) = delete;
  RetentionService& operator=(const RetentionService&) = delete;

  // Creates the repeating task once; later calls do nothing. The first pass
  // runs at once.
  void start();

  // One pass; never throws. Returns the cutoff day it asked a cleanup for,
  // nothing when it asked for none.
  std::optional<std::string> enforce();

  // The first kept day for a policy when today is `today`: retentionCutoffDay,
  // the one computation the settings page and the You profile use too.
  static std::optional<std::string> cutoffDay(RetentionPolicy policy, std::string_view today);

 private:
  std::optional<std::string> enforceOnExecutor();

  DatabaseQueue& database_;
  MetaStore metaStore_;
  std::function<std::string()> today_;
  RetentionCleanup cleanup_;
  SerialExecutor executor_{"retention"};
  std::mutex startMutex_;
  // Declared last: destroyed (cancelled and joined) before the executor.
  std::unique_ptr<RepeatingLoop> enforcementTask_;
};

}  // namespace orlune
