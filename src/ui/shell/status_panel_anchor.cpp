#include "ui/shell/status_panel_anchor.h"

#include <algorithm>

namespace orlune {

namespace {

bool statusAnchorContains(const RectF& rect, const PointF& point) {
  return point.x >= rect.x && point.x < rect.right() && point.y >= rect.y && point.y < rect.bottom();
}

// The item frame centred on `centreX`, on the visible frame's edge nearest
// to `referenceY`.
StatusPanelAnchor statusAnchorOnNearestEdge(double centreX, double referenceY, const SizeF& size,
                                            const RectF& visible) {
  const bool bottom = referenceY > visible.y + visible.height / 2;
  const double y = bottom ? visible.bottom() : visible.y - size.height;
  return {{centreX - size.width / 2, y, size.width, size.height}, visible};
}

}  // namespace

bool StatusPanelAnchor::itemBelowVisibleFrame() const {
  return statusItemFrame.y + statusItemFrame.height / 2 > visibleFrame.y + visibleFrame.height / 2;
}

std::optional<StatusPanelAnchor> StatusPanelAnchor::forItemFrame(const RectF& itemFrame,
                                                                 const std::vector<StatusScreen>& screens) {
  const PointF mid{itemFrame.x + itemFrame.width / 2, itemFrame.y + itemFrame.height / 2};
  for (const StatusScreen& screen : screens) {
    if (statusAnchorContains(screen.frame, mid)) {
      return statusAnchorOnNearestEdge(mid.x, mid.y, {itemFrame.width, itemFrame.height},
                                       screen.visibleFrame);
    }
  }
  return std::nullopt;
}

std::optional<StatusPanelAnchor> StatusPanelAnchor::forClick(
    const PointF& pointer, const SizeF& itemSize, const std::vector<StatusScreen>& screens,
    const std::optional<StatusScreen>& itemScreen, const std::optional<StatusScreen>& primaryScreen) {
  std::optional<StatusScreen> screen;
  for (const StatusScreen& candidate : screens) {
    if (statusAnchorContains(candidate.frame, pointer)) {
      screen = candidate;
      break;
    }
  }
  if (!screen) screen = itemScreen ? itemScreen : primaryScreen;
  if (!screen) return std::nullopt;
  return statusAnchorOnNearestEdge(pointer.x, pointer.y, itemSize, screen->visibleFrame);
}

std::optional<StatusPanelAnchor> StatusPanelAnchor::fallback(const std::vector<StatusScreen>& screens,
                                                             const std::optional<SizeF>& itemSize) {
  if (screens.empty()) return std::nullopt;
  const SizeF size = itemSize.value_or(SizeF{22, 22});
  const RectF& visible = screens.front().visibleFrame;
  return StatusPanelAnchor{{visible.right() - size.width, visible.y - size.height, size.width, size.height},
                           visible};
}

std::vector<StatusScreen> narrowedToUsableAreas(std::vector<StatusScreen> screens,
                                                const std::vector<RectF>& usableAreas) {
  for (StatusScreen& screen : screens) {
    for (const RectF& area : usableAreas) {
      const double midX = area.x + area.width / 2;
      const double midY = area.y + area.height / 2;
      const RectF& frame = screen.frame;
      if (midX < frame.x || midX >= frame.right() || midY < frame.y || midY >= frame.bottom()) continue;
      const RectF& visible = screen.visibleFrame;
      const double left = std::max(visible.x, area.x);
      const double top = std::max(visible.y, area.y);
      const double right = std::min(visible.right(), area.right());
      const double bottom = std::min(visible.bottom(), area.bottom());
      if (right > left && bottom > top) screen.visibleFrame = {left, top, right - left, bottom - top};
      break;
    }
  }
  return screens;
}

std::optional<StatusPanelAnchor> StatusPanelAnchor::atTrayCorner(const std::vector<StatusScreen>& screens,
                                                                 const std::optional<SizeF>& itemSize) {
  if (screens.empty()) return std::nullopt;
  const SizeF size = itemSize.value_or(SizeF{22, 22});
  const StatusScreen& screen = screens.front();
  const RectF& visible = screen.visibleFrame;
  const double topTaken = visible.y - screen.frame.y;
  const double bottomTaken = screen.frame.bottom() - visible.bottom();
  const double y = bottomTaken > topTaken ? visible.bottom() : visible.y - size.height;
  return StatusPanelAnchor{{visible.right() - size.width, y, size.width, size.height}, visible};
}

bool StatusPanelAnchor::isNearItem(const PointF& pointer) const {
  const RectF& item = statusItemFrame;
  const RectF near{item.x - item.width / 2, item.y - 4, item.width * 2, item.height + 8};
  return pointer.x >= near.x && pointer.x <= near.right() && pointer.y >= near.y &&
         pointer.y <= near.bottom();
}

}  // namespace orlune
