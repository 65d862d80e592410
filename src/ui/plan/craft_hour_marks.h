#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/plan/craft_week_timeline.h"

namespace orlune {

// One whole hour of a timed region: its label on the time rail and its
// hairline across the grid.
struct CraftHourMark {
  static constexpr double kLabelInset = 12;    // labels stay this far inside the rail
  static constexpr double kLabelCentreX = 18;  // from the rail's left edge
  static constexpr double kLineThickness = 0.5;

  std::int64_t minute = 0;
  std::string label;  // "9 AM"
  double lineY = 0;   // the hairline's top edge
  double labelCentreY = 0;

  bool operator==(const CraftHourMark&) const = default;
};

// Every whole hour from the first at or after the timeline's start up to
// and including its end, placed in a region of the given height by the
// fraction the day tracks use.
std::vector<CraftHourMark> craftHourMarks(const CraftWeekTimeline& timeline, double height);
// The same, only the marks whose hairline lies between `top` and `bottom`
// (what a paint of that strip needs, however long the timeline).
std::vector<CraftHourMark> craftHourMarks(const CraftWeekTimeline& timeline, double height, double top,
                                          double bottom);

}  // namespace orlune
