#include "settings/appearance.h"

#include <array>

namespace orlune {

namespace {
constexpr std::array<std::string_view, 3> kThemeTexts = {"system", "light", "dark"};
constexpr std::array<std::string_view, 5> kColorTexts = {"coraBlue", "teal", "violet", "berry", "evergreen"};
}  // namespace

std::string_view appearanceThemeText(AppearanceTheme theme) {
  return kThemeTexts[static_cast<std::size_t>(theme)];
}

std::string_view highlightColorText(HighlightColor color) {
  return kColorTexts[static_cast<std::size_t>(color)];
}

std::optional<AppearanceTheme> appearanceThemeFromText(std::string_view text) {
  for (AppearanceTheme theme : kAllAppearanceThemes) {
    if (appearanceThemeText(theme) == text) return theme;
  }
  return std::nullopt;
}

std::optional<HighlightColor> highlightColorFromText(std::string_view text) {
  for (HighlightColor color : kAllHighlightColors) {
    if (highlightColorText(color) == text) return color;
  }
  return std::nullopt;
}

}  // namespace orlune
