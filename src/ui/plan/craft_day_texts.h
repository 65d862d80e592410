#pragma once

#include <string>
#include <string_view>

#include "base/calendar.h"

namespace orlune {

// The texts of a day column, always English (en_US_POSIX) and Gregorian,
// read at the start of the day in the calendar's zone; the day key itself
// when it cannot be read.

// "Monday".
std::string craftCanvasWeekday(std::string_view day, const Calendar& calendar);
// "Mar 5".
std::string craftCanvasDate(std::string_view day, const Calendar& calendar);

}  // namespace orlune
