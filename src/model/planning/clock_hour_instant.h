#pragma once

#include <cstdint>
#include <optional>

#include "base/calendar.h"

namespace orlune {

// The instant of the clock time hour:00:00 on the local date of `dayOf` in
// the calendar. A clock time that a daylight-saving change skips resolves to
// the next existing time; a repeated one to its first occurrence. None when
// the calendar yields no instant.
std::optional<std::int64_t> clockHourInstant(const Calendar& calendar, std::int64_t dayOf, int hour);

}  // namespace orlune
