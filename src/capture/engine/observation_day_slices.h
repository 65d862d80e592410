#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/calendar.h"
#include "database/records/observation_slice.h"

namespace orlune {

// [start, end) split at the calendar's local midnights, one slice per local
// day it touches, each on the day key of its start and carrying the cause.
// Empty when start is not before end.
std::vector<ObservationSlice> observationDaySlices(std::int64_t start, std::int64_t end,
                                                   const Calendar& calendar,
                                                   std::optional<UnobservedCause> cause = std::nullopt);

}  // namespace orlune
