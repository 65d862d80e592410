#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace orlune {

// Hands work to the thread that owns the user interface and the view stores.
// post() may be called from any thread; the function runs later on the main
// thread, in posting order. The application provides the real one.
class MainExecutor {
 public:
  virtual ~MainExecutor() = default;
  virtual void post(std::function<void()> fn) = 0;
};

// For tests: posted functions wait in a queue until the test drains it.
class ManualMainExecutor final : public MainExecutor {
 public:
  void post(std::function<void()> fn) override;
  // Runs queued functions in order, including those they post themselves,
  // until the queue is empty; returns how many ran.
  std::size_t runPending();
  std::size_t pendingCount() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace orlune
