#pragma once

#include <cstdint>
#include <string>

namespace orlune {

// One activity's part of a span: its canonical name, its time and its
// percentage of the span's total (rounded, halves away from zero; 0 when the
// total is below 1 ms; not adjusted to add up to 100).
struct HistoryActivityShare {
  std::string label;
  std::int64_t durationMs = 0;
  int percentage = 0;

  bool operator==(const HistoryActivityShare&) const = default;
};

}  // namespace orlune
