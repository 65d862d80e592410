#include "model/planning/craft_anchor_starts.h"

#include <algorithm>

#include "model/planning/clock_hour_instant.h"

namespace orlune::CraftPlanner {

std::vector<std::int64_t> anchorStarts(std::int64_t windowStart, std::int64_t windowEnd,
                                       std::int64_t lengthMs, const Calendar& calendar) {
  if (lengthMs <= 0 || windowEnd - windowStart < 0 || windowEnd - windowStart < lengthMs) return {};
  std::vector<std::int64_t> starts{windowStart, windowEnd - lengthMs};
  for (const int hour : kAnchorHours) {
    const std::optional<std::int64_t> instant = clockHourInstant(calendar, windowStart, hour);
    if (instant && windowStart <= *instant && *instant + lengthMs <= windowEnd) starts.push_back(*instant);
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

}  // namespace orlune::CraftPlanner
