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

// A cubic's control points.
struct Cubic {
  PointF p0, c1, c2, p3;
};

PointF lerp(PointF a, PointF b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The part of a cubic from its start to t (de Casteljau).
Cubic cubicHead(const Cubic& c, double t) {
  const PointF a = lerp(c.p0, c.c1, t);
  const PointF b = lerp(c.c1, c.c2, t);
  const PointF d = lerp(c.c2, c.p3, t);
  const PointF ab = lerp(a, b, t);
  const PointF bd = lerp(b, d, t);
  return {c.p0, a, ab, lerp(ab, bd, t)};
}

PointF cubicAt(const Cubic& c, double t) { return cubicHead(c, t).p3; }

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

std::vector<PathStep> squaredContinuousRoundedRect(const RectF& rect, double radius,
                                                   const SquareCorners& square) {
  const double r = continuousCornerRadius(rect, radius);
  if (r <= 0 || !(square.topRight || square.bottomRight || square.bottomLeft || square.topLeft)) {
    return continuousRoundedRect(rect, radius);
  }
  std::vector<PathStep> steps;
  steps.reserve(28);
  using K = PathStep::Kind;
  struct Corner {
    PointF at;
    PointF a;
    PointF b;
    bool square;
  };
  const Corner corners[] = {
      {{rect.right(), rect.y}, {-1, 0}, {0, 1}, square.topRight},
      {{rect.right(), rect.bottom()}, {0, -1}, {-1, 0}, square.bottomRight},
      {{rect.x, rect.bottom()}, {1, 0}, {0, -1}, square.bottomLeft},
      {{rect.x, rect.y}, {0, 1}, {1, 0}, square.topLeft},
  };
  const auto point = [&](const Corner& corner, PointF unit) {
    return PointF{corner.at.x + (corner.a.x * unit.x + corner.b.x * unit.y) * r,
                  corner.at.y + (corner.a.y * unit.x + corner.b.y * unit.y) * r};
  };
  const auto& s = continuousCornerShape();
  const double reach = kContinuousCornerReach;
  // The square's inner sides in units of the radius, and where the
  // corner's first curve crosses them (its x falls steadily from the
  // reach to the arc's end); the last curve is its mirror image.
  const double q = square.side / r;
  const Cubic first{{reach, 0}, s.c1, s.c2, s.p1};
  Cubic head = first;
  if (q < reach) {
    double low = 0;
    double high = 1;
    for (int i = 0; i < 60; ++i) {
      const double mid = (low + high) / 2;
      (cubicAt(first, mid).x > q ? low : high) = mid;
    }
    head = cubicHead(first, (low + high) / 2);
  }
  const auto swap = [](PointF p) { return PointF{p.y, p.x}; };
  auto corner = [&](const Corner& corner) {
    steps.push_back({K::line, {}, {}, point(corner, {reach, 0})});
    if (!corner.square) {
      steps.push_back({K::cubic, point(corner, s.c1), point(corner, s.c2), point(corner, s.p1)});
      steps.push_back({K::cubic, point(corner, s.c3), point(corner, s.c4), point(corner, s.p2)});
      steps.push_back({K::cubic, point(corner, s.c5), point(corner, s.c6), point(corner, {0, reach})});
      return;
    }
    if (q >= reach) {
      steps.push_back({K::line, {}, {}, corner.at});
      return;
    }
    steps.push_back({K::cubic, point(corner, head.c1), point(corner, head.c2), point(corner, head.p3)});
    steps.push_back({K::line, {}, {}, point(corner, {q, 0})});
    steps.push_back({K::line, {}, {}, corner.at});
    steps.push_back({K::line, {}, {}, point(corner, {0, q})});
    steps.push_back({K::line, {}, {}, point(corner, swap(head.p3))});
    steps.push_back(
        {K::cubic, point(corner, swap(head.c2)), point(corner, swap(head.c1)), point(corner, {0, reach})});
  };
  steps.push_back({K::move, {}, {}, point(corners[3], {0, reach})});
  for (const Corner& c : corners) corner(c);
  steps.push_back({K::close, {}, {}, {}});
  return steps;
}

}  // namespace orlune
