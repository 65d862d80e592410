#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "ui/components/continuous_corners.h"
#include "ui/components/geometry.h"
#include "ui/history/chronology/history_activity_thread_rows.h"

namespace orlune::history_card_geometry {

// A stretch card's three columns: the clock, the story and the activities.
inline constexpr double kTimeColumnWidth = 110;
inline constexpr double kStoryColumnMinimumWidth = 160;
inline constexpr double kActivityColumnMinimumWidth = 172;
inline constexpr double kActivityColumnMaximumWidth = 262;
inline constexpr double kColumnGap = 22;
inline constexpr double kOpenProposalWidth = 576;  // when nothing bounds the width
inline constexpr double kCardPadding = 22;
inline constexpr double kColumnsMinimumHeight = 132;
inline constexpr double kCardMinimumHeight = 168;
inline constexpr double kCornerRadius = 17;
inline constexpr double kRowGap = 12;  // below every row but the last
inline constexpr double kLaneStep = 13;
inline constexpr double kLaneContentWidth = 530;  // kept for the cards beside the lanes
inline constexpr double kStemWidth = 21;
inline constexpr double kStemJunctionHeight = 12;
// How far a stem's body reaches in from its lane: to the far side of its
// inner edge line (the line at 8.5, a pixel wide).
inline constexpr double kStemBodyReach = 9;

// Widths of the time, story and activity columns in `width`: the activity
// column grows first (from 172 to 262), then the story column takes the
// rest; under 486 the columns keep their least widths and overflow.
std::array<double, 3> columnWidths(double width);

// The frames of exactly three columns placed left to right in `bounds`,
// each as tall as the bounds; nothing for any other number of columns.
std::vector<RectF> columnFrames(const RectF& bounds, std::size_t columnCount);

// The size the columns ask for: at least the proposed width (576 when none)
// and the columns' own, at least `minimumHeight` and the tallest column's
// height at its width. Zero for any number of columns but three.
struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};
Size columnsSize(std::optional<double> proposedWidth, std::size_t columnCount,
                 const std::function<double(std::size_t column, double width)>& heightAt,
                 double minimumHeight = kColumnsMinimumHeight);

// The room the stem lanes take beside the cards: each step 13 pixels times
// a scale that keeps 530 pixels for the cards (1 when there is room, 0 at
// 530 or less, 1 with no lanes).
struct LaneInsets {
  double left = 0;
  double right = 0;
  double scale = 1;
  bool operator==(const LaneInsets&) const = default;
};
LaneInsets laneInsets(int leftSteps, int rightSteps, double availableWidth);

// Whether a stem in lane `stemInsetSteps` reaches the content of a row
// inset `rowInsetSteps` on the same side at `wrapScale`: where the lanes
// have shrunk below the stem's body, or the stem's lane lies inside the row.
// A stem that only runs past such a row passes under its card.
bool stemReachesRow(int stemInsetSteps, int rowInsetSteps, double wrapScale);

// A card's corner radii; the corner on the side its stem leaves or lands
// is square.
struct Corners {
  double topLeft = kCornerRadius;
  double topRight = kCornerRadius;
  double bottomRight = kCornerRadius;
  double bottomLeft = kCornerRadius;
  bool operator==(const Corners&) const = default;
};
// A whole or head card: a closed head squares its bottom corner on its wrap
// side.
Corners stretchCardCorners(HistoryCardRole role, bool isOpen, std::optional<HistoryCardSide> wrapSide);
// A tail squares its top corner on its wrap side.
Corners stretchTailCorners(std::optional<HistoryCardSide> wrapSide);

// Where a stem turns into a card: at its top (the bottom edge of the card
// above) and at its bottom (the top edge of the card below).
struct StemJunctions {
  HistoryCardSide side = HistoryCardSide::right;
  bool head = false;
  bool tail = false;
  bool operator==(const StemJunctions&) const = default;
};

// The fillet radius of a stem `height` high: the height shared among its
// junctions, at most 12; 0 without junctions.
double stemFilletRadius(double height, const StemJunctions& junctions);

// A stem in a `width` × `height` rectangle: the 8-pixel band along the
// rectangle's right edge (the left edge's stem is its mirror), widening
// into the card at each junction with a tangent fillet. `fill` is one
// closed outline; `outline` its two long edges, left open at the cards.
enum class StemPart { fill, outline };
std::vector<PathStep> stemPath(StemPart part, const StemJunctions& junctions, double width, double height);

}  // namespace orlune::history_card_geometry
