#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
};

}  // namespace orlune
