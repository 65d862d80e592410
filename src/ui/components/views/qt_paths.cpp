#include "ui/components/views/qt_paths.h"

namespace orlune {

QPainterPath toPainterPath(const std::vector<PathStep>& steps) {
  QPainterPath path;
  // Room for every element at once: a cubic is three, a close at most one.
  int elements = 0;
  for (const PathStep& step : steps) elements += step.kind == PathStep::Kind::cubic ? 3 : 1;
  path.reserve(elements);
  for (const PathStep& step : steps) {
    switch (step.kind) {
      case PathStep::Kind::move:
        path.moveTo(step.to.x, step.to.y);
        break;
      case PathStep::Kind::line:
        path.lineTo(step.to.x, step.to.y);
        break;
      case PathStep::Kind::cubic:
        path.cubicTo(step.c1.x, step.c1.y, step.c2.x, step.c2.y, step.to.x, step.to.y);
        break;
      case PathStep::Kind::close:
        path.closeSubpath();
        break;
    }
  }
  return path;
}

QPainterPath continuousRoundedRectPath(const QRectF& rect, qreal radius) {
  return toPainterPath(continuousRoundedRect({rect.x(), rect.y(), rect.width(), rect.height()}, radius));
}

QPainterPath continuousRoundedRectPath(const QRectF& rect, qreal radius, const OutlineCut& cut) {
  return toPainterPath(continuousRoundedRect({rect.x(), rect.y(), rect.width(), rect.height()}, radius, cut));
}

}  // namespace orlune
