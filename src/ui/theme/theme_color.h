#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ui/theme/color_appearance.h"
#include "ui/theme/rgba.h"

namespace orlune {

// Every named colour of the user interface. Each has a value for the light
// and the dark appearance, with and without increased contrast (colours
// that do not change with contrast or appearance repeat their value).
// The asset colours are also known by their asset name.
enum class ThemeColor : std::uint8_t {
  // Asset colours.
  foreground,         // "fg"
  mutedInk,           // "MutedInk"
  hairline,           // "Hairline"
  contentFill,        // "ContentFill"
  selectionFill,      // "SelectionFill"
  selectionInk,       // "SelectionInk"
  toolbarHeaderFill,  // "ToolbarHeaderFill"
  glassCardFill,      // "GlassCardFill"
  glassHairline,      // "GlassHairline"
  glassDivider,       // "GlassDivider"
  glassCardShadow,    // "GlassCardShadowColor"
  red,
  orange,
  yellow,
  lime,
  green,
  blue,
  indigo,
  purple,
  magenta,
  workTypeLabelInk,
  // "WorkType" + stem + "Ink" and "+ Fill", in work-type palette order.
  workTypePoppyInk,
  workTypePoppyFill,
  workTypeApricotInk,
  workTypeApricotFill,
  workTypeHoneyInk,
  workTypeHoneyFill,
  workTypeMeadowGrassInk,
  workTypeMeadowGrassFill,
  workTypeSageInk,
  workTypeSageFill,
  workTypeDuskSlateInk,
  workTypeDuskSlateFill,
  workTypeEveningBlueInk,
  workTypeEveningBlueFill,
  workTypeHeatherInk,
  workTypeHeatherFill,
  workTypeWildRoseInk,
  workTypeWildRoseFill,
  workTypeOrchidInk,
  workTypeOrchidFill,
  workTypeWheatInk,
  workTypeWheatFill,
  workTypeWarmGrayInk,
  workTypeWarmGrayFill,
  // Literal sRGB colours, the same in every appearance.
  coral,
  violetBlue,
  amber,
  tomato,
  mint,
  navy,
  deepBlue,
  midnight,
  slateNavy,
  // System colours.
  white,
  black,
  secondaryLabel,
  tertiaryLabel,
  quaternaryLabel,
  // Colours with a light and a dark value of their own.
  streamBlue,
  streamTerracotta,
  streamTeal,
  streamPurple,
  streamOchre,
  streamMagenta,
  streamBlueIncreased,
  streamTerracottaIncreased,
  streamTealIncreased,
  streamPurpleIncreased,
  streamOchreIncreased,
  streamMagentaIncreased,
  chart0,
  chart1,
  chart2,
  chart3,
  chart4,
  workTypeSageInkIncreased,
};

inline constexpr std::size_t kThemeColorCount =
    static_cast<std::size_t>(ThemeColor::workTypeSageInkIncreased) + 1;

// A theme colour at an opacity: what views ask for.
struct ColorRef {
  ThemeColor color = ThemeColor::foreground;
  double opacity = 1.0;

  bool operator==(const ColorRef&) const = default;
};

// The value of a colour in an appearance, its opacity applied.
Rgba resolveColor(ColorRef color, ColorAppearance appearance);
Rgba resolveColor(ThemeColor color, ColorAppearance appearance);

// The asset name of an asset colour ("fg", "WorkTypeSageInk"); empty for
// the others.
std::string_view themeColorAssetName(ThemeColor color);
// The asset colour of that exact name, or nothing.
std::optional<ThemeColor> themeColorNamed(std::string_view assetName);

}  // namespace orlune
