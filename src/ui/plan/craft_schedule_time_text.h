#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/localization.h"

namespace orlune {

// A minute of the day (taken modulo 1440) as the working schedule writes
// clock times: the pattern of "schedule.time.pattern" (default "h:mm a") in
// the locale, formatted in GMT. Each thread keeps the formatter and the
// texts of the last few pattern and locale pairs it used.
std::string craftScheduleTimeText(std::int64_t minute, const Localizer& localizer, std::string_view locale);

}  // namespace orlune
