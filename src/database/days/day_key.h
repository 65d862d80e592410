#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/calendar.h"

namespace orlune {

// A day key names a local calendar date as "YYYY-MM-DD": the year padded to at
// least four characters, month and day to two, a negative value carrying its
// "-" inside the width (year −5 → "-005"). For the years 0–9999 plain text
// order equals date order, which every "day < ?" condition relies on.
//
// Instants are epoch milliseconds; dates that calendars hand back are double
// milliseconds, not yet truncated or rounded.

// Year, month and day as they were written in a day key (not range-checked).
struct DayKeyParts {
  std::int64_t year = 0;
  std::int64_t month = 0;
  std::int64_t day = 0;
  bool operator==(const DayKeyParts&) const = default;

  // Within the range a calendar can resolve (a million years either way,
  // month and day overflow included); parts beyond it name no date.
  bool placeable() const;
};

// Splits at every "-" (empty pieces dropped), parses each piece as a signed
// decimal integer (pieces that do not parse are dropped) and requires exactly
// three integers. "2024-3-5", "2024--03-05" and even "2024-x-03-05" parse.
std::optional<DayKeyParts> parseDayKeyParts(std::string_view dayKey);

// Formats year, month and day with the day-key padding.
std::string formatDayKey(std::int64_t year, std::int64_t month, std::int64_t day);

// The day key of an instant in the calendar. Never fails, whatever the instant.
std::string dayKey(std::int64_t epochMs, const Calendar& calendar);

// The day key of a date (double epoch milliseconds) in the calendar.
std::string dayKeyOfDate(double dateMs, const Calendar& calendar);

// The first instant of the named day in the calendar (lenient: "2024-13-01" is
// the start of 2025-01-01), truncated toward zero; nullopt for text that is
// not a day key or a date the calendar cannot place.
std::optional<std::int64_t> dayStartMs(std::string_view dayKey, const Calendar& calendar);

// Today's key in the host's current zone (always Gregorian).
std::string currentDayKey();
// The same for a given present moment and calendar.
std::string currentDayKey(std::int64_t nowMs, const Calendar& calendar);

// Weekday of a day key, independent of any zone: 1 = Sunday … 7 = Saturday;
// nullopt for text that is not a day key.
std::optional<int> weekdayOfDayKey(std::string_view dayKey);

}  // namespace orlune
