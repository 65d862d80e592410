#include "capture/engine/observation_day_slices.h"

#include <algorithm>

#include "database/days/day_key.h"
#include "database/days/next_local_midnight.h"

namespace orlune {

std::vector<ObservationSlice> observationDaySlices(std::int64_t start, std::int64_t end,
                                                   const Calendar& calendar,
                                                   std::optional<UnobservedCause> cause) {
  std::vector<ObservationSlice> slices;
  std::int64_t t = start;
  while (true) {
    const std::int64_t next = nextLocalMidnight(t, calendar).value_or(end);
    const std::int64_t pieceEnd = std::min(next, end);
    if (t >= pieceEnd) break;
    slices.push_back(ObservationSlice{dayKey(t, calendar), t, pieceEnd, cause});
    if (next >= end) break;
    t = pieceEnd;
  }
  return slices;
}

}  // namespace orlune
