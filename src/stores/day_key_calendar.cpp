#include "stores/day_key_calendar.h"

#include "database/days/date_conversion.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"

namespace orlune {

const Calendar& dayKeyCalendar() { return labelCalendar(); }

std::optional<double> dateForDayKey(std::string_view dayKey) {
  const auto parts = parseDayKeyParts(dayKey);
  if (!parts || !parts->placeable()) return std::nullopt;
  // Lenient months and days would turn "2024-02-30" into March 1: a key that
  // names no date has no date.
  if (parts->month < 1 || parts->month > 12 || parts->day < 1 || parts->day > 31) return std::nullopt;
  const double date = dayKeyCalendar().instantOf(parts->year, static_cast<int>(parts->month),
                                                 static_cast<int>(parts->day), 12);
  const auto back = dayKeyCalendar().components(day_detail::containingMs(date));
  if (back.month != parts->month || back.day != parts->day) return std::nullopt;
  return date;
}

std::string dayKeyForDate(double date) { return dayKeyOfDate(date, dayKeyCalendar()); }

std::optional<std::string> dayKeyAddingDays(int days, std::string_view dayKey) {
  const auto date = dateForDayKey(dayKey);
  if (!date) return std::nullopt;
  return dayKeyForDate(dayKeyCalendar().addingDays(*date, days));
}

std::optional<WeekBounds> weekBounds(std::string_view dayKey) {
  const auto date = dateForDayKey(dayKey);
  if (!date) return std::nullopt;
  const int weekday = dayKeyCalendar().components(day_detail::containingMs(*date)).weekday;  // 1 = Sunday
  const double monday = dayKeyCalendar().addingDays(*date, -((weekday + 5) % 7));
  WeekBounds bounds;
  bounds.weekStart = dayKeyForDate(monday);
  bounds.weekEnd = dayKeyForDate(dayKeyCalendar().addingDays(monday, 6));
  return bounds;
}

}  // namespace orlune
