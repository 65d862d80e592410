#include "ui/work/views/work_roster_card_background.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/components/continuous_corners.h"
#include "ui/components/views/qt_paths.h"

namespace orlune {

namespace {

// The part of each corner the picture holds, in pixels: past the reach of
// the continuous corner and a whole number of device pixels at every
// ratio in quarter steps.
constexpr double kCorner = 28;
static_assert(kCorner > kContinuousCornerReach * WorkRosterCardBackground::kRadius + 1);
// The stretch of edge between two corners in the picture, laid side by
// side along a card's edges (copied, never scaled: a scaled copy costs
// several times more).
constexpr double kMiddle = 32;
constexpr double kPictureSide = 2 * kCorner + kMiddle;
// The raster engine hands a fill of more than about 96 device rows to its
// thread pool; waiting for the pool costs more than filling a card's
// middle on this thread, so the middle is filled in bands of fewer.
constexpr double kBandRows = 90;

}  // namespace

void WorkRosterCardBackground::paintShape(QPainter& painter, const QRectF& bounds, const Look& look) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QPainterPath shape = continuousRoundedRectPath(bounds, kRadius);
  painter.fillPath(shape, look.fill);
  if (look.wash) painter.fillPath(shape, *look.wash);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(look.hairline, 1));
  painter.drawPath(continuousRoundedRectPath(bounds.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
  if (look.ring) {
    painter.setPen(QPen(*look.ring, 2));
    painter.drawPath(continuousRoundedRectPath(bounds.adjusted(1, 1, -1, -1), kRadius - 1));
  }
  painter.restore();
}

void WorkRosterCardBackground::prepare(const Look& look, qreal devicePixelRatio) {
  if (!picture_.isNull() && look_ == look && ratio_ == devicePixelRatio) return;
  const int side = static_cast<int>(std::ceil(kPictureSide * devicePixelRatio));
  picture_ = QPixmap(side, side);
  picture_.setDevicePixelRatio(devicePixelRatio);
  picture_.fill(Qt::transparent);
  QPainter painter(&picture_);
  paintShape(painter, QRectF(0, 0, kPictureSide, kPictureSide), look);
  look_ = look;
  ratio_ = devicePixelRatio;
}

void WorkRosterCardBackground::paint(QPainter& painter, const QRect& bounds, const Look& look,
                                     qreal devicePixelRatio) {
  if (bounds.width() < kPictureSide || bounds.height() < kPictureSide) {
    paintShape(painter, QRectF(bounds), look);
    return;
  }
  prepare(look, devicePixelRatio);
  // The pieces meet on whole (device) pixels: no antialiased seams.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const qreal r = devicePixelRatio;
  const double c = kCorner;
  const double x0 = bounds.left();
  const double y0 = bounds.top();
  const double x1 = x0 + bounds.width() - c;  // where the trailing corners start
  const double y1 = y0 + bounds.height() - c;
  const double w = bounds.width() - 2 * c;
  const double h = bounds.height() - 2 * c;
  // The picture's columns and rows, in its own (device) pixels.
  const double far = (kCorner + kMiddle) * r;
  const double cornerPx = c * r;
  const auto piece = [&](double x, double y, double width, double height, double sx, double sy, double sw,
                         double sh) {
    painter.drawPixmap(QRectF(x, y, width, height), picture_, QRectF(sx, sy, sw, sh));
  };
  piece(x0, y0, c, c, 0, 0, cornerPx, cornerPx);
  piece(x1, y0, c, c, far, 0, cornerPx, cornerPx);
  piece(x0, y1, c, c, 0, far, cornerPx, cornerPx);
  piece(x1, y1, c, c, far, far, cornerPx, cornerPx);
  for (double along = 0; along < w; along += kMiddle) {
    const double length = std::min(kMiddle, w - along);
    piece(x0 + c + along, y0, length, c, cornerPx, 0, length * r, cornerPx);
    piece(x0 + c + along, y1, length, c, cornerPx, far, length * r, cornerPx);
  }
  for (double along = 0; along < h; along += kMiddle) {
    const double length = std::min(kMiddle, h - along);
    piece(x0, y0 + c + along, c, length, 0, cornerPx, cornerPx, length * r);
    piece(x1, y0 + c + along, c, length, far, cornerPx, cornerPx, length * r);
  }
  // The middle holds nothing but the fill.
  const double band = std::max(1.0, std::floor(kBandRows / r));
  for (double along = 0; along < h; along += band) {
    const QRectF middle(x0 + c, y0 + c + along, w, std::min(band, h - along));
    painter.fillRect(middle, look.fill);
    if (look.wash) painter.fillRect(middle, *look.wash);
  }
  painter.restore();
}

}  // namespace orlune
