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
  double top = 0;     // the first device row it reaches
  double bottom = 0;  // past the last one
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
    piece.top = first;
    piece.bottom = std::max(last, first + 1);
  };
  for (int i = 0; i < outline.elementCount(); ++i) {
    const QPainterPath::Element element = outline.elementAt(i);
    if (element.isMoveTo()) {
      finish(i);
      pieces.push_back({i, i, 0, 0, 0});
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
  // The groups first, then each fill made at once in room for all of its
  // elements.
  std::vector<std::vector<const CraftDashPiece*>> groups;
  int spans = 0;
  auto add = [&](const CraftDashPiece& piece) {
    const int pieceSpans = piece.rows * kSpansPerRow;
    if (groups.empty() || (spans > 0 && spans + pieceSpans > kCraftBandSpans)) {
      groups.emplace_back();
      spans = 0;
    }
    groups.back().push_back(&piece);
    spans += pieceSpans;
  };
  if (pieces.size() > 1) add(pieces.back());
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) add(pieces[i]);
  if (pieces.size() == 1) add(pieces.front());
  std::vector<QPainterPath> fills;
  fills.reserve(groups.size());
  for (const auto& group : groups) {
    int elements = 0;
    for (const CraftDashPiece* piece : group) elements += piece->end - piece->first;
    QPainterPath fill;
    fill.setFillRule(Qt::WindingFill);
    fill.reserve(elements);
    for (const CraftDashPiece* piece : group) craftAppendPiece(fill, outline, *piece);
    if (!fill.isEmpty()) fills.push_back(std::move(fill));
  }
  return fills;
}

// The dashes of a narrow shape's stroke outline made at device scale, in
// bands of whole device rows: each fill holds every dash that reaches its
// band, to be clipped to it. A pixel's coverage comes from the dashes that
// reach it alone, so the rows of a band are painted as the whole outline
// would paint them, shared pixels of facing sides and all.
void craftNarrowDashFills(CraftDashedOutline& dashes, const CraftDeviceRows& device) {
  dashes.fills.clear();
  dashes.bands.clear();
  CraftDeviceRows deviceRows = device;
  deviceRows.scale = 1;
  const std::vector<CraftDashPiece> pieces = craftDashPieces(dashes.outline, deviceRows);
  if (pieces.empty()) return;
  // A row of a tall narrow shape holds the dashes of both sides, at most
  // four spans each. (A short wide one is a band or two, one fill as the
  // whole stroke is.)
  constexpr int kSpansPerRow = 8;
  const double bandRows = std::max(1, kCraftBandSpans / kSpansPerRow);
  double first = pieces.front().top;
  double end = pieces.front().bottom;
  for (const CraftDashPiece& piece : pieces) {
    first = std::min(first, piece.top);
    end = std::max(end, piece.bottom);
  }
  const QRectF bounds = dashes.outline.controlPointRect();
  for (double top = first; top < end; top += bandRows) {
    const double bottom = std::min(top + bandRows, end);
    QPainterPath fill;
    fill.setFillRule(Qt::WindingFill);
    for (const CraftDashPiece& piece : pieces) {
      if (piece.bottom > top && piece.top < bottom) craftAppendPiece(fill, dashes.outline, piece);
    }
    if (fill.isEmpty()) continue;
    dashes.fills.push_back(fill);
    // In the outline's coordinates: device rows less the row offset.
    dashes.bands.emplace_back(bounds.left() - 2, top - device.offset, bounds.width() + 4, bottom - top);
  }
}

void craftMakeDashFills(CraftDashedOutline& dashes, const CraftDeviceRows& device, bool narrow) {
  if (narrow) {
    craftNarrowDashFills(dashes, device);
    return;
  }
  dashes.fills = craftDashFills(dashes.outline, device);
  dashes.bands.clear();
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
  // one fill of both blends as a whole stroke does: the dashes are filled
  // by bands of rows instead. Its outline is made as the painter makes it
  // only at a scale of one, where the stroker is given the very numbers
  // the painter's own is; at another scale the close sides' joins may come
  // out otherwise, and the painter strokes the shape itself.
  const QRectF bounds = path.controlPointRect();
  const double apart = 2 * pen.widthF() + 4 / device.scale;
  const bool narrow = bounds.width() < apart || bounds.height() < apart;
  if (!device.usable || thin || (narrow && device.scale != 1) || pen.isCosmetic() ||
      pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen || painter.transform().isRotating()) {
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
              device.offset, {},  {}};
    craftMakeDashFills(dashes, device, narrow);
  } else if (dashes.offset != device.offset) {
    dashes.offset = device.offset;
    craftMakeDashFills(dashes, device, narrow);
  }
  painter.save();
  painter.scale(1 / scale, 1 / scale);
  const QBrush brush = pen.brush();
  for (std::size_t i = 0; i < dashes.fills.size(); ++i) {
    if (i >= dashes.bands.size()) {
      painter.fillPath(dashes.fills[i], brush);
      continue;
    }
    painter.save();
    painter.setClipRect(dashes.bands[i], Qt::IntersectClip);
    painter.fillPath(dashes.fills[i], brush);
    painter.restore();
  }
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
