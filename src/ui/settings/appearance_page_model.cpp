#include "ui/settings/appearance_page_model.h"

namespace orlune {

std::string_view appearanceThemeLabel(AppearanceTheme theme) {
  switch (theme) {
    case AppearanceTheme::system:
      return "Auto";
    case AppearanceTheme::light:
      return "Light";
    case AppearanceTheme::dark:
      return "Dark";
  }
  return "Auto";
}

std::string_view highlightColorName(HighlightColor color) {
  switch (color) {
    case HighlightColor::coraBlue:
      return "Blue";
    case HighlightColor::teal:
      return "Teal";
    case HighlightColor::violet:
      return "Violet";
    case HighlightColor::berry:
      return "Berry";
    case HighlightColor::evergreen:
      return "Evergreen";
  }
  return "Blue";
}

void chooseAppearanceTheme(AppearanceStore& store, MetaStore meta, const SettingsWrite& write,
                           AppearanceTheme theme) {
  write([meta, theme] { meta.setAppearanceTheme(theme); },
        [&store, theme](bool stored) {
          if (!stored) return;
          store.setTheme(theme);
          store.apply(theme);
        });
}

void chooseHighlightColor(AppearanceStore& store, MetaStore meta, const SettingsWrite& write,
                          HighlightColor color) {
  write([meta, color] { meta.setHighlightColor(color); },
        [&store, color](bool stored) {
          if (stored) store.setHighlightColor(color);
        });
}

}  // namespace orlune
