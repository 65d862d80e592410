#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/logger.h"
#include "base/main_executor.h"
#include "base/memory_log_backend.h"
#include "database/sql/connection.h"
#include "stores/observation_retry_timer.h"
#include "stores/value_observation.h"
#include "testing/database/migrated_test_database.h"

namespace orlune::testing {

// A retry timer the test fires by hand.
class ManualRetryTimer final : public ObservationRetryTimer {
 public:
  void after(std::chrono::milliseconds delay, std::function<void()> fn) override {
    delays.push_back(delay);
    pending.push_back(std::move(fn));
  }
  // Runs what is due now (not what those runs schedule); returns how many ran.
  std::size_t fire() {
    auto due = std::move(pending);
    pending.clear();
    for (auto& fn : due) fn();
    return due.size();
  }
  std::vector<std::chrono::milliseconds> delays;
  std::vector<std::function<void()>> pending;
};

// A migrated database with the executor, timer and log a view store needs.
struct StoreTestRig {
  MigratedTestDatabase database;
  ManualMainExecutor mainExecutor;
  ManualRetryTimer retryTimer;
  std::shared_ptr<MemoryLogBackend> log = std::make_shared<MemoryLogBackend>();
  Logger logger{log};

  ValueObservationContext context() {
    return ValueObservationContext{database.queue(), mainExecutor, retryTimer, &logger};
  }
  void write(const std::function<void(Connection&)>& fn) { database.queue().write(fn); }
  std::size_t deliver() { return mainExecutor.runPending(); }
};

}  // namespace orlune::testing
