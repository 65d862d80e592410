#include "ui/history/chronology/history_detail_overlay_geometry.h"

#include <algorithm>
#include <cmath>

namespace orlune {

RectF historyDetailDestinationFrame(double width, double height) {
  using namespace history_detail_overlay;
  const double w = std::max(width - 2 * kEdgeMargin, kMinimumWidth);
  const double h = std::max(height - 2 * kEdgeMargin, kMinimumHeight);
  return {(width - w) / 2, (height - h) / 2, w, h};
}

HistoryDetailMorph historyDetailMorph(const RectF& source, const RectF& destination, double progress) {
  const double t = std::clamp(progress, 0.0, 1.0);
  const auto mix = [t](double from, double to) { return from + t * (to - from); };
  HistoryDetailMorph morph;
  morph.frame = {mix(source.x, destination.x), mix(source.y, destination.y),
                 mix(source.width, destination.width), mix(source.height, destination.height)};
  morph.scaleX = destination.width > 0 ? morph.frame.width / destination.width : 1;
  morph.scaleY = destination.height > 0 ? morph.frame.height / destination.height : 1;
  return morph;
}

double historyDetailPictureOpacity(double progress, bool closing, bool fading) {
  const double t = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
  return closing || fading ? t : 1.0;
}

}  // namespace orlune
