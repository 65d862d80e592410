#pragma once

#include <optional>

#include "settings/appearance.h"
#include "ui/theme/theme_font_override.h"
#include "ui/theme/typography.h"

namespace orlune {

// What an ancestor view may change for everything below it: the font
// override, a preview scale multiplying every text size, a contrast that
// replaces the system's, and the highlight colour. A child copies its
// parent's environment and changes what it needs.
struct ThemeEnvironment {
  std::optional<ThemeFontOverride> fontOverride;
  double fontPreviewScale = 1.0;
  std::optional<ColorSchemeContrast> contrastOverride;
  HighlightColor highlightColor = kDefaultHighlightColor;

  bool operator==(const ThemeEnvironment&) const = default;
};

}  // namespace orlune
