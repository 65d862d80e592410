#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace orlune {

// Runs a function once after a delay; the view observations use it to try a
// failed fetch again. The function may run on any thread.
class ObservationRetryTimer {
 public:
  virtual ~ObservationRetryTimer() = default;
  virtual void after(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
};

// The real timer: one thread of its own that sleeps until the earliest
// deadline. Destroying it drops what has not run yet and joins the thread.
class ThreadObservationRetryTimer final : public ObservationRetryTimer {
 public:
  ThreadObservationRetryTimer();
  ~ThreadObservationRetryTimer() override;
  ThreadObservationRetryTimer(const ThreadObservationRetryTimer&) = delete;
  ThreadObservationRetryTimer& operator=(const ThreadObservationRetryTimer&) = delete;

  void after(std::chrono::milliseconds delay, std::function<void()> fn) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// How long a failed observation waits before its next try: one second after
// the first failure, doubling with each further failure in a row, at most a
// minute.
std::chrono::milliseconds observationRetryDelay(std::int64_t failuresInARow);

}  // namespace orlune
