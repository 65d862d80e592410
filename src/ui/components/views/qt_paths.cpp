#include "ui/components/views/qt_paths.h"

#include <algorithm>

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

QPainterPath squaredContinuousRoundedRectPath(const QRectF& rect, qreal radius, const SquareCorners& square) {
  const RectF r{rect.x(), rect.y(), rect.width(), rect.height()};
  if (2 * square.side <= std::min(rect.width(), rect.height()) &&
      square.side >= continuousCornerRadius(r, radius)) {
    return toPainterPath(squaredContinuousRoundedRect(r, radius, square));
  }
  QPainterPath squares;
  const double side = square.side;
  if (square.topLeft) squares.addRect(QRectF(rect.left(), rect.top(), side, side));
  if (square.topRight) squares.addRect(QRectF(rect.right() - side, rect.top(), side, side));
  if (square.bottomLeft) squares.addRect(QRectF(rect.left(), rect.bottom() - side, side, side));
  if (square.bottomRight) squares.addRect(QRectF(rect.right() - side, rect.bottom() - side, side, side));
  QPainterPath path = continuousRoundedRectPath(rect, radius);
  return squares.isEmpty() ? path : path.united(squares);
}

}  // namespace orlune
