#include "base/rounding.h"

#include <cmath>
#include <limits>

namespace orlune {

namespace {

// 2^63: the first double above INT64_MAX. -2^63 is INT64_MIN exactly.
constexpr double kTwoTo63 = 9'223'372'036'854'775'808.0;

std::int64_t clampToInt64(double integral) {
  if (std::isnan(integral)) return 0;
  if (integral >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
  if (integral < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(integral);
}

}  // namespace

std::int64_t truncatedMs(double ms) { return clampToInt64(std::trunc(ms)); }

std::int64_t roundedMs(double ms) { return clampToInt64(std::round(ms)); }

}  // namespace orlune
