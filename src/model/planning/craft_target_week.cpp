#include "model/planning/craft_target_week.h"

#include <cmath>

#include "database/days/day_key.h"

namespace orlune {

std::optional<CraftTargetWeek> craftTargetWeek(std::int64_t now, const Calendar& calendar) {
  const int weekday = calendar.components(now).weekday;  // 1 = Sunday … 7 = Saturday
  const int daysSinceMonday = (weekday + 5) % 7;
  const double today = calendar.startOfDay(static_cast<double>(now));
  const double nextMonday = calendar.addingDays(today, 7 - daysSinceMonday);
  const double nextSunday = calendar.addingDays(nextMonday, 6);
  if (!std::isfinite(nextMonday) || !std::isfinite(nextSunday)) return std::nullopt;
  return CraftTargetWeek{dayKeyOfDate(nextMonday, calendar), dayKeyOfDate(nextSunday, calendar)};
}

}  // namespace orlune
