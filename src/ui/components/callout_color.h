#pragma once

#include "ui/theme/theme_color.h"

namespace orlune {

// The accent of a notice card, from a closed set: the accent draws the
// badge's symbol and the bar down the card's leading edge, the tint fills
// the badge's circle.
enum class CalloutColor { orange, yellow, blue, purple, secondary };

struct CalloutColors {
  ColorRef accent;
  ColorRef badgeTint;
};

CalloutColors calloutColors(CalloutColor color);

// The card's geometry, in pixels.
struct CalloutLayout {
  static constexpr double kPadding = 12;
  static constexpr double kSpacing = 12;
  static constexpr double kTextSpacing = 8;
  static constexpr double kBadgeSide = 30;
  static constexpr double kBarWidth = 3;
  static constexpr double kCornerRadius = 10;
  static constexpr double kHairlineWidth = 0.5;
};

}  // namespace orlune
