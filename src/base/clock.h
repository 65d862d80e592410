#pragma once

#include <cstdint>

namespace orlune {

// The source of time for everything that needs "now". Services take a Clock
// so that tests can drive time with ManualClock.
class Clock {
 public:
  virtual ~Clock() = default;

  // Wall-clock time: milliseconds since the Unix epoch, truncated toward zero.
  virtual std::int64_t nowMs() const = 0;
  // Wall-clock time with its sub-millisecond part, for callers that round
  // "now" themselves (see roundedMs).
  virtual double nowMsPrecise() const { return static_cast<double>(nowMs()); }
  // Milliseconds on a clock that never goes back and keeps counting while the
  // machine is suspended (CLOCK_BOOTTIME). Only differences are meaningful.
  virtual std::int64_t monotonicMs() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t nowMs() const override;
  double nowMsPrecise() const override;
  std::int64_t monotonicMs() const override;
};

}  // namespace orlune
