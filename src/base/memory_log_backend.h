#pragma once

#include <mutex>
#include <vector>

#include "base/logger.h"

namespace orlune {

// Keeps every record in memory, for tests. Thread-safe.
class MemoryLogBackend final : public LogBackend {
 public:
  void write(const LogRecord& record) override {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
  }
  std::vector<LogRecord> records() const {
    std::lock_guard lock(mutex_);
    return records_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogRecord> records_;
};

}  // namespace orlune
