#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/calendar.h"

namespace orlune {

// Clock times are clockTimeText's (base/clock_text.h), on the user's clock.

// "st", "nd", "rd" or "th" for an integer (11–13 and negatives take "th").
std::string englishOrdinalSuffix(std::int64_t n);

// "March 3rd": the month's full name in the locale (empty: the process's),
// the day of the month in the calendar, and the English suffix.
std::string monthDayOrdinalText(std::int64_t ms, const Calendar& calendar, const std::string& locale);

}  // namespace orlune
