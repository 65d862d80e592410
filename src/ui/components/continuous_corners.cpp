#include "ui/components/continuous_corners.h"

#include <algorithm>
#include <cmath>

namespace orlune {

namespace {

// One corner in units of the radius, as offsets from the corner point:
// x back along the edge the outline leaves, y along the edge it joins.
// Three cubic curves: a transition from the straight edge into a circular
// arc of radius 1 (the circle touching both edges), that arc's middle
// part around the diagonal, and the mirrored transition out of it. Each
// transition starts with zero curvature (its first three points lie on the
// edge), meets the arc on its tangent (its last control point lies on the
// tangent at the arc's end) and with the arc's curvature, so curvature
// never jumps along the outline.
struct ContinuousCornerShape {
  PointF c1, c2, p1;  // transition into the arc, from (reach, 0)
  PointF c3, c4, p2;  // the arc's middle
  PointF c5, c6;      // transition out, to (0, reach)
};

ContinuousCornerShape makeContinuousCornerShape() {
  constexpr double pi = 3.14159265358979323846;
  // The middle arc spans 36° around the diagonal.
  constexpr double span = 36.0 * pi / 180.0;
  // Angle of the arc's end near the first edge, seen from the circle's
  // centre (1, 1); the edge's touching point lies at 3π/2.
  const double end = 1.25 * pi + span / 2;
  const PointF arcEnd{1 + std::cos(end), 1 + std::sin(end)};
  // The tangent there, pointing towards the first edge.
  const PointF tangent{-std::sin(end), std::cos(end)};
  // Where that tangent meets the edge, and how far the arc's end lies from
  // it.
  const double along = arcEnd.y / -tangent.y;
  const PointF meet{arcEnd.x + tangent.x * along, 0};
  // Curvature 1 at the arc's end: (2/3)·|c2 − c1|·sinφ / |p1 − c2|² = 1.
  const double sinPhi = -tangent.y;
  const double handle = 1.5 * along * along / sinPhi;
  ContinuousCornerShape s;
  s.c1 = {meet.x + handle, 0};
  s.c2 = meet;
  s.p1 = arcEnd;
  // The middle arc as one cubic: handles of 4/3·tan(span/4) along the
  // tangents.
  const double k = 4.0 / 3.0 * std::tan(span / 4);
  s.c3 = {arcEnd.x - tangent.x * k, arcEnd.y - tangent.y * k};
  s.p2 = {arcEnd.y, arcEnd.x};
  s.c4 = {s.c3.y, s.c3.x};
  s.c5 = {0, s.c2.x};
  s.c6 = {0, s.c1.x};
  return s;
}

const ContinuousCornerShape& continuousCornerShape() {
  static const ContinuousCornerShape shape = makeContinuousCornerShape();
  return shape;
}

}  // namespace

double continuousCornerRadius(const RectF& rect, double radius) {
  if (rect.isEmpty() || !(radius > 0)) return 0;
  const double limit = std::min(rect.width, rect.height) / 2 / kContinuousCornerReach;
  return std::min(radius, limit);
}

std::vector<PathStep> continuousRoundedRect(const RectF& rect, double radius) {
  return continuousRoundedRect(rect, radius, OutlineCut{});
}

std::vector<PathStep> continuousRoundedRect(const RectF& rect, double radius, const OutlineCut& cut) {
  std::vector<PathStep> steps;
  if (rect.isEmpty()) return steps;
  const double r = continuousCornerRadius(rect, radius);
  using K = PathStep::Kind;
  if (r <= 0) {
    steps.push_back({K::move, {}, {}, {rect.x, rect.y}});
    steps.push_back({K::line, {}, {}, {rect.right(), rect.y}});
    steps.push_back({K::line, {}, {}, {rect.right(), rect.bottom()}});
    steps.push_back({K::line, {}, {}, {rect.x, rect.bottom()}});
    steps.push_back({K::close, {}, {}, {}});
    return steps;
  }
  // Four corners of four steps, the move, the cuts' lines and the close.
  steps.reserve(24);
  const double reach = kContinuousCornerReach * r;
  // A line cuts where it crosses the straight sides, between the corners.
  auto crossesSides = [&](const std::optional<double>& y) {
    return y && *y >= rect.y + reach && *y <= rect.bottom() - reach;
  };
  bool cutTop = crossesSides(cut.top);
  bool cutBottom = crossesSides(cut.bottom);
  const double top = cutTop ? *cut.top : rect.y;
  const double bottom = cutBottom ? *cut.bottom : rect.bottom();
  // And where it crosses the straight top and bottom edges.
  const bool cutRight = cut.right && *cut.right >= rect.x + reach && *cut.right <= rect.right() - reach;
  const double rightSide = cutRight ? *cut.right : rect.right();
  if (cutTop && cutBottom && !(top < bottom)) cutTop = cutBottom = false;
  // Each corner: its point, the unit direction back along the edge it
  // leaves (a), and the unit direction along the edge it joins (b).
  struct Corner {
    PointF at;
    PointF a;
    PointF b;
  };
  const Corner corners[] = {
      {{rect.right(), rect.y}, {-1, 0}, {0, 1}},          // top right
      {{rect.right(), rect.bottom()}, {0, -1}, {-1, 0}},  // bottom right
      {{rect.x, rect.bottom()}, {1, 0}, {0, -1}},         // bottom left
      {{rect.x, rect.y}, {0, 1}, {1, 0}},                 // top left
  };
  const auto point = [&](const Corner& corner, PointF unit) {
    // unit.x runs back along the leaving edge, unit.y along the joining one.
    return PointF{corner.at.x + (corner.a.x * unit.x + corner.b.x * unit.y) * r,
                  corner.at.y + (corner.a.y * unit.x + corner.b.y * unit.y) * r};
  };
  auto corner = [&](const Corner& corner) {
    steps.push_back({K::line, {}, {}, point(corner, {kContinuousCornerReach, 0})});
    const auto& s = continuousCornerShape();
    steps.push_back({K::cubic, point(corner, s.c1), point(corner, s.c2), point(corner, s.p1)});
    steps.push_back({K::cubic, point(corner, s.c3), point(corner, s.c4), point(corner, s.p2)});
    steps.push_back(
        {K::cubic, point(corner, s.c5), point(corner, s.c6), point(corner, {0, kContinuousCornerReach})});
  };
  if (cutTop) {
    steps.push_back({K::move, {}, {}, {rect.x, top}});
    steps.push_back({K::line, {}, {}, {rightSide, top}});
  } else {
    steps.push_back({K::move, {}, {}, {rect.x + reach, rect.y}});
    if (cutRight) {
      steps.push_back({K::line, {}, {}, {rightSide, rect.y}});
    } else {
      corner(corners[0]);
    }
  }
  if (cutBottom) {
    steps.push_back({K::line, {}, {}, {rightSide, bottom}});
    steps.push_back({K::line, {}, {}, {rect.x, bottom}});
  } else {
    if (cutRight) {
      steps.push_back({K::line, {}, {}, {rightSide, rect.bottom()}});
    } else {
      corner(corners[1]);
    }
    corner(corners[2]);
  }
  if (cutTop) {
    steps.push_back({K::line, {}, {}, {rect.x, top}});
  } else {
    corner(corners[3]);
  }
  steps.push_back({K::close, {}, {}, {}});
  return steps;
}

}  // namespace orlune
