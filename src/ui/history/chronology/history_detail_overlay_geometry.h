#pragma once

#include "ui/components/geometry.h"

namespace orlune {

namespace history_detail_overlay {
inline constexpr double kEdgeMargin = 48;
inline constexpr double kMinimumWidth = 520;
inline constexpr double kMinimumHeight = 360;
inline constexpr double kMorphSeconds = 0.36;  // ease in and out
inline constexpr double kFadeSeconds = 0.15;   // ease out, with reduce motion
inline constexpr double kCornerRadius = 22;
inline constexpr double kScrimOpacity = 0.28;
inline constexpr double kRailScrimWidth = 200;
}  // namespace history_detail_overlay

// Where the detail card rests in a space of `width` × `height`: 48 from every
// edge while the space allows, never below 520 × 360, centred (so a small
// space lets the card reach past its edges).
RectF historyDetailDestinationFrame(double width, double height);

// The card's place at `progress` (clamped to [0, 1]) between the frame it was
// opened from and its destination; its content keeps the destination's layout
// and is only scaled and moved.
struct HistoryDetailMorph {
  RectF frame;        // the current rectangle
  double scaleX = 1;  // frame width ÷ destination width (1 on an empty axis)
  double scaleY = 1;
  bool operator==(const HistoryDetailMorph&) const = default;
};
HistoryDetailMorph historyDetailMorph(const RectF& source, const RectF& destination, double progress);

// The opacity of the card's picture while it morphs. The picture is of the
// detail card, not of the card it came from, so while closing it fades as
// it shrinks (opacity = progress) and dissolves into the source card rather
// than leaving a shrunken copy of itself there; opening, and a fade without
// a morph, keep the given opacity rule (1 growing, the progress fading).
double historyDetailPictureOpacity(double progress, bool closing, bool fading);

}  // namespace orlune
