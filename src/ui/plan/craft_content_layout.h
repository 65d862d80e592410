#pragma once

#include <optional>

#include "ui/plan/craft_content_model.h"

namespace orlune {

// How the plan page's body arranges itself in the width it is offered.
struct CraftContentLayout {
  enum class Kind {
    wide,          // the week canvas, then the side column or the chart
    narrowSide,    // the weekday selector; the day canvas beside the side column
    narrowStacked  // the weekday selector; the day canvas above the side column or chart
  };
  Kind kind = Kind::wide;
  bool showsSideColumn = false;
  double sideColumnWidth = 0;  // the side column's width; 0 without one
  bool operator==(const CraftContentLayout&) const = default;
};

// The arrangement at width W: W ≥ 960 is wide; below, W ≥ 620 with the
// review shown puts the day canvas and the side column side by side. The
// side column's width is its ideal width (360, or min(0.48 × W, 360) side
// by side), held between 300 and 420 in production and taken as it is in
// the static gallery; stacked, it takes the full width.
CraftContentLayout craftContentLayout(double width, bool showsReview, CraftContentRenderingMode mode);

// The cursor the review panel shows: the model's, clamped into the groups,
// 0 without groups.
std::int64_t craftClampedCursor(const CraftContentModel& model);
// At least one group and none pending (an unavailable group counts as
// settled).
bool craftAllChoicesSettled(const CraftContentModel& model);

}  // namespace orlune
