#pragma once

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

#include "ui/components/continuous_corners.h"

namespace orlune {

// Qt's raster engine hands every blend of more than about a hundred spans
// to its thread pool and waits for it; a tall antialiased tile or a wash
// down a whole column does that several times, and on a busy machine each
// hand-off waits for a pool thread to be scheduled. The helpers here paint
// such shapes in bands of whole device rows, each small enough to blend on
// the painting thread, and give the pixels the whole shape would.

// Fills `rect` band by band; an antialiased row holds at most
// `spansPerRow` spans.
void craftFillRectInBands(QPainter& painter, const QRectF& rect, const QBrush& brush, int spansPerRow = 3);

// A shape with rounded corners of `radius` over `frame` whose straight
// middle is a set of rectangles: `paintShape(frame, cut)` paints the shape
// over a frame, `paintMiddle(rows)` its rows between the corners. The
// corners are painted as a short copy of the shape clipped to their rows
// (and to `clip`, the rectangle the painter is clipped to, if it is); the
// middle in bands. The painter's clip is `clip` again afterwards.
//
// The cut handed to `paintShape` lies outside the rows it paints, far
// enough that the shape's outline cut there (continuousRoundedRect with
// the cut) fills, or strokes with a pen up to a point wide, the very
// pixels of those rows that the whole outline does: the raster engine then
// has only the rows it keeps to scan. An empty cut asks for the whole shape.
void craftPaintRoundedInBands(QPainter& painter, const QRectF& frame, double radius,
                              const std::optional<QRectF>& clip,
                              const std::function<void(const QRectF&, const OutlineCut&)>& paintShape,
                              const std::function<void(const QRectF&)>& paintMiddle);

// Strokes `path` with a dashed `pen` as the painter would, its dashes
// filled a few at a time: each fill holds whole dashes (never one cut
// across two fills) and few enough spans to blend on the painting thread.
// The last dash and the first, which meet where a closed path starts, are
// filled together.
void craftStrokeDashedInGroups(QPainter& painter, const QPainterPath& path, const QPen& pen);

// The dashes' outline of a path's stroke at a device scale, kept for the
// next stroke of the same path with a pen of the same shape (its colour
// aside) at that scale, with the dashes gathered into the fills that paint
// them at a device row offset. In a narrow shape, whose facing sides'
// dashes share pixels, each fill holds every dash that reaches a band of
// device rows and is clipped to that band (`bands`, one per fill).
struct CraftDashedOutline {
  QPainterPath path;
  QPen pen;
  double scale = 0;
  QPainterPath outline;
  double offset = 0;
  std::vector<QPainterPath> fills;
  std::vector<QRectF> bands;
};
// The same, the outline kept in `kept` between strokes.
void craftStrokeDashedInGroups(QPainter& painter, const QPainterPath& path, const QPen& pen,
                               CraftDashedOutline& kept);

}  // namespace orlune
