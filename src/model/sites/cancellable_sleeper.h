#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace orlune {

// Waits for a duration unless cancelled. Once cancelled, every wait (running
// or later) returns false at once.
class CancellableSleeper {
 public:
  // True when the whole duration passed.
  bool sleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, duration, [this] { return cancelled_; });
  }
  void cancel() {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool cancelled_ = false;
};

}  // namespace orlune
