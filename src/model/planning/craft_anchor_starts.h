#pragma once

#include <cstdint>
#include <vector>

#include "base/calendar.h"

namespace orlune::CraftPlanner {

// The clock hours at which the time-of-day buckets begin.
inline constexpr int kAnchorHours[] = {2, 6, 10, 14, 18, 22};

// Candidate start instants of an interval of lengthMs inside [windowStart,
// windowEnd): the window start, the window end − lengthMs, and each of the
// bucket hours on the calendar day of windowStart that leaves room for the
// length; ascending, without duplicates. Empty when the length is not
// positive or does not fit.
std::vector<std::int64_t> anchorStarts(std::int64_t windowStart, std::int64_t windowEnd,
                                       std::int64_t lengthMs, const Calendar& calendar);

}  // namespace orlune::CraftPlanner
