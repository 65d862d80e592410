#pragma once

#include <optional>
#include <vector>

#include "ui/components/geometry.h"

namespace orlune {

// One step of an outline: move, line, cubic curve (two control points and
// an end point) or close.
struct PathStep {
  enum class Kind { move, line, cubic, close };
  Kind kind = Kind::move;
  PointF c1;  // cubic only
  PointF c2;  // cubic only
  PointF to;  // move, line, cubic
  bool operator==(const PathStep&) const = default;
};

// How far a continuous corner of radius r reaches along each edge: its
// curvature rises from zero on the straight edge instead of jumping to
// 1/r at a circular arc's start, so the corner begins earlier than r.
inline constexpr double kContinuousCornerReach = 1.528665;

// The outline of a rectangle with continuous (curvature-continuous)
// corners of radius r, clockwise from the top edge: each corner is three
// cubic curves meeting with matching tangents, symmetric about the
// corner's diagonal, inside the rectangle. A radius too large for the
// rectangle is reduced so that two corners of one edge just meet; radius 0
// gives the plain rectangle; an empty rectangle gives no steps.
std::vector<PathStep> continuousRoundedRect(const RectF& rect, double radius);

// Lines across an outline: the outline above `top`, below `bottom` and
// right of `right` is left out.
struct OutlineCut {
  std::optional<double> top;
  std::optional<double> bottom;
  std::optional<double> right;
  bool operator==(const OutlineCut&) const = default;
};

// The same outline cut to the rows between the cut's lines (and the columns
// left of its upright line): where a line crosses two straight edges, the
// outline runs along it instead of on round the far corners. Every step it
// keeps is the whole outline's own, number for number. A line that does
// not cross the straight edges (or lines that do not leave rows between
// them) cut nothing there.
std::vector<PathStep> continuousRoundedRect(const RectF& rect, double radius, const OutlineCut& cut);

// Corners that stay square: the outline is the rounded one with a square
// of `side` laid into each such corner, in one outline. Where the square's
// inner sides cross the corner's curve the outline steps onto them, so a
// square no larger than the corner's reach leaves the thin sliver between
// curve and edge just beyond it, as the two shapes' union does. `side` is
// at least the radius used and at most half the rectangle's shorter side.
struct SquareCorners {
  bool topRight = false;
  bool bottomRight = false;
  bool bottomLeft = false;
  bool topLeft = false;
  double side = 0;
  bool operator==(const SquareCorners&) const = default;
};
std::vector<PathStep> squaredContinuousRoundedRect(const RectF& rect, double radius,
                                                   const SquareCorners& square);

// The radius actually used for a rectangle (see above).
double continuousCornerRadius(const RectF& rect, double radius);

}  // namespace orlune
