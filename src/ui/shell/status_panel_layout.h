#pragma once

#include <optional>

#include "ui/shell/status_panel_anchor.h"

namespace orlune {

inline constexpr double kStatusPanelWidth = 390;
inline constexpr double kStatusPanelMinHeight = 340;
inline constexpr double kStatusPanelMaxHeight = 720;

// The panel's height for a size its content prefers: 340 to 720 pixels. A
// report of exactly 0 × 0 (content not laid out yet) changes nothing.
std::optional<double> statusPanelHeightFor(const SizeF& preferred);

// The panel's frame at an anchor: at most 390 wide and 8 pixels inside the
// visible frame's sides, centred on the item; hanging 6 pixels below an item
// at the top (6 pixels above one at the bottom), never past the visible
// frame, leaving 8 pixels free at the far end, at most `preferredHeight`
// tall (down to nothing on a tiny screen).
RectF layoutStatusPanel(const StatusPanelAnchor& anchor, double preferredHeight);

}  // namespace orlune
