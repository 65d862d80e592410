#pragma once

#include <cstdint>
#include <limits>

namespace orlune {

// Sums and differences of millisecond values that clamp at the ends of the
// 64-bit range instead of overflowing: stored times may be anything.
inline std::int64_t saturatingAddMs(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(a, b, &out)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return out;
}

inline std::int64_t saturatingSubMs(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  if (__builtin_sub_overflow(a, b, &out)) {
    return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return out;
}

}  // namespace orlune
