#include "ui/theme/theme_palettes.h"

namespace orlune {

ColorRef streamColor(StreamColor stream, bool increasedContrast) {
  const auto offset = static_cast<int>(stream) + (increasedContrast ? 6 : 0);
  return {static_cast<ThemeColor>(static_cast<int>(ThemeColor::streamBlue) + offset)};
}

ColorRef hueColor(Hue hue, int percent) {
  return {static_cast<ThemeColor>(static_cast<int>(ThemeColor::red) + static_cast<int>(hue)),
          percent / 100.0};
}

std::string_view workTypeColorAssetStem(WorkTypeColor color) {
  switch (color) {
    case WorkTypeColor::poppy:
      return "Poppy";
    case WorkTypeColor::apricot:
      return "Apricot";
    case WorkTypeColor::honey:
      return "Honey";
    case WorkTypeColor::meadowGrass:
      return "MeadowGrass";
    case WorkTypeColor::sage:
      return "Sage";
    case WorkTypeColor::duskSlate:
      return "DuskSlate";
    case WorkTypeColor::eveningBlue:
      return "EveningBlue";
    case WorkTypeColor::heather:
      return "Heather";
    case WorkTypeColor::wildRose:
      return "WildRose";
    case WorkTypeColor::orchid:
      return "Orchid";
    case WorkTypeColor::wheat:
      return "Wheat";
    case WorkTypeColor::warmGray:
      return "WarmGray";
  }
  return "WarmGray";
}

ThemeColor workTypeInk(WorkTypeColor color) {
  return static_cast<ThemeColor>(static_cast<int>(ThemeColor::workTypePoppyInk) +
                                 2 * static_cast<int>(color));
}

ThemeColor workTypeFill(WorkTypeColor color) {
  return static_cast<ThemeColor>(static_cast<int>(workTypeInk(color)) + 1);
}

HighlightPalette highlightPalette(HighlightColor color) {
  switch (color) {
    case HighlightColor::coraBlue:
      return {rgb(17, 123, 200), rgb(6, 91, 163), rgb(223, 241, 255)};
    case HighlightColor::teal:
      return {rgb(14, 125, 118), rgb(7, 93, 88), rgb(221, 241, 239)};
    case HighlightColor::violet:
      return {rgb(109, 109, 171), rgb(80, 80, 131), rgb(232, 232, 244)};
    case HighlightColor::berry:
      return {rgb(167, 88, 104), rgb(127, 62, 75), rgb(246, 229, 232)};
    case HighlightColor::evergreen:
      return {rgb(55, 125, 91), rgb(36, 93, 66), rgb(224, 238, 231)};
  }
  return highlightPalette(HighlightColor::coraBlue);
}

}  // namespace orlune
