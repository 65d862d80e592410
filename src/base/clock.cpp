#include "base/clock.h"

#include <time.h>

#include <chrono>

namespace orlune {

std::int64_t SystemClock::nowMs() const {
  // duration_cast truncates toward zero, also before 1970.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

double SystemClock::nowMsPrecise() const {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  return static_cast<double>(us) / 1000.0;
}

std::int64_t SystemClock::monotonicMs() const {
  timespec ts{};
  if (::clock_gettime(CLOCK_BOOTTIME, &ts) != 0) ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

}  // namespace orlune
