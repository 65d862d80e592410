#include "database/days/local_day_resolver.h"

#include "database/days/date_conversion.h"
#include "database/days/day_key.h"

namespace orlune {

void LocalDayResolver::recompute(std::int64_t epochMs) {
  label_ = orlune::dayKey(epochMs, calendar_);
  bounds_.reset();
  // The calendar's own day interval: its start, and the start of the next day.
  double start = calendar_.startOfDay(static_cast<double>(epochMs));
  // 36 hours on lies inside the next day for ordinary days, which avoids the
  // slower calendar addition; when that guess does not end this very day (a
  // date lived twice, a very short next day) the addition decides.
  double next = calendar_.startOfDay(start + 36.0 * 3'600'000.0);
  if (!(next > start) || !day_detail::fitsInt64(next) ||
      orlune::dayKey(static_cast<std::int64_t>(next) - 1, calendar_) != label_) {
    next = calendar_.startOfDay(calendar_.addingDays(start, 1));
  }
  auto s = day_detail::placedRoundedMs(start);
  auto e = day_detail::placedRoundedMs(next);
  // The containment test keeps the invariant even where the calendar clamps
  // instants far outside its range.
  if (s && e && *s < *e && *s <= epochMs && epochMs < *e) bounds_ = Bounds{*s, *e};
}

}  // namespace orlune
