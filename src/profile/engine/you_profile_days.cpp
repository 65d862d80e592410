#include "profile/engine/you_profile_days.h"

#include <cmath>

#include "base/calendar.h"
#include "database/days/day_key.h"

namespace orlune::you_profile_engine {

std::optional<std::string> addingDays(std::string_view dayKey, int days, const Calendar& calendar) {
  const auto start = dayStartMs(dayKey, calendar);
  if (!start) return std::nullopt;
  const double moved = calendar.addingDays(static_cast<double>(*start), days);
  if (!std::isfinite(moved)) return std::nullopt;
  return dayKeyOfDate(moved, calendar);
}

std::optional<std::string> weekStartDay(std::string_view dayKey, const Calendar& calendar) {
  const auto start = dayStartMs(dayKey, calendar);
  if (!start) return std::nullopt;
  // Calendar weekdays run 1 (Sunday) … 7 (Saturday); Monday is index 0.
  const int mondayIndex = (calendar.components(*start).weekday + 5) % 7;
  return addingDays(dayKey, -mondayIndex, calendar);
}

}  // namespace orlune::you_profile_engine
