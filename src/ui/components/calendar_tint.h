#pragma once

#include <optional>
#include <string_view>

#include "ui/theme/color_appearance.h"

namespace orlune {

// The colours of a calendar event drawn in its calendar's colour: a
// translucent fill, and an ink for text on that fill that keeps the
// calendar's hue where it is readable and is otherwise pushed towards black
// (light) or white (dark) until it reaches 4.5 : 1 (7 : 1 with increased
// contrast) against the surfaces an event lies on.
namespace calendar_tint {

// An sRGB colour with components from 0 to 1.
struct RGB {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  bool operator==(const RGB&) const = default;
};

// For any colour text that is not exactly "#" and six hexadecimal digits.
inline constexpr RGB kDefaultGrey{0.557, 0.557, 0.576, 1};

// The colour of a calendar: "#RRGGBB" (either letter case), else the grey.
RGB calendarColor(const std::optional<std::string_view>& hex);

enum class Appearance { light, dark, lightHighContrast, darkHighContrast };
Appearance appearanceOf(ColorAppearance appearance);

// 0.2 light, 0.3 dark, 0.15 light high contrast, 0.2 dark high contrast.
double fillOpacity(Appearance appearance);

// The tint at the fill opacity of the appearance (its own alpha unused).
RGB fill(ColorAppearance appearance, const RGB& tint);
// The text colour on that fill.
RGB ink(ColorAppearance appearance, const RGB& tint);

// WCAG 2: relative luminance of the linearised channels, and the ratio
// (lighter + 0.05) / (darker + 0.05). Alpha plays no part.
double relativeLuminance(const RGB& colour);
double contrastRatio(const RGB& a, const RGB& b);

}  // namespace calendar_tint

}  // namespace orlune
