#pragma once

#include <cstdint>
#include <optional>

#include "base/calendar.h"

namespace orlune {

// The start of the next local calendar day after an instant: one calendar day
// added to the instant, then the start of that day, truncated toward zero to
// whole milliseconds. Days of 23 or 25 hours keep their length; where local
// midnight is skipped it is the first instant that exists on the next day.
// nullopt when the calendar cannot add the day or the result is not later
// than the instant. Pure.
std::optional<std::int64_t> nextLocalMidnight(std::int64_t epochMs, const Calendar& calendar);

}  // namespace orlune
