#include "database/records/observation_slice.h"

#include <algorithm>

#include "database/days/day_key.h"
#include "database/days/next_local_midnight.h"

namespace orlune {

std::vector<ObservationSlice> ObservationSlice::slices(std::int64_t start, std::int64_t end,
                                                       const Calendar& calendar) {
  std::vector<ObservationSlice> pieces;
  std::int64_t cursor = start;
  while (cursor < end) {
    const std::int64_t boundary = nextLocalMidnight(cursor, calendar).value_or(end);
    const std::int64_t pieceEnd = std::min(boundary, end);
    if (cursor >= pieceEnd) break;
    pieces.push_back(ObservationSlice{dayKey(cursor, calendar), cursor, pieceEnd, std::nullopt});
    if (boundary >= end) break;
    cursor = pieceEnd;
  }
  return pieces;
}

}  // namespace orlune
