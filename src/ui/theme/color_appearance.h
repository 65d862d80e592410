#pragma once

#include <cstddef>

namespace orlune {

// What a colour is resolved for: the light or the dark appearance, with or
// without increased contrast.
struct ColorAppearance {
  bool dark = false;
  bool increasedContrast = false;

  bool operator==(const ColorAppearance&) const = default;

  // 0 light, 1 dark, 2 light with increased contrast, 3 dark with it.
  constexpr std::size_t index() const { return (dark ? 1 : 0) + (increasedContrast ? 2 : 0); }
};

inline constexpr std::size_t kColorAppearanceCount = 4;

}  // namespace orlune
