#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace orlune {

// A thing's sessions: its blocks taken by start, a session ending where the
// next block starts more than five minutes after the latest end so far. The
// one rule every count of a thing's sessions follows.
inline constexpr std::int64_t kThingSessionGapMs = 300'000;

class ThingSessionCounter {
 public:
  // Blocks in ascending start order.
  void add(std::int64_t start, std::int64_t end) {
    if (!latestEnd_ || start - *latestEnd_ > kThingSessionGapMs) ++count_;
    latestEnd_ = latestEnd_ ? std::max(*latestEnd_, end) : end;
  }
  std::int64_t count() const { return count_; }

 private:
  std::optional<std::int64_t> latestEnd_;
  std::int64_t count_ = 0;
};

}  // namespace orlune
