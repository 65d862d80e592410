#pragma once

#include <QPainterPath>
#include <QRectF>
#include <vector>

#include "ui/components/continuous_corners.h"

namespace orlune {

QPainterPath toPainterPath(const std::vector<PathStep>& steps);
// A rectangle with continuous corners, as a painter path.
QPainterPath continuousRoundedRectPath(const QRectF& rect, qreal radius);

}  // namespace orlune
