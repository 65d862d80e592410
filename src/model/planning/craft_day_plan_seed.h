#pragma once

#include <cstdint>
#include <string>

#include "model/planning/craft_interval.h"

namespace orlune {

// The figures of one day of a finished plan.
struct CraftDayPlanSeed {
  std::string day;
  std::string weekStart;
  CraftInterval envelope;
  std::int64_t scheduledUsableMs = 0;
  std::int64_t acceptedUsableMs = 0;
  std::int64_t thresholdMs = 0;
  std::int64_t evidenceRevision = 0;

  bool operator==(const CraftDayPlanSeed&) const = default;
};

}  // namespace orlune
