#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orlune {

class Calendar;
class StreamOwnershipSnapshot;
struct Block;

// Unbroken work in a period: the sustained focus runs (in one application or
// site, at least 15 minutes) and the focus sessions (at least 15 minutes on
// one context with gaps of at most 3 minutes and three quarters of the time
// on it), with their time per day of their start.
struct WorkContinuity {
  int runCount = 0;
  std::int64_t runMs = 0;
  std::int64_t longestRunMs = 0;
  int sessionCount = 0;
  std::int64_t sessionActiveMs = 0;
  std::int64_t longestSessionActiveMs = 0;
  int streamSessionCount = 0;     // context keys beginning "stream:"
  int appOrSiteSessionCount = 0;  // every other session
  std::map<std::string, std::int64_t> sessionActiveMsByDay;
  std::map<std::string, std::int64_t> runMsByDay;

  bool operator==(const WorkContinuity&) const = default;

  // Pure over the blocks (ascending start order); never fails.
  static WorkContinuity measure(const std::vector<Block>& blocks, const StreamOwnershipSnapshot& ownership,
                                const Calendar& calendar);
};

}  // namespace orlune
