#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "profile/claims/you_profile_day_ms.h"

namespace orlune {

// The material of the plans chapter: the user's goals, which stream each
// planned block was meant for and which took its time instead, its plan
// label, recorded time per stream and day, and the names involved.
struct YouProfilePlansSource {
  struct Goal {
    double hours = 0;      // greater than 0
    std::string setOnDay;  // day key the goal was set on
    bool operator==(const Goal&) const = default;
  };
  struct BlockStreams {
    std::optional<std::int64_t> intended;
    std::optional<std::int64_t> largestElsewhere;
    std::optional<std::int64_t> planLabel;
    bool operator==(const BlockStreams&) const = default;
  };

  std::optional<Goal> focusGoal;
  std::optional<Goal> meetingCap;
  std::map<std::string, std::map<int, BlockStreams>> blockStreams;  // day key → block index
  std::map<std::int64_t, YouProfileDayMs> streamDayMs;              // stream → day → ms
  std::map<std::int64_t, std::string> streamNames;
  std::map<std::int64_t, std::string> planLabelNames;
  bool scheduleSetByPerson = false;
  bool operator==(const YouProfilePlansSource&) const = default;
};

}  // namespace orlune
