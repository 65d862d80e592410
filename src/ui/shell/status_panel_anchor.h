#pragma once

#include <optional>
#include <vector>

#include "ui/components/geometry.h"

namespace orlune {

struct SizeF {
  double width = 0;
  double height = 0;
  bool operator==(const SizeF&) const = default;
};

// One screen as the window system lists it: its whole frame and the part
// left free by panels and docks, in logical pixels, y growing downwards.
struct StatusScreen {
  RectF frame;
  RectF visibleFrame;
  bool operator==(const StatusScreen&) const = default;
};

// The screens with their visible frames narrowed to the usable areas a
// compositor tells of otherwise (its bars' room): each screen by the area
// whose midpoint it holds; screens without one stay as they are.
std::vector<StatusScreen> narrowedToUsableAreas(std::vector<StatusScreen> screens,
                                                const std::vector<RectF>& usableAreas);

// Where the tray panel hangs. `statusItemFrame` stands for the tray item:
// its horizontal position and size are the item's, and it sits just outside
// the visible frame on the edge the tray is on (above the visible frame's top
// edge for a tray at the top, below its bottom edge for one at the bottom).
// `visibleFrame` is the visible frame of the item's screen.
struct StatusPanelAnchor {
  RectF statusItemFrame;
  RectF visibleFrame;
  bool operator==(const StatusPanelAnchor&) const = default;

  // True when the item lies on the visible frame's bottom edge: the panel
  // then stands above it instead of hanging below it.
  bool itemBelowVisibleFrame() const;

  // The item's own frame: the first screen whose frame holds its midpoint.
  static std::optional<StatusPanelAnchor> forItemFrame(const RectF& itemFrame,
                                                       const std::vector<StatusScreen>& screens);
  // A click on the item where the tray tells nothing of its geometry: the
  // pointer stands for the item. The screen is the first one holding the
  // pointer, else `itemScreen`, else `primaryScreen`.
  static std::optional<StatusPanelAnchor> forClick(const PointF& pointer, const SizeF& itemSize,
                                                   const std::vector<StatusScreen>& screens,
                                                   const std::optional<StatusScreen>& itemScreen,
                                                   const std::optional<StatusScreen>& primaryScreen);
  // Without any item geometry: the item is taken to sit at the right end of
  // the first screen's top edge; a 22 × 22 item when its size is unknown.
  static std::optional<StatusPanelAnchor> fallback(const std::vector<StatusScreen>& screens,
                                                   const std::optional<SizeF>& itemSize);
  // Where neither the tray nor the pointer says where the item is (a
  // Wayland session, whose tray gives no geometry and whose pointer the app
  // sees only over its own windows): the item is taken to sit at the right
  // end of the first screen's edge that its panels take more of (the top
  // when neither does), so the panel opens in the tray's corner.
  static std::optional<StatusPanelAnchor> atTrayCorner(const std::vector<StatusScreen>& screens,
                                                       const std::optional<SizeF>& itemSize);

  // Whether the pointer is on or right beside the item: the item frame grown
  // by half its width to the left and right and by 4 pixels above and below.
  // A panel losing focus to a click there stays open: the click itself
  // closes it.
  bool isNearItem(const PointF& pointer) const;
};

}  // namespace orlune
