#pragma once

#include <array>
#include <vector>

#include "profile/narration/you_profile_loop_moves_copy.h"
#include "ui/components/geometry.h"

namespace orlune {

// The drawing of a loop of two to four tools: where each tool's icon sits
// and the curved arrow of each move between two of them.
namespace YouLoopMovesGeometry {

inline constexpr double kIconSide = 22;
inline constexpr double kMaxArrowWidth = 5;

// The drawing's height: low for two tools facing each other, taller for a
// triangle or a rectangle (and for counts with nothing to draw).
double drawingHeight(int toolCount);

// The centre of each tool's icon in a drawing of this size: two tools on a
// line, three in a triangle with the first at the top, four in a rectangle
// from the top left clockwise; none for any other count.
std::vector<PointF> positions(int toolCount, double width, double height);

// One arrow: a quadratic curve from `start` through `control` to
// `shaftEnd`, and a closed triangular head whose tip is `end`.
struct Arrow {
  PointF start;
  PointF control;
  PointF shaftEnd;  // the middle of the head's base
  std::array<PointF, 3> head;
  double width = 1;
  PointF end;  // the tip
  bool operator==(const Arrow&) const = default;
};

// The arrow from the icon centred at `from` to the one at `to`: it bows to
// the left of its direction (so the two ways between a pair bow apart),
// keeps clear of both icons and ends in a head sized by the line width.
Arrow arrow(PointF from, PointF to, double width);

// The line width of a move: the most frequent move is 5 thick, the others
// in proportion, never under 1; 1 when the counts say nothing.
double moveWidth(int count, int largestCount);

// The arrows to draw, in move order: moves whose ends both have a position.
std::vector<Arrow> arrows(const YouProfileLoopMovesCopy& moves, const std::vector<PointF>& positions);

}  // namespace YouLoopMovesGeometry

}  // namespace orlune
