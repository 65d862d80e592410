#include "ui/you/you_loop_moves_geometry.h"

#include <algorithm>
#include <cmath>

namespace orlune::YouLoopMovesGeometry {

namespace {

PointF operator+(PointF a, PointF b) { return {a.x + b.x, a.y + b.y}; }
PointF operator-(PointF a, PointF b) { return {a.x - b.x, a.y - b.y}; }
PointF operator*(PointF a, double k) { return {a.x * k, a.y * k}; }

// v divided by its length, a length below 1 counting as 1.
PointF unit(PointF v) { return v * (1.0 / std::max(std::hypot(v.x, v.y), 1.0)); }

}  // namespace

double drawingHeight(int toolCount) { return toolCount == 2 ? 56 : 150; }

std::vector<PointF> positions(int toolCount, double width, double height) {
  std::vector<PointF> fractions;
  switch (toolCount) {
    case 2:
      fractions = {{0.3, 0.5}, {0.7, 0.5}};
      break;
    case 3:
      fractions = {{0.5, 0.22}, {0.78, 0.72}, {0.22, 0.72}};
      break;
    case 4:
      fractions = {{0.22, 0.26}, {0.78, 0.26}, {0.78, 0.72}, {0.22, 0.72}};
      break;
    default:
      return {};
  }
  for (auto& point : fractions) point = {point.x * width, point.y * height};
  return fractions;
}

Arrow arrow(PointF from, PointF to, double width) {
  const PointF d = to - from;
  const double length = std::max(std::hypot(d.x, d.y), 1.0);
  const PointF normal{d.y / length, -d.x / length};
  const PointF control = (from + to) * 0.5 + normal * (0.18 * length);
  const PointF a = from + normal * 3.0;
  const PointF b = to + normal * 3.0;
  const PointF start = a + unit(control - a) * 15.0;
  const PointF tip = b + unit(control - b) * 15.0;
  const double headLength = 1.5 * width + 4;
  const PointF shaftEnd = tip + unit(control - tip) * headLength;
  const PointF u = (tip - shaftEnd) * (1.0 / headLength);
  const double k = 0.6 * headLength;
  return Arrow{start,
               control,
               shaftEnd,
               {tip, PointF{shaftEnd.x - k * u.y, shaftEnd.y + k * u.x},
                PointF{shaftEnd.x + k * u.y, shaftEnd.y - k * u.x}},
               width,
               tip};
}

double moveWidth(int count, int largestCount) {
  if (largestCount < 1 || count < 1) return 1;
  return std::max(kMaxArrowWidth * count / largestCount, 1.0);
}

std::vector<Arrow> arrows(const YouProfileLoopMovesCopy& moves, const std::vector<PointF>& positions) {
  std::vector<Arrow> result;
  const int largest = moves.maxMoveCount();
  const auto placed = [&](int index) { return index >= 0 && index < static_cast<int>(positions.size()); };
  for (const auto& move : moves.moves) {
    if (!placed(move.from) || !placed(move.to)) continue;
    result.push_back(arrow(positions[static_cast<std::size_t>(move.from)],
                           positions[static_cast<std::size_t>(move.to)], moveWidth(move.count, largest)));
  }
  return result;
}

}  // namespace orlune::YouLoopMovesGeometry
