#pragma once

#include <cstdint>

namespace orlune {

// A half-open span [start, end) of epoch milliseconds. Overlap is strict:
// intervals that only touch do not overlap.
struct CraftInterval {
  std::int64_t start = 0;
  std::int64_t end = 0;

  bool operator==(const CraftInterval&) const = default;

  bool overlaps(const CraftInterval& other) const { return start < other.end && other.start < end; }
  std::int64_t length() const { return end - start; }
};

// The planner's order of intervals: by start, then by end, both ascending.
inline bool craftIntervalPrecedes(const CraftInterval& a, const CraftInterval& b) {
  return a.start != b.start ? a.start < b.start : a.end < b.end;
}

}  // namespace orlune
