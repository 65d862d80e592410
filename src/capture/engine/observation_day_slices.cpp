#include "capture/engine/observation_day_slices.h"

namespace orlune {

std::vector<ObservationSlice> observationDaySlices(std::int64_t start, std::int64_t end,
                                                   const Calendar& calendar,
                                                   std::optional<UnobservedCause> cause) {
  auto slices = ObservationSlice::slices(start, end, calendar);
  for (auto& slice : slices) slice.cause = cause;
  return slices;
}

}  // namespace orlune
