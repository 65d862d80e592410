#include "ui/theme/typography.h"

#include <algorithm>
#include <cmath>

#include "ui/theme/theme_tokens.h"

namespace orlune {

ColorRef textRoleColor(TextRole role, bool increasedContrast) {
  switch (role) {
    case TextRole::primary:
      return theme::foreground;
    case TextRole::secondary:
      return theme::mutedInk;
    case TextRole::tertiary:
      return {increasedContrast ? ThemeColor::secondaryLabel : ThemeColor::tertiaryLabel};
    case TextRole::quaternary:
      return {increasedContrast ? ThemeColor::tertiaryLabel : ThemeColor::quaternaryLabel};
  }
  return theme::foreground;
}

bool isIncreasedContrast(std::optional<ColorSchemeContrast> contrastOverride, ColorSchemeContrast system) {
  return contrastOverride.value_or(system) == ColorSchemeContrast::increased;
}

double usableTextScale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

double scaledFontSize(const TypographyVariant& variant, double textScale, double previewScale) {
  return variant.size * usableTextScale(textScale) * usableTextScale(previewScale);
}

double textScaleFactor(double textScale, double previewScale) {
  return usableTextScale(textScale) * usableTextScale(previewScale);
}

double targetLineHeight(const TypographyVariant& variant, double scaledSize) {
  if (variant.size <= 0) return 0;
  return variant.lineHeight * scaledSize / variant.size;
}

double typographyLineSpacing(const TypographyVariant& variant, double scaledSize, double naturalLineHeight) {
  if (variant.size <= 0) return 0;
  return std::max(targetLineHeight(variant, scaledSize) - naturalLineHeight, 0.0);
}

double iconCapHeightBaseline(double capHeight, double contentHeight) {
  return (capHeight + contentHeight) / 2;
}

double capTopGuide(double firstBaseline, double capHeight, double inset) {
  return firstBaseline - capHeight - inset;
}

}  // namespace orlune
