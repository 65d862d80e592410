#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "things/work_type.h"

namespace orlune {

// The focus runs cut from one day's blocks at one focus revision of the day
// (block_focus_revisions), as the planner's focus history reads them: each
// run's span, summed time, the weekday and local hour of its start in the
// calendar it was cut in, and its work types.
struct CraftFocusDayRuns {
  struct Run {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t ms = 0;
    int weekday = 1;              // of the start, in the calendar
    int hour = 0;                 // local hour of the start
    std::uint32_t firstType = 0;  // index of the run's first work type in types
    std::uint32_t typeCount = 0;
    bool operator==(const Run&) const = default;
  };
  std::int64_t revision = 0;
  std::vector<Run> runs;
  std::vector<std::pair<WorkType, std::int64_t>> types;  // per run, types ascending
  bool operator==(const CraftFocusDayRuns&) const = default;
};

}  // namespace orlune
