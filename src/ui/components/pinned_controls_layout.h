#pragma once

#include <algorithm>

namespace orlune {

// The frame shared by the main window's pages: a row of page controls pinned
// at the top above the page's content. The row is never shorter than
// `kMinControlsHeight` and holds its controls at its bottom edge, so every
// page whose controls fit that height starts its content at the same place.
// Sizes in pixels.
struct PinnedControlsLayout {
  static constexpr double kMinControlsHeight = 77;
  static constexpr double kControlsTop = 32;
  static constexpr double kControlsBottom = 14;
  static constexpr double kSideMargin = 20;
  static constexpr double kContentBottom = 16;

  // The height of the pinned row for controls of this height.
  static constexpr double rowHeight(double controlsHeight) {
    return std::max(controlsHeight, kMinControlsHeight) + kControlsTop + kControlsBottom;
  }
  // Where the controls' top edge sits inside the row.
  static constexpr double controlsTop(double controlsHeight) {
    return kControlsTop + std::max(kMinControlsHeight - controlsHeight, 0.0);
  }
};

}  // namespace orlune
