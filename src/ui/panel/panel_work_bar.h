#pragma once

#include <vector>

#include "ui/panel/today_panel_presentation.h"
#include "ui/theme/color_appearance.h"
#include "ui/theme/theme_color.h"

namespace orlune {

// One piece of the work bar, from the bar's leading edge.
struct PanelWorkBarPiece {
  double x = 0;
  double width = 0;
  TodayPanelMark mark;
  bool operator==(const PanelWorkBarPiece&) const = default;
};

inline constexpr double kPanelWorkBarGap = 2;
inline constexpr double kPanelWorkBarHeight = 8;

// The pieces of a bar `width` wide: 2-point gaps between them, each exactly
// its fraction of what the gaps leave (never rescaled, never widened; a
// bar narrower than its gaps gives pieces of no width).
std::vector<PanelWorkBarPiece> panelWorkBarPieces(const std::vector<TodayPanelSegment>& segments,
                                                  double width);

// The colour of a mark, in the bar, as a row's dot and as a tinted title.
ColorRef panelMarkColor(const TodayPanelMark& mark, bool increasedContrast);
// The item's hollow ring: "fg" at 55 %, 80 % under increased contrast.
ColorRef panelItemRingColor(bool increasedContrast);

}  // namespace orlune
