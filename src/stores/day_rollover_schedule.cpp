#include "stores/day_rollover_schedule.h"

#include <algorithm>
#include <utility>

#include "database/days/day_key.h"
#include "database/days/next_local_midnight.h"

namespace orlune {

DayRolloverSchedule::DayRolloverSchedule(Dependencies dependencies, std::string day)
    : dependencies_(std::move(dependencies)), day_(std::move(day)) {}

std::optional<std::int64_t> DayRolloverSchedule::check() {
  const std::int64_t now = dependencies_.now();
  const Calendar calendar = dependencies_.calendar();
  std::string today = dayKey(now, calendar);
  if (today != day_) {
    day_ = std::move(today);
    if (dependencies_.moveToDay) dependencies_.moveToDay(day_);
  }
  const auto midnight = nextLocalMidnight(now, calendar);
  if (!midnight) return std::nullopt;
  return std::clamp<std::int64_t>(*midnight - now, 1, kLongestWaitMs);
}

}  // namespace orlune
