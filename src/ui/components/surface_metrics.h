#pragma once

#include "ui/components/geometry.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {

// A content block's card: a translucent fill clipped to continuous corners
// of radius 16, a 0.5-pixel hairline drawn inside its edge, and a soft
// shadow below it.
struct SurfaceCardStyle {
  static constexpr double cornerRadius = 16;
  static constexpr double hairlineWidth = 0.5;
  static constexpr double shadowRadius = 12;
  static constexpr double shadowOffsetY = 4;
  static constexpr ColorRef fill = theme::glassCardFill;
  static constexpr ColorRef hairline = theme::glassHairline;
  static constexpr ColorRef shadow = theme::glassCardShadow;

  // The rectangle the hairline is stroked on: inset by half its width, so
  // the whole line lies inside the card.
  static RectF hairlineRect(const RectF& card) { return card.inset(hairlineWidth / 2); }
  // How far the shadow may reach beyond the card on each side, which the
  // parent that paints it must leave room for.
  static double shadowOutset() { return shadowRadius + shadowOffsetY; }
};

// A whole window's or panel's surface: its background with continuous
// corners of radius 22.
struct WindowSurfaceStyle {
  static constexpr double cornerRadius = 22;
};

}  // namespace orlune
