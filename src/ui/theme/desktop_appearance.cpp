#include "ui/theme/desktop_appearance.h"

namespace orlune {

ColorAppearance effectiveColorAppearance(AppearanceTheme storedTheme, const DesktopAppearance& desktop,
                                         std::optional<ColorSchemeContrast> contrastOverride) {
  ColorAppearance appearance;
  switch (storedTheme) {
    case AppearanceTheme::light:
      appearance.dark = false;
      break;
    case AppearanceTheme::dark:
      appearance.dark = true;
      break;
    case AppearanceTheme::system:
      appearance.dark = desktop.colorScheme == DesktopColorScheme::dark;
      break;
  }
  appearance.increasedContrast =
      isIncreasedContrast(contrastOverride, desktop.increasedContrast ? ColorSchemeContrast::increased
                                                                      : ColorSchemeContrast::standard);
  return appearance;
}

}  // namespace orlune
