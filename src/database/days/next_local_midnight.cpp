#include "database/days/next_local_midnight.h"

#include "database/days/date_conversion.h"

namespace orlune {

std::optional<std::int64_t> nextLocalMidnight(std::int64_t epochMs, const Calendar& calendar) {
  double nextDay = calendar.addingDays(static_cast<double>(epochMs), 1);
  if (!day_detail::fitsInt64(nextDay)) return std::nullopt;
  auto start = day_detail::placedTruncatedMs(calendar.startOfDay(nextDay));
  if (!start || *start <= epochMs) return std::nullopt;
  return start;
}

}  // namespace orlune
