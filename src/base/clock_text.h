#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/calendar.h"

namespace orlune {

// The clock every page and the panel show, one rule for all. The user's
// clock locale (LC_ALL, else LC_TIME, else LANG) decides through ICU whether
// a day has twelve hours or twenty-four: the hour symbol of the locale's
// best pattern for the skeleton "j". A twelve-hour clock reads as the
// product's English texts do ("9:41 AM", an ASCII space); a
// twenty-four-hour clock as the locale writes a time with minutes ("17:36"
// in de_DE or en_GB, "9:05" in ja_JP). `locale` names an ICU locale; empty
// means the user's clock locale.
enum class ClockHours { twelve, twentyFour };

ClockHours clockHours(std::string_view locale = {});

// The locale clock texts follow, as an ICU locale name ("de_DE" for
// "de_DE.UTF-8@euro"); empty when the environment names none, or only C or
// POSIX, so that ICU's default applies. Read once.
const std::string& userClockLocale();
// The same rule for one value of those variables.
std::string clockLocaleOfPosixLocale(std::string_view value);

// The time of day of an instant in the calendar's zone.
std::string clockTimeText(std::int64_t epochMs, const Calendar& calendar, std::string_view locale = {});

// A time of day given in minutes after midnight (wrapped into a day): "9:30
// AM"; on a twelve-hour clock "9 AM" when `dropsWholeHourMinutes` and the
// minutes are 0. A twenty-four-hour clock always shows the minutes.
std::string clockMinuteText(std::int64_t minuteOfDay, bool dropsWholeHourMinutes,
                            std::string_view locale = {});

// An hour alone for a time rail: "9 AM" or, on a twenty-four-hour clock,
// "09:00".
std::string clockHourText(std::int64_t hour, std::string_view locale = {});

// The pattern for a time of day with minutes: "h:mm a" on a twelve-hour
// clock, the locale's own otherwise ("HH:mm").
std::string clockMinutePattern(std::string_view locale = {});

}  // namespace orlune
