#pragma once

#include <cstdint>

namespace orlune {

// Double milliseconds (as calendar arithmetic gives them) to whole
// milliseconds. Both are total: NaN gives 0, values beyond the int64 range
// (including infinities) clamp to INT64_MIN / INT64_MAX, so no conversion is
// ever undefined.

// Toward zero: day starts and window ends.
std::int64_t truncatedMs(double ms);
// To nearest, halves away from zero: "now" and cached bounds.
std::int64_t roundedMs(double ms);

}  // namespace orlune
