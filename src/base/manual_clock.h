#pragma once

#include <atomic>
#include <cstdint>

#include "base/clock.h"

namespace orlune {

// A clock for tests: time moves only when the test says so. Safe to read and
// move from any thread.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t nowMs = 0, std::int64_t monotonicMs = 0)
      : now_(nowMs), monotonic_(monotonicMs) {}

  std::int64_t nowMs() const override { return now_.load(); }
  std::int64_t monotonicMs() const override { return monotonic_.load(); }

  // Sets the wall clock (it may jump backwards, like a real one).
  void set(std::int64_t nowMs) { now_.store(nowMs); }
  void setMonotonic(std::int64_t monotonicMs) { monotonic_.store(monotonicMs); }
  // Moves both clocks forward by `ms`.
  void advance(std::int64_t ms) {
    now_.fetch_add(ms);
    monotonic_.fetch_add(ms);
  }

 private:
  std::atomic<std::int64_t> now_;
  std::atomic<std::int64_t> monotonic_;
};

}  // namespace orlune
