#include "ui/plan/views/craft_raster_bands.h"

#include <QTransform>
#include <algorithm>
#include <cmath>

namespace orlune {

namespace {

// Blends of fewer spans than this stay on the painting thread.
constexpr int kCraftBandSpans = 80;
// A rounded shape this many device rows high blends at once.
constexpr double kCraftWholeShapeRows = 12;

// Logical y and device rows of the painter, for a scale and a translation.
struct CraftDeviceRows {
  double scale = 1;
  double offset = 0;
  bool usable = false;

  static CraftDeviceRows of(const QPainter& painter) {
    const QTransform device = painter.deviceTransform();
    CraftDeviceRows rows;
    rows.scale = std::abs(device.m22());
    rows.offset = device.dy();
    rows.usable = !device.isRotating() && device.m22() > 0;
    if (rows.scale <= 0) rows.scale = 1;
    return rows;
  }
  // The logical y of the device row edge nearest to `y`.
  double snap(double y) const { return (std::round(y * scale + offset) - offset) / scale; }
};

}  // namespace

void craftFillRectInBands(QPainter& painter, const QRectF& rect, const QBrush& brush, int spansPerRow) {
  const CraftDeviceRows device = CraftDeviceRows::of(painter);
  const int bandRows = std::max(1, kCraftBandSpans / std::max(spansPerRow, 1));
  if (!device.usable || rect.height() * device.scale <= bandRows) {
    painter.fillRect(rect, brush);
    return;
  }
  // Inner band edges lie on whole device rows: the rows either side of one
  // are fully covered, as they are when the rectangle is filled at once.
  double y = rect.top();
  while (y < rect.bottom()) {
    double next = device.snap(y + bandRows / device.scale);
    if (next <= y) next = y + bandRows / device.scale;
    next = std::min(next, rect.bottom());
    painter.fillRect(QRectF(rect.left(), y, rect.width(), next - y), brush);
    y = next;
  }
}

void craftPaintRoundedInBands(QPainter& painter, const QRectF& frame, double radius,
                              const std::optional<QRectF>& clip,
                              const std::function<void(const QRectF&)>& paintShape,
                              const std::function<void(const QRectF&)>& paintMiddle) {
  const CraftDeviceRows device = CraftDeviceRows::of(painter);
  const double pixel = 1 / device.scale;
  if (!device.usable || frame.height() * device.scale <= kCraftWholeShapeRows) {
    paintShape(frame);
    return;
  }
  // The corners' curves end within twice their radius of the top and the
  // bottom: the rows there are painted as the shape clipped to them (or a
  // short copy of it, whose rows there are the same), the rows between as
  // rectangles. A short shape is split at its middle row instead.
  const double reach = 2 * radius + pixel;
  const double middle = device.snap(frame.center().y());
  const double upper = std::min(device.snap(frame.top() + reach), middle);
  const double lower = std::max(device.snap(frame.bottom() - reach), middle);
  const double shortHeight = 2 * reach + 2 * pixel;
  const bool tall = frame.height() > 2 * shortHeight;
  const QRectF head = tall ? QRectF(frame.left(), frame.top(), frame.width(), shortHeight) : frame;
  const QRectF foot =
      tall ? QRectF(frame.left(), frame.bottom() - shortHeight, frame.width(), shortHeight) : frame;
  auto rows = [&](double top, double bottom) {
    QRectF band(frame.left() - 2, top, frame.width() + 4, bottom - top);
    return clip ? band.intersected(*clip) : band;
  };
  // Without a known clip the painter's own is kept and narrowed.
  auto cap = [&](double top, double bottom, const QRectF& shape) {
    if (clip) {
      painter.setClipRect(rows(top, bottom), Qt::ReplaceClip);
      paintShape(shape);
      return;
    }
    painter.save();
    painter.setClipRect(rows(top, bottom), Qt::IntersectClip);
    paintShape(shape);
    painter.restore();
  };
  cap(frame.top() - pixel, upper, head);
  cap(lower, frame.bottom() + pixel, foot);
  if (clip) painter.setClipRect(*clip, Qt::ReplaceClip);
  if (lower > upper) paintMiddle(QRectF(frame.left(), upper, frame.width(), lower - upper));
}

}  // namespace orlune
