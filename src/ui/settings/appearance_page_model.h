#pragma once

#include <string_view>

#include "base/localization.h"
#include "settings/appearance.h"
#include "settings/appearance_store.h"
#include "settings/meta_store.h"
#include "ui/settings/settings_write.h"

namespace orlune {

namespace appearance_texts {
inline constexpr LocalizedString kTheme{"Theme", "Theme", ""};
inline constexpr LocalizedString kHighlightColor{"Highlight color", "Highlight color", ""};
inline constexpr LocalizedString kHighlightDescription{
    "Used for primary buttons, selection, and the Today panel.",
    "Used for primary buttons, selection, and the Today panel.", ""};
inline constexpr LocalizedString kSelected{"Selected", "Selected",
                                           "Appearance settings: spoken for the highlight colour in use"};
}  // namespace appearance_texts

// "Auto", "Light", "Dark": plain text, never looked up.
std::string_view appearanceThemeLabel(AppearanceTheme theme);
// "Blue", "Teal", "Violet", "Berry", "Evergreen": plain text.
std::string_view highlightColorName(HighlightColor color);

// The user picked a theme: `meta` `appearanceTheme` is written first (off
// the main thread through `write`); only once it is stored does the store
// take the theme (observers told only when it differs) and then the theme
// is applied, even when it did not change. A failed write changes nothing.
void chooseAppearanceTheme(AppearanceStore& store, MetaStore meta, const SettingsWrite& write,
                           AppearanceTheme theme);
// The same for the highlight colour, without an apply step.
void chooseHighlightColor(AppearanceStore& store, MetaStore meta, const SettingsWrite& write,
                          HighlightColor color);

}  // namespace orlune
