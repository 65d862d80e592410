#pragma once

#include <optional>
#include <string_view>

namespace orlune {

// The application's appearance: follow the system, always light, always dark.
enum class AppearanceTheme { system, light, dark };
inline constexpr AppearanceTheme kAllAppearanceThemes[] = {AppearanceTheme::system, AppearanceTheme::light,
                                                           AppearanceTheme::dark};
inline constexpr AppearanceTheme kDefaultAppearanceTheme = AppearanceTheme::system;

// The accent in which the views draw selections and emphasis.
enum class HighlightColor { coraBlue, teal, violet, berry, evergreen };
inline constexpr HighlightColor kAllHighlightColors[] = {HighlightColor::coraBlue, HighlightColor::teal,
                                                         HighlightColor::violet, HighlightColor::berry,
                                                         HighlightColor::evergreen};
inline constexpr HighlightColor kDefaultHighlightColor = HighlightColor::coraBlue;

std::string_view appearanceThemeText(AppearanceTheme theme);
std::string_view highlightColorText(HighlightColor color);
// Exact raw text only ("Dark" is none).
std::optional<AppearanceTheme> appearanceThemeFromText(std::string_view text);
std::optional<HighlightColor> highlightColorFromText(std::string_view text);

}  // namespace orlune
