#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/days/civil_time_eras.h"
#include "database/records/day_event.h"

namespace orlune {

// One day of the Insights period: its recorded time split into credited
// (owned by a stream over the block's span), uncredited and, for days known
// only from a rollup without a consistent split, attribution-unavailable
// time; and how much of it was observed, when known.
struct WorkGlobalDay {
  std::string day;
  std::int64_t totalMs = 0;
  std::int64_t creditedMs = 0;
  std::int64_t uncreditedMs = 0;
  std::int64_t attributionUnavailableMs = 0;
  std::optional<std::int64_t> observedMs;  // present: the day's coverage is known
  std::optional<std::int64_t> coverageWindowMs;
  bool hourDetailUnavailable = false;  // known only from its rollup

  bool operator==(const WorkGlobalDay&) const = default;
};

// What the Insights figures need to tell observed time: the period's day
// events, the instant from which unobserved spans are recorded, the instant
// of the read (ms, truncated toward zero) and the civil-time eras.
struct WorkGlobalCoverageInput {
  std::vector<DayEvent> events;
  std::optional<std::int64_t> observationRecordSince;
  std::int64_t now = 0;
  std::vector<CivilTimeEra> eras;

  bool operator==(const WorkGlobalCoverageInput&) const = default;
};

// Stable sort by day key (plain text order).
void sortWorkGlobalDays(std::vector<WorkGlobalDay>& days);

}  // namespace orlune
