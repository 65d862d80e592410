#pragma once

#include <cstdint>

namespace orlune {

// An sRGB colour: 8-bit components and an opacity from 0 to 1.
struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  double alpha = 1.0;

  bool operator==(const Rgba&) const = default;

  // The same colour with its opacity multiplied by `opacity`.
  constexpr Rgba withOpacity(double opacity) const { return {red, green, blue, alpha * opacity}; }
};

constexpr Rgba rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue, double alpha = 1.0) {
  return {red, green, blue, alpha};
}

}  // namespace orlune
