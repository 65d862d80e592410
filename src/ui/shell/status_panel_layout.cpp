#include "ui/shell/status_panel_layout.h"

#include <algorithm>

namespace orlune {

std::optional<double> statusPanelHeightFor(const SizeF& preferred) {
  if (preferred.width == 0 && preferred.height == 0) return std::nullopt;
  if (!(preferred.height == preferred.height)) return std::nullopt;  // NaN
  return std::clamp(preferred.height, kStatusPanelMinHeight, kStatusPanelMaxHeight);
}

RectF layoutStatusPanel(const StatusPanelAnchor& anchor, double preferredHeight) {
  const RectF& item = anchor.statusItemFrame;
  const RectF& visible = anchor.visibleFrame;
  const double width = std::min(std::max(visible.width - 16, 0.0), kStatusPanelWidth);
  double top = 0;
  double height = 0;
  if (anchor.itemBelowVisibleFrame()) {
    const double bottom = std::min(item.y - 6, visible.bottom());
    height = std::min(std::max(bottom - (visible.y + 8), 0.0), preferredHeight);
    top = bottom - height;
  } else {
    top = std::max(item.bottom() + 6, visible.y);
    height = std::min(std::max(visible.bottom() - 8 - top, 0.0), preferredHeight);
  }
  const double minX = visible.x + 8;
  const double maxX = visible.right() - 8 - width;
  const double upper = std::max(minX, maxX);
  const double x = std::min(std::max(item.x + item.width / 2 - width / 2, minX), upper);
  return {x, top, width, height};
}

}  // namespace orlune
