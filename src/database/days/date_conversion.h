#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "base/rounding.h"

namespace orlune::day_detail {

// The double milliseconds a calendar gives back are "no date" when they are
// not finite or lie outside the signed 64-bit range; only placed dates are
// converted to whole milliseconds.

inline bool fitsInt64(double ms) {
  return std::isfinite(ms) && ms >= -9223372036854775808.0 && ms < 9223372036854775808.0;
}

// Fraction dropped toward zero (day starts, window ends).
inline std::optional<std::int64_t> placedTruncatedMs(double ms) {
  if (!fitsInt64(ms)) return std::nullopt;
  return truncatedMs(ms);
}

// Rounded half away from zero (the present moment, cached day bounds).
inline std::optional<std::int64_t> placedRoundedMs(double ms) {
  if (!fitsInt64(ms)) return std::nullopt;
  return roundedMs(ms);
}

// The whole millisecond that contains a date, clamped into range, for asking a
// calendar the components of that date.
inline std::int64_t containingMs(double ms) {
  if (std::isnan(ms)) return 0;
  double f = std::floor(ms);
  if (f < -9223372036854775808.0) return INT64_MIN;
  if (f >= 9223372036854775808.0) return INT64_MAX;
  return static_cast<std::int64_t>(f);
}

// The present moment in whole milliseconds, rounded half away from zero.
std::int64_t presentMs();

}  // namespace orlune::day_detail
