#include "ui/components/calendar_tint.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orlune::calendar_tint {

namespace {

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The surfaces an event block lies on, by appearance: the card (the
// theme's glass card over the page), and the card washed with 2.5 % of the
// selection colour, as the highlighted day's column is.
std::array<RGB, 2> baseBackgrounds(Appearance appearance) {
  if (appearance == Appearance::dark || appearance == Appearance::darkHighContrast) {
    return {RGB{0.1384, 0.1534, 0.1795, 1}, RGB{0.1436, 0.1659, 0.1985, 1}};
  }
  return {RGB{0.9945, 0.9951, 0.9962, 1}, RGB{0.9713, 0.9810, 0.9899, 1}};
}

double linearised(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

RGB calendarColor(const std::optional<std::string_view>& hex) {
  if (!hex || hex->size() != 7 || hex->front() != '#') return kDefaultGrey;
  std::uint32_t value = 0;
  for (std::size_t i = 1; i < 7; ++i) {
    const int digit = hexDigitValue((*hex)[i]);
    if (digit < 0) return kDefaultGrey;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1};
}

Appearance appearanceOf(ColorAppearance appearance) {
  if (appearance.dark) return appearance.increasedContrast ? Appearance::darkHighContrast : Appearance::dark;
  return appearance.increasedContrast ? Appearance::lightHighContrast : Appearance::light;
}

double fillOpacity(Appearance appearance) {
  switch (appearance) {
    case Appearance::light:
      return 0.2;
    case Appearance::dark:
      return 0.3;
    case Appearance::lightHighContrast:
      return 0.15;
    case Appearance::darkHighContrast:
      break;
  }
  return 0.2;
}

RGB fill(ColorAppearance appearance, const RGB& tint) {
  return {tint.red, tint.green, tint.blue, fillOpacity(appearanceOf(appearance))};
}

double relativeLuminance(const RGB& colour) {
  return 0.2126 * linearised(colour.red) + 0.7152 * linearised(colour.green) +
         0.0722 * linearised(colour.blue);
}

double contrastRatio(const RGB& a, const RGB& b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

RGB ink(ColorAppearance appearance, const RGB& tint) {
  const Appearance kind = appearanceOf(appearance);
  const double a = fillOpacity(kind);
  std::array<RGB, 2> backgrounds = baseBackgrounds(kind);
  for (RGB& background : backgrounds) {
    background = {tint.red * a + background.red * (1 - a), tint.green * a + background.green * (1 - a),
                  tint.blue * a + background.blue * (1 - a), 1};
  }
  const bool dark = kind == Appearance::dark || kind == Appearance::darkHighContrast;
  const double target = dark ? 1.0 : 0.0;
  const double required = kind == Appearance::light || kind == Appearance::dark ? 4.5 : 7.0;
  RGB candidate = tint;
  double step = 0;
  while (true) {
    const bool readable = std::all_of(backgrounds.begin(), backgrounds.end(), [&](const RGB& background) {
      return contrastRatio(candidate, background) >= required;
    });
    if (readable) return candidate;
    // The step grows by repeated addition, so its rounding is that of the
    // sum: the twentieth step passes 1 and yields the target itself.
    step += 0.05;
    const double f = std::min(step, 1.0);
    candidate = {tint.red + (target - tint.red) * f, tint.green + (target - tint.green) * f,
                 tint.blue + (target - tint.blue) * f, 1};
    if (step >= 1) return candidate;
  }
}

}  // namespace orlune::calendar_tint
