#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/things/work_type.h"

namespace orlune {

// One past focus run, the evidence of the learning gate.
struct CraftFocusOutcome {
  std::string day;        // day key of the run
  std::string weekStart;  // day key of the Monday of that week
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t focusedMs = 0;
  bool isFinalized = false;                 // the day has a final past summary
  bool isRetained = false;                  // the day still has its recorded blocks
  std::vector<std::int64_t> meetingStarts;  // meetings recorded that day, ascending

  bool operator==(const CraftFocusOutcome&) const = default;
};

// The measured outcome of one earlier focus hold.
struct CraftPriorHoldOutcome {
  std::int64_t start = 0;
  std::int64_t holdMs = 0;
  std::int64_t sessionMs = 0;

  bool operator==(const CraftPriorHoldOutcome&) const = default;
};

// The focus of one past run, attributed to the weekday and time-of-day bucket
// of its start.
struct CraftEvidenceSample {
  std::string weekStart;
  int weekday = 1;  // 1 = Sunday … 7 = Saturday
  std::string focusBucket;
  std::int64_t focusMs = 0;
  std::map<WorkType, std::int64_t> focusTypeDurations;

  bool operator==(const CraftEvidenceSample&) const = default;
};

}  // namespace orlune
