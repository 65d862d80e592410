#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.h"

namespace orlune {

// Day-key arithmetic that never depends on the user's zone or on a
// daylight-saving change: every key is placed at 12:00 of its date in one
// Gregorian calendar fixed to "UTC" (the same calendar the day labels use).
// Dates are double epoch milliseconds. Keys that do not split into three
// integers, or whose numbers name no date, give nullopt.

// The shared "UTC" calendar of these operations.
const Calendar& dayKeyCalendar();

// 12:00 of the key's date in dayKeyCalendar.
std::optional<double> dateForDayKey(std::string_view dayKey);
// Year, month and day of the date in dayKeyCalendar, "%04d-%02d-%02d".
std::string dayKeyForDate(double date);
// The key a number of calendar days later (earlier when negative).
std::optional<std::string> dayKeyAddingDays(int days, std::string_view dayKey);

// The Monday and the Sunday of the week that holds a day, whatever the locale.
struct WeekBounds {
  std::string weekStart;
  std::string weekEnd;
  bool operator==(const WeekBounds&) const = default;
};
std::optional<WeekBounds> weekBounds(std::string_view dayKey);

}  // namespace orlune
