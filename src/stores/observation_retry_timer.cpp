#include "stores/observation_retry_timer.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace orlune {

struct ThreadObservationRetryTimer::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> due;
  bool stopping = false;
  std::thread worker;

  void run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (due.empty()) {
        changed.wait(lock);
        continue;
      }
      const auto next = due.begin()->first;
      if (std::chrono::steady_clock::now() < next) {
        changed.wait_until(lock, next);
        continue;
      }
      auto fn = std::move(due.begin()->second);
      due.erase(due.begin());
      lock.unlock();
      try {
        fn();
      } catch (...) {
        // A retry that throws is the caller's to report; the timer goes on.
      }
      lock.lock();
    }
  }
};

ThreadObservationRetryTimer::ThreadObservationRetryTimer() : state_(std::make_unique<State>()) {
  state_->worker = std::thread([state = state_.get()] { state->run(); });
}

ThreadObservationRetryTimer::~ThreadObservationRetryTimer() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
    state_->due.clear();
  }
  state_->changed.notify_all();
  state_->worker.join();
}

void ThreadObservationRetryTimer::after(std::chrono::milliseconds delay, std::function<void()> fn) {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return;
    state_->due.emplace(std::chrono::steady_clock::now() + delay, std::move(fn));
  }
  state_->changed.notify_all();
}

std::chrono::milliseconds observationRetryDelay(std::int64_t failuresInARow) {
  constexpr std::int64_t kFirstRetryMs = 1'000;
  constexpr std::int64_t kLongestRetryMs = 60'000;
  std::int64_t delay = kFirstRetryMs;
  for (std::int64_t i = 1; i < failuresInARow && delay < kLongestRetryMs; ++i) delay *= 2;
  return std::chrono::milliseconds(std::min(delay, kLongestRetryMs));
}

}  // namespace orlune
