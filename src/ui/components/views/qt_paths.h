#pragma once

#include <QPainterPath>
#include <QRectF>
#include <vector>

#include "ui/components/continuous_corners.h"

namespace orlune {

QPainterPath toPainterPath(const std::vector<PathStep>& steps);
// A rectangle with continuous corners, as a painter path.
QPainterPath continuousRoundedRectPath(const QRectF& rect, qreal radius);
// The same cut to the rows between the cut's lines.
QPainterPath continuousRoundedRectPath(const QRectF& rect, qreal radius, const OutlineCut& cut);
// The same with square corners; squares too large for the rectangle are
// laid over the rounded outline as shapes.
QPainterPath squaredContinuousRoundedRectPath(const QRectF& rect, qreal radius, const SquareCorners& square);

}  // namespace orlune
