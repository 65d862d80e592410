#include "database/days/date_conversion.h"
#include "database/days/day_key.h"
#include "model/planning/craft_queries.h"

namespace orlune {

std::optional<double> CraftQueries::dateForDay(std::string_view dayKey, const Calendar& calendar) {
  const auto parts = parseDayKeyParts(dayKey);
  if (!parts || !parts->placeable()) return std::nullopt;
  const double start =
      calendar.instantOf(parts->year, static_cast<int>(parts->month), static_cast<int>(parts->day));
  if (!day_detail::fitsInt64(start)) return std::nullopt;
  return start;
}

std::optional<std::string> CraftQueries::weekStartOfDay(std::string_view dayKey) {
  const auto parts = parseDayKeyParts(dayKey);
  if (!parts || !parts->placeable()) return std::nullopt;
  const Calendar utc = Calendar::utc();
  const double noon =
      utc.instantOf(parts->year, static_cast<int>(parts->month), static_cast<int>(parts->day), 12);
  if (!day_detail::fitsInt64(noon)) return std::nullopt;
  const int weekday = utc.components(day_detail::containingMs(noon)).weekday;  // 1 = Sunday
  const double monday = utc.addingDays(noon, -((weekday + 5) % 7));
  if (!day_detail::fitsInt64(monday)) return std::nullopt;
  return dayKeyOfDate(monday, utc);
}

}  // namespace orlune
