#pragma once

#include <cstdint>
#include <string>

#include "base/calendar.h"

namespace orlune {

// The Monday of the week at an offset from this week (1 next week, 0 this
// week, below 0 that many weeks back): this week's Monday in the page's
// calendar, moved by 7 × offset days in the UTC Gregorian calendar. Never
// fails; there is no lower bound.
std::string craftWeekStartDay(std::int64_t nowMs, const Calendar& calendar, std::int64_t offset);

// The Friday of the week that starts on `weekStart` (the last day the
// page's columns show); the day itself when it is not a day key.
std::string craftWeekFriday(const std::string& weekStart);

}  // namespace orlune
