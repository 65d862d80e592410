#pragma once

#include <string>

namespace orlune {

// A span of days: the day keys of its first and its last day, both included.
struct PeriodRange {
  std::string start;
  std::string end;
  bool operator==(const PeriodRange&) const = default;
};

}  // namespace orlune
