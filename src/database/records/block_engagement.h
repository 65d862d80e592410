#pragma once

#include <cstdint>
#include <optional>

namespace orlune {

// When the first typing of a block happened: measured and none happened
// (`measuredNoTyping`), or this many milliseconds after the block's start.
struct TypingOnset {
  static TypingOnset measuredNoTyping() { return TypingOnset{}; }
  static TypingOnset milliseconds(std::int64_t offset) { return TypingOnset{offset}; }

  bool isMeasuredNoTyping() const { return !offsetMs.has_value(); }

  std::optional<std::int64_t> offsetMs;  // absent for measuredNoTyping
  bool operator==(const TypingOnset&) const = default;
};

// The validated engagement summary of a block.
struct BlockEngagement {
  TypingOnset typingOnset;
  std::int64_t briefDepartureCount = 0;       // never negative
  std::int64_t briefDepartureDurationMs = 0;  // never negative; 0 when the count is 0
  bool operator==(const BlockEngagement&) const = default;
};

}  // namespace orlune
