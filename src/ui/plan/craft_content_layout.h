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
  // Where the plan-label chart stands: first in the side column while the
  // review shows; without it, beside the week canvas (300 wide) or under
  // the day; nowhere without a chart.
  enum class Chart { none, firstInSideColumn, besideCanvas, underDay };
  Chart chart = Chart::none;
  // Whether the column of the side column or chart stands beside the
  // canvas (else under it).
  bool columnBeside = false;
  double columnWidth = 0;  // the side column's or the chart's width
  bool operator==(const CraftContentLayout&) const = default;
};

// The arrangement at width W: W ≥ 960 is wide; below, W ≥ 620 with the
// review shown puts the day canvas and the side column side by side. The
// side column's width is its ideal width (360, or min(0.48 × W, 360) side
// by side), held between 300 and 420 in production and taken as it is in
// the static gallery; stacked, it takes the full width. Wide, in
// production the side column gives way to the canvas's least width (624)
// down to 300, so from 960 on it always stands beside the canvas.
CraftContentLayout craftContentLayout(double width, bool showsReview, CraftContentRenderingMode mode,
                                      bool hasLabelChart = false);

// The least width of the week canvas.
inline constexpr double kCraftWeekCanvasMinimumWidth = 624;

// Whether the PLAN header's title row and its filter bar fit side by side
// (20 apart) in the room available; else the bar goes below the title. No
// bar always fits.
bool craftControlsFitOnOneLine(double available, double titleRowWidth, double filterBarWidth);

// The cursor the review panel shows: the model's, clamped into the groups,
// 0 without groups.
std::int64_t craftClampedCursor(const CraftContentModel& model);
// At least one group and none pending (an unavailable group counts as
// settled).
bool craftAllChoicesSettled(const CraftContentModel& model);

}  // namespace orlune
