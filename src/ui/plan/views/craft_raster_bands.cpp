#include "ui/plan/views/craft_raster_bands.h"

#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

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

// A dash of a stroke: its elements in the stroke's outline and the device
// rows it reaches.
struct CraftDashPiece {
  int first = 0;
  int end = 0;
  int rows = 0;
};

std::vector<CraftDashPiece> craftDashPieces(const QPainterPath& outline, const CraftDeviceRows& device) {
  std::vector<CraftDashPiece> pieces;
  double top = 0;
  double bottom = 0;
  auto finish = [&](int end) {
    if (pieces.empty()) return;
    CraftDashPiece& piece = pieces.back();
    piece.end = end;
    const double first = std::floor(top * device.scale + device.offset);
    const double last = std::ceil(bottom * device.scale + device.offset);
    piece.rows = static_cast<int>(std::max(1.0, last - first));
  };
  for (int i = 0; i < outline.elementCount(); ++i) {
    const QPainterPath::Element element = outline.elementAt(i);
    if (element.isMoveTo()) {
      finish(i);
      pieces.push_back({i, i, 0});
      top = bottom = element.y;
      continue;
    }
    top = std::min(top, element.y);
    bottom = std::max(bottom, element.y);
  }
  finish(outline.elementCount());
  return pieces;
}

void craftAppendPiece(QPainterPath& group, const QPainterPath& outline, const CraftDashPiece& piece) {
  for (int i = piece.first; i < piece.end; ++i) {
    const QPainterPath::Element element = outline.elementAt(i);
    switch (element.type) {
      case QPainterPath::MoveToElement:
        group.moveTo(element.x, element.y);
        break;
      case QPainterPath::LineToElement:
        group.lineTo(element.x, element.y);
        break;
      case QPainterPath::CurveToElement:
        if (i + 2 < piece.end) {
          const QPainterPath::Element c2 = outline.elementAt(i + 1);
          const QPainterPath::Element to = outline.elementAt(i + 2);
          group.cubicTo(element.x, element.y, c2.x, c2.y, to.x, to.y);
          i += 2;
        }
        break;
      case QPainterPath::CurveToDataElement:
        break;
    }
  }
}

// Whether two paths have the very same elements, number for number.
bool craftSamePath(const QPainterPath& a, const QPainterPath& b) {
  if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule()) return false;
  for (int i = 0; i < a.elementCount(); ++i) {
    const QPainterPath::Element x = a.elementAt(i);
    const QPainterPath::Element y = b.elementAt(i);
    if (x.type != y.type || x.x != y.x || x.y != y.y) return false;
  }
  return true;
}

// Whether two pens stroke the same outline, whatever their colours.
bool craftSameShapeOfPen(const QPen& a, QPen b) {
  b.setBrush(a.brush());
  return a == b;
}

// The dashes of a stroke's outline made at device scale, gathered into
// fills: each holds whole dashes and few enough spans to blend on the
// painting thread, the last dash first, beside the first one it may touch.
std::vector<QPainterPath> craftDashFills(const QPainterPath& outline, const CraftDeviceRows& device) {
  CraftDeviceRows deviceRows = device;
  deviceRows.scale = 1;
  const std::vector<CraftDashPiece> pieces = craftDashPieces(outline, deviceRows);
  // An antialiased row of a dash holds at most four spans.
  constexpr int kSpansPerRow = 4;
  std::vector<QPainterPath> fills;
  QPainterPath group;
  group.setFillRule(Qt::WindingFill);
  int spans = 0;
  auto flush = [&] {
    if (group.isEmpty()) return;
    fills.push_back(group);
    group = QPainterPath();
    group.setFillRule(Qt::WindingFill);
    spans = 0;
  };
  auto add = [&](const CraftDashPiece& piece) {
    const int pieceSpans = piece.rows * kSpansPerRow;
    if (spans > 0 && spans + pieceSpans > kCraftBandSpans) flush();
    craftAppendPiece(group, outline, piece);
    spans += pieceSpans;
  };
  if (pieces.size() > 1) add(pieces.back());
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) add(pieces[i]);
  if (pieces.size() == 1) add(pieces.front());
  flush();
  return fills;
}

