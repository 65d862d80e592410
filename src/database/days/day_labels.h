#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.h"

namespace orlune {

// Names of days, weeks and clock times for the views. A label of a day key is
// computed from 12:00 of that date in one Gregorian calendar fixed to "UTC",
// so the name of a day never shifts with the current zone or a daylight-saving
// change. Weekday and month names are fixed English texts.
//
// Label dates are double epoch milliseconds. For text that is not a day key
// the labels are empty.

// How the weekday or the month of a date label is shown.
enum class DateLabelStyle { short_, full, none };

// The shared Gregorian calendar in "UTC" used for every label and for day
// arithmetic on keys.
const Calendar& labelCalendar();

// 12:00 of the key's date in labelCalendar; nullopt for text that is not a key.
std::optional<double> dayLabelDate(std::string_view dayKey);
// The date moved by whole calendar days in labelCalendar.
double dayLabelDateAddingDays(double date, int days);
// Whole days from `from` to `to` (negative when `to` is earlier); 0 when either
// is not a day key.
std::int64_t daysBetweenDayKeys(std::string_view from, std::string_view to);

// "Tuesday, March 5", "Tue, Mar 5", "Mar 5", "Tuesday" or "".
std::string dateLabel(double date, DateLabelStyle weekday, DateLabelStyle month);

// "Today", "Yesterday" or a short date label such as "Tue, Mar 5".
std::string relativeDayLabel(std::string_view dayKey, std::string_view todayKey);
// "Today · Tuesday, March 5", "Yesterday · …" or the full title alone.
std::string dayTitle(std::string_view dayKey, std::string_view todayKey);
// "Mar 5, 2024".
std::string dayLabelWithYear(std::string_view dayKey);
// "Mar 5 – Mar 11" (en dash).
std::string dayRangeLabel(std::string_view fromKey, std::string_view toKey);
// The seven days from the key: "Mar 4 - 10", "Mar 29 - Apr 4".
std::string weekRangeLabel(std::string_view startKey);
// "Mar" / "March".
std::string shortMonthName(std::string_view dayKey);
std::string monthName(std::string_view dayKey);

// 24-hour clock time of an instant in the calendar's zone: "09:05", the
// fixed form stored values use (a rollup's window). Pages show
// clockTimeText (base/clock_text.h).
std::string clockText(std::int64_t epochMs, const Calendar& zone);
// Relative day and the user's clock time: "Today 9:05 AM", "Mon, Mar 4
// 2:30 PM" ("Today 09:05" on a twenty-four-hour clock). Without a today
// key, today is taken from the present moment in the same zone.
std::string dayAndClockLabel(std::int64_t epochMs, const std::optional<std::string>& todayKey,
                             const Calendar& zone);

}  // namespace orlune
