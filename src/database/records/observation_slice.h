#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/records/unobserved_cause.h"

namespace orlune {

// One local-day piece of an unobserved or degraded interval, as the capture
// watcher hands it to the day-event writes.
struct ObservationSlice {
  std::string day;         // day key of start
  std::int64_t start = 0;  // inclusive
  std::int64_t end = 0;    // exclusive
  std::optional<UnobservedCause> cause;
  bool operator==(const ObservationSlice&) const = default;

  // [start, end) split at the calendar's local midnights: one contiguous
  // piece per local day it touches, in time order, each on the day key of
  // its own start, without a cause (the caller fills it in). A day of 23 or
  // 25 hours gives a piece of that length. Empty when start is not before
  // end. Pure.
  static std::vector<ObservationSlice> slices(std::int64_t start, std::int64_t end, const Calendar& calendar);
};

}  // namespace orlune
