#pragma once

#include <string>

#include "model/planning/craft_interval.h"

namespace orlune {

// The working window of one day of the week being planned.
struct CraftDayEnvelope {
  std::string day;  // day key
  CraftInterval interval;

  bool operator==(const CraftDayEnvelope&) const = default;
};

}  // namespace orlune