void craftStrokeDashed(QPainter& painter, const QPainterPath& path, const QPen& pen,
                       CraftDashedOutline* kept);

}  // namespace

void craftStrokeDashedInGroups(QPainter& painter, const QPainterPath& path, const QPen& pen) {
  craftStrokeDashed(painter, path, pen, nullptr);
}

void craftStrokeDashedInGroups(QPainter& painter, const QPainterPath& path, const QPen& pen,
                               CraftDashedOutline& kept) {
  craftStrokeDashed(painter, path, pen, &kept);
}

namespace {

void craftStrokeDashed(QPainter& painter, const QPainterPath& path, const QPen& pen,
                       CraftDashedOutline* kept) {
  const CraftDeviceRows device = CraftDeviceRows::of(painter);
  // A pen of at most a device pixel is drawn by the raster engine's own
  // thin-line stroker, which blends no large span lists.
  const bool thin = pen.widthF() * device.scale <= 1;
  // In a narrow shape the dashes of facing sides share pixels, which only
  // one fill of both blends as a whole stroke does.
  const QRectF bounds = path.controlPointRect();
  const double apart = 2 * pen.widthF() + 4 / device.scale;
  const bool narrow = bounds.width() < apart || bounds.height() < apart;
  if (!device.usable || thin || narrow || pen.isCosmetic() || pen.style() == Qt::SolidLine ||
      pen.style() == Qt::NoPen || painter.transform().isRotating()) {
    painter.strokePath(path, pen);
    return;
  }
  // The dashes as the painter's stroker makes them. It measures and
  // flattens curves in device pixels, so they are made at device scale and
  // filled through a painter scaled back.
  const double scale = device.scale;
  CraftDashedOutline made;
  CraftDashedOutline& dashes = kept != nullptr ? *kept : made;
  if (kept == nullptr || kept->scale != scale || !craftSameShapeOfPen(kept->pen, pen) ||
      !craftSamePath(kept->path, path)) {
    QPen devicePen(pen);
    devicePen.setWidthF(pen.widthF() * scale);
    const QPainterPathStroker stroker(devicePen);
    dashes = {path,          pen, scale, stroker.createStroke(QTransform::fromScale(scale, scale).map(path)),
              device.offset, {}};
    dashes.fills = craftDashFills(dashes.outline, device);
  } else if (dashes.offset != device.offset) {
    dashes.offset = device.offset;
    dashes.fills = craftDashFills(dashes.outline, device);
  }
  painter.save();
  painter.scale(1 / scale, 1 / scale);
  const QBrush brush = pen.brush();
  for (const QPainterPath& fill : dashes.fills) painter.fillPath(fill, brush);
  painter.restore();
}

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
                              const std::function<void(const QRectF&, const OutlineCut&)>& paintShape,
                              const std::function<void(const QRectF&)>& paintMiddle) {
  const CraftDeviceRows device = CraftDeviceRows::of(painter);
  const double pixel = 1 / device.scale;
  if (!device.usable || frame.height() * device.scale <= kCraftWholeShapeRows) {
    paintShape(frame, {});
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
  // The cut lies this far outside a cap's rows: a pen's miter of up to a
  // point and its antialiased pixel stay clear of them.
  const double margin = 2 + 2 * pixel;
  auto cap = [&](double top, double bottom, const QRectF& shape, const OutlineCut& cut) {
    if (clip) {
      painter.setClipRect(rows(top, bottom), Qt::ReplaceClip);
      paintShape(shape, cut);
      return;
    }
    painter.save();
    painter.setClipRect(rows(top, bottom), Qt::IntersectClip);
    paintShape(shape, cut);
    painter.restore();
  };
  cap(frame.top() - pixel, upper, head, {std::nullopt, upper + margin});
  cap(lower, frame.bottom() + pixel, foot, {lower - margin, std::nullopt});
  if (clip) painter.setClipRect(*clip, Qt::ReplaceClip);
  if (lower > upper) paintMiddle(QRectF(frame.left(), upper, frame.width(), lower - upper));
}

}  // namespace orlune
