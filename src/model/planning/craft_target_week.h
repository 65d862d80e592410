#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/calendar.h"

namespace orlune {

// The week the planner works on, as day keys (Monday and Sunday).
struct CraftTargetWeek {
  std::string start;
  std::string end;
  bool operator==(const CraftTargetWeek&) const = default;
};

// The Monday-to-Sunday week after the week that holds the local date of
// `now`; nothing when the calendar cannot compute it.
std::optional<CraftTargetWeek> craftTargetWeek(std::int64_t now, const Calendar& calendar);

}  // namespace orlune
