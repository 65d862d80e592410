#include "model/planning/clock_hour_instant.h"

#include <cmath>

namespace orlune {

namespace {

constexpr std::int64_t kClockHourDayMs = 86'400'000;

bool showsClockHour(const Calendar::Components& shown, const Calendar::Components& date, int hour) {
  return shown.year == date.year && shown.month == date.month && shown.day == date.day &&
         shown.hour == hour && shown.minute == 0 && shown.second == 0 && shown.millisecond == 0;
}

// The first instant in (low, high] whose offset is `offset`, when the offset
// changes once in that range.
std::int64_t firstInstantWithOffset(const Calendar& calendar, std::int64_t low, std::int64_t high,
                                    std::int64_t offset) {
  while (high - low > 1) {
    const std::int64_t middle = low + (high - low) / 2;
    if (calendar.utcOffsetMs(middle) == offset) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return high;
}

}  // namespace

std::optional<std::int64_t> clockHourInstant(const Calendar& calendar, std::int64_t dayOf, int hour) {
  const Calendar::Components date = calendar.components(dayOf);
  const double resolved = calendar.instantOf(date.year, date.month, date.day, hour);
  if (!std::isfinite(resolved) || resolved > 9.2e18 || resolved < -9.2e18) return std::nullopt;
  const std::int64_t instant = static_cast<std::int64_t>(resolved);
  const std::int64_t offset = calendar.utcOffsetMs(instant);

  if (showsClockHour(calendar.components(instant), date, hour)) {
    // A repeated clock time: an earlier instant under another offset may
    // show the same wall time; take the earliest.
    const std::int64_t local = instant + offset;
    std::int64_t earliest = instant;
    for (const std::int64_t back :
         {kClockHourDayMs, kClockHourDayMs / 2, kClockHourDayMs / 8, kClockHourDayMs / 24}) {
      const std::int64_t other = calendar.utcOffsetMs(instant - back);
      if (other == offset) continue;
      const std::int64_t candidate = local - other;
      if (candidate < earliest && calendar.utcOffsetMs(candidate) == other) earliest = candidate;
    }
    return earliest;
  }

  // Skipped: the calendar moved the time forward by the gap. The next
  // existing time is the instant the gap ends, where the new offset begins.
  const std::int64_t low = instant - kClockHourDayMs;
  if (calendar.utcOffsetMs(low) == offset) return instant;
  return firstInstantWithOffset(calendar, low, instant, offset);
}

}  // namespace orlune
