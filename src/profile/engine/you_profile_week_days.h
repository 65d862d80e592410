#pragma once

#include <string>
#include <vector>

#include "model/streams/period_range.h"

namespace orlune {

// A completed calendar week, Monday to Sunday, and the days of its observed
// facts, ascending: what the weekly trend reads of a week, without copies
// of the facts themselves.
struct YouProfileWeekDays {
  PeriodRange range;              // the Monday and the Sunday
  std::vector<std::string> days;  // at least one
  bool operator==(const YouProfileWeekDays&) const = default;
};

}  // namespace orlune
