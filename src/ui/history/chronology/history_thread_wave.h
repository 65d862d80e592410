#pragma once

#include <optional>
#include <vector>

#include "ui/components/geometry.h"

namespace orlune {

// The thin waving thread behind the day's chronology: a sine of amplitude 3
// and wavelength 24 around an axis 84 pixels from the left edge, sampled
// every 2 pixels from y = 0 down to the bottom, or to the live dot's centre
// when there is one (the last point then meets the dot exactly). An open
// polyline; empty for an empty rectangle or a live point at or above the top.
std::vector<PointF> historyThreadWavePoints(const RectF& rect, std::optional<PointF> liveEndpointCenter);

inline constexpr double kHistoryThreadWaveAxis = 84;

}  // namespace orlune
