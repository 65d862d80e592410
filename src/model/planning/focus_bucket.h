#pragma once

#include <cstdint>
#include <string_view>

#include "base/calendar.h"

namespace orlune {

// The key of the time-of-day bucket of the instant's local hour in the
// calendar: "wee" 2–5, "morning" 6–9, "midday" 10–13, "afternoon" 14–17,
// "evening" 18–21 and "late" 22–1.
std::string_view focusBucketKey(std::int64_t epochMs, const Calendar& calendar);

// The same for a local hour 0–23.
std::string_view focusBucketKeyOfHour(int hour);

}  // namespace orlune
