#include "ui/theme/theme_color.h"

#include <array>

namespace orlune {

namespace {

// One colour: its asset name (empty when it is not an asset colour) and its
// values for light, dark, light with increased contrast and dark with it.
struct ThemeColorEntry {
  ThemeColor color;
  std::string_view assetName;
  std::array<Rgba, kColorAppearanceCount> values;
};

constexpr std::uint8_t themeColorMix(std::uint8_t from, std::uint8_t to, double amount) {
  const double value = from + (to - from) * amount;
  return static_cast<std::uint8_t>(value + 0.5);
}

// A colour moved towards black (amount < 0) or white (amount > 0).
constexpr Rgba themeColorShade(Rgba colour, double amount) {
  const std::uint8_t target = amount < 0 ? 0 : 255;
  const double a = amount < 0 ? -amount : amount;
  return {themeColorMix(colour.red, target, a), themeColorMix(colour.green, target, a),
          themeColorMix(colour.blue, target, a), colour.alpha};
}

constexpr ThemeColorEntry asset(ThemeColor color, std::string_view name, Rgba light, Rgba dark,
                                Rgba lightIncreased, Rgba darkIncreased) {
  return {color, name, {light, dark, lightIncreased, darkIncreased}};
}

// An ink and a fill of the work-type palette: increased contrast deepens
// the light ink and brightens the dark one; fills stay.
constexpr ThemeColorEntry workTypeInk(ThemeColor color, std::string_view name, Rgba light, Rgba dark) {
  return asset(color, name, light, dark, themeColorShade(light, -0.3), themeColorShade(dark, 0.35));
}
constexpr ThemeColorEntry workTypeFill(ThemeColor color, std::string_view name, Rgba light, Rgba dark) {
  return asset(color, name, light, dark, light, dark);
}

constexpr ThemeColorEntry fixed(ThemeColor color, Rgba value) {
  return {color, {}, {value, value, value, value}};
}

// A light and a dark value that do not change with contrast.
constexpr ThemeColorEntry dynamic(ThemeColor color, Rgba light, Rgba dark) {
  return {color, {}, {light, dark, light, dark}};
}

using C = ThemeColor;

// The colour values of the application (its asset catalog): the names and
// the literal colours are the design's; the asset values are ours.
constexpr std::array<ThemeColorEntry, kThemeColorCount> kThemeColors{{
    asset(C::foreground, "fg", rgb(28, 31, 36), rgb(232, 234, 237), rgb(0, 0, 0), rgb(255, 255, 255)),
    // Light: 4.5:1 or more on the 5 % foreground wash of tabs and side
    // panels too, not only on the page and the cards.
    asset(C::mutedInk, "MutedInk", rgb(96, 102, 112), rgb(150, 157, 167), rgb(62, 67, 75),
          rgb(204, 209, 216)),
    asset(C::hairline, "Hairline", rgb(20, 24, 31, 0.12), rgb(255, 255, 255, 0.12), rgb(20, 24, 31, 0.38),
          rgb(255, 255, 255, 0.42)),
    asset(C::contentFill, "ContentFill", rgb(245, 246, 248), rgb(23, 26, 31), rgb(255, 255, 255),
          rgb(10, 11, 14)),
    asset(C::selectionFill, "SelectionFill", rgb(17, 110, 190), rgb(88, 166, 240), rgb(4, 78, 146),
          rgb(146, 200, 252)),
    asset(C::selectionInk, "SelectionInk", rgb(255, 255, 255), rgb(8, 24, 40), rgb(255, 255, 255),
          rgb(0, 0, 0)),
    asset(C::toolbarHeaderFill, "ToolbarHeaderFill", rgb(245, 246, 248, 0.94), rgb(23, 26, 31, 0.94),
          rgb(255, 255, 255), rgb(10, 11, 14)),
    asset(C::glassCardFill, "GlassCardFill", rgb(255, 255, 255, 0.86), rgb(38, 42, 49, 0.82),
          rgb(255, 255, 255), rgb(26, 29, 34)),
    asset(C::glassHairline, "GlassHairline", rgb(20, 24, 31, 0.10), rgb(255, 255, 255, 0.11),
          rgb(20, 24, 31, 0.45), rgb(255, 255, 255, 0.5)),
    asset(C::glassDivider, "GlassDivider", rgb(20, 24, 31, 0.07), rgb(255, 255, 255, 0.08),
          rgb(20, 24, 31, 0.32), rgb(255, 255, 255, 0.36)),
    asset(C::glassCardShadow, "GlassCardShadowColor", rgb(16, 24, 40, 0.10), rgb(0, 0, 0, 0.42),
          rgb(16, 24, 40, 0.16), rgb(0, 0, 0, 0.55)),
    asset(C::red, "Red", rgb(215, 58, 52), rgb(255, 105, 97), rgb(168, 30, 26), rgb(255, 148, 141)),
    asset(C::orange, "Orange", rgb(222, 114, 20), rgb(255, 159, 67), rgb(168, 78, 0), rgb(255, 190, 122)),
    asset(C::yellow, "Yellow", rgb(196, 146, 0), rgb(255, 210, 60), rgb(132, 96, 0), rgb(255, 226, 128)),
    asset(C::lime, "Lime", rgb(108, 162, 20), rgb(170, 220, 80), rgb(72, 114, 0), rgb(200, 238, 128)),
    asset(C::green, "Green", rgb(34, 148, 78), rgb(72, 200, 120), rgb(18, 106, 52), rgb(118, 228, 156)),
    asset(C::blue, "Blue", rgb(30, 105, 215), rgb(100, 160, 255), rgb(14, 72, 164), rgb(146, 190, 255)),
    asset(C::indigo, "Indigo", rgb(88, 86, 214), rgb(130, 128, 255), rgb(58, 56, 166), rgb(170, 168, 255)),
    asset(C::purple, "Purple", rgb(148, 78, 198), rgb(195, 122, 245), rgb(110, 48, 160), rgb(218, 166, 255)),
    asset(C::magenta, "Magenta", rgb(198, 44, 134), rgb(255, 105, 190), rgb(150, 18, 96), rgb(255, 150, 212)),
    asset(C::workTypeLabelInk, "WorkTypeLabelInk", rgb(38, 42, 48), rgb(230, 232, 236), rgb(0, 0, 0),
          rgb(255, 255, 255)),
    workTypeInk(C::workTypePoppyInk, "WorkTypePoppyInk", rgb(196, 62, 46), rgb(255, 150, 130)),
    workTypeFill(C::workTypePoppyFill, "WorkTypePoppyFill", rgb(251, 226, 220), rgb(88, 40, 34)),
    workTypeInk(C::workTypeApricotInk, "WorkTypeApricotInk", rgb(192, 102, 36), rgb(255, 180, 120)),
    workTypeFill(C::workTypeApricotFill, "WorkTypeApricotFill", rgb(252, 233, 214), rgb(84, 52, 28)),
    workTypeInk(C::workTypeHoneyInk, "WorkTypeHoneyInk", rgb(156, 114, 8), rgb(240, 200, 90)),
    workTypeFill(C::workTypeHoneyFill, "WorkTypeHoneyFill", rgb(250, 239, 200), rgb(76, 62, 20)),
    workTypeInk(C::workTypeMeadowGrassInk, "WorkTypeMeadowGrassInk", rgb(70, 128, 38), rgb(160, 215, 120)),
    workTypeFill(C::workTypeMeadowGrassFill, "WorkTypeMeadowGrassFill", rgb(226, 240, 212), rgb(40, 64, 28)),
    workTypeInk(C::workTypeSageInk, "WorkTypeSageInk", rgb(60, 115, 92), rgb(150, 205, 180)),
    workTypeFill(C::workTypeSageFill, "WorkTypeSageFill", rgb(220, 237, 229), rgb(32, 60, 50)),
    workTypeInk(C::workTypeDuskSlateInk, "WorkTypeDuskSlateInk", rgb(80, 96, 120), rgb(170, 185, 205)),
    workTypeFill(C::workTypeDuskSlateFill, "WorkTypeDuskSlateFill", rgb(224, 230, 238), rgb(44, 52, 66)),
    workTypeInk(C::workTypeEveningBlueInk, "WorkTypeEveningBlueInk", rgb(40, 90, 170), rgb(140, 180, 250)),
    workTypeFill(C::workTypeEveningBlueFill, "WorkTypeEveningBlueFill", rgb(218, 230, 250), rgb(30, 48, 86)),
    workTypeInk(C::workTypeHeatherInk, "WorkTypeHeatherInk", rgb(120, 84, 150), rgb(200, 170, 230)),
    workTypeFill(C::workTypeHeatherFill, "WorkTypeHeatherFill", rgb(236, 226, 245), rgb(62, 46, 80)),
    workTypeInk(C::workTypeWildRoseInk, "WorkTypeWildRoseInk", rgb(180, 60, 100), rgb(255, 150, 185)),
    workTypeFill(C::workTypeWildRoseFill, "WorkTypeWildRoseFill", rgb(250, 224, 234), rgb(86, 34, 54)),
    workTypeInk(C::workTypeOrchidInk, "WorkTypeOrchidInk", rgb(150, 60, 160), rgb(225, 155, 235)),
    workTypeFill(C::workTypeOrchidFill, "WorkTypeOrchidFill", rgb(244, 224, 246), rgb(76, 36, 82)),
    workTypeInk(C::workTypeWheatInk, "WorkTypeWheatInk", rgb(140, 106, 46), rgb(225, 200, 150)),
    workTypeFill(C::workTypeWheatFill, "WorkTypeWheatFill", rgb(245, 236, 216), rgb(70, 58, 36)),
    workTypeInk(C::workTypeWarmGrayInk, "WorkTypeWarmGrayInk", rgb(108, 98, 90), rgb(195, 188, 180)),
    workTypeFill(C::workTypeWarmGrayFill, "WorkTypeWarmGrayFill", rgb(236, 233, 230), rgb(56, 52, 48)),
    fixed(C::coral, rgb(255, 116, 82)),
    fixed(C::violetBlue, rgb(99, 71, 235)),
    fixed(C::amber, rgb(245, 158, 11)),
    fixed(C::tomato, rgb(255, 107, 74)),
    fixed(C::mint, rgb(95, 224, 200)),
    fixed(C::navy, rgb(4, 18, 46)),
    fixed(C::deepBlue, rgb(6, 52, 121)),
    fixed(C::midnight, rgb(2, 9, 35)),
    fixed(C::slateNavy, rgb(12, 22, 46)),
    fixed(C::white, rgb(255, 255, 255)),
    fixed(C::black, rgb(0, 0, 0)),
    // The label inks a text role takes (secondary and tertiary) read at
    // 4.5:1 or more on the page's and the cards' fills in both appearances;
    // tertiary stays the lighter of the two.
    {C::secondaryLabel,
     {},
     {rgb(0, 0, 0, 0.66), rgb(255, 255, 255, 0.66), rgb(0, 0, 0, 0.78), rgb(255, 255, 255, 0.8)}},
    {C::tertiaryLabel,
     {},
     {rgb(0, 0, 0, 0.58), rgb(255, 255, 255, 0.55), rgb(0, 0, 0, 0.7), rgb(255, 255, 255, 0.7)}},
    {C::quaternaryLabel,
     {},
     {rgb(0, 0, 0, 0.1), rgb(255, 255, 255, 0.1), rgb(0, 0, 0, 0.3), rgb(255, 255, 255, 0.3)}},
    dynamic(C::streamBlue, rgb(37, 99, 235), rgb(115, 155, 255)),
    dynamic(C::streamTerracotta, rgb(184, 69, 43), rgb(255, 148, 124)),
    dynamic(C::streamTeal, rgb(4, 100, 116), rgb(95, 224, 200)),
    dynamic(C::streamPurple, rgb(150, 60, 220), rgb(196, 134, 255)),
    dynamic(C::streamOchre, rgb(153, 96, 0), rgb(255, 198, 90)),
    dynamic(C::streamMagenta, rgb(196, 40, 110), rgb(255, 120, 181)),
    dynamic(C::streamBlueIncreased, rgb(29, 79, 187), rgb(138, 171, 255)),
    dynamic(C::streamTerracottaIncreased, rgb(150, 56, 35), rgb(255, 148, 124)),
    dynamic(C::streamTealIncreased, rgb(3, 90, 104), rgb(95, 224, 200)),
    dynamic(C::streamPurpleIncreased, rgb(121, 48, 177), rgb(201, 144, 255)),
    dynamic(C::streamOchreIncreased, rgb(122, 77, 0), rgb(255, 198, 90)),
    dynamic(C::streamMagentaIncreased, rgb(161, 33, 90), rgb(255, 125, 184)),
    dynamic(C::chart0, rgb(23, 58, 122), rgb(58, 114, 210)),
    dynamic(C::chart1, rgb(33, 89, 196), rgb(197, 222, 255)),
    dynamic(C::chart2, rgb(10, 118, 166), rgb(79, 179, 236)),
    dynamic(C::chart3, rgb(107, 123, 217), rgb(161, 179, 255)),
    dynamic(C::chart4, rgb(74, 148, 230), rgb(79, 134, 198)),
    dynamic(C::workTypeSageInkIncreased, rgb(47, 90, 72), rgb(168, 216, 194)),
}};

constexpr bool themeColorTableIsInOrder() {
  for (std::size_t i = 0; i < kThemeColors.size(); ++i) {
    if (static_cast<std::size_t>(kThemeColors[i].color) != i) return false;
  }
  return true;
}
static_assert(themeColorTableIsInOrder(), "the colour table lists every colour in declaration order");

}  // namespace

Rgba resolveColor(ThemeColor color, ColorAppearance appearance) {
  return kThemeColors[static_cast<std::size_t>(color)].values[appearance.index()];
}

Rgba resolveColor(ColorRef color, ColorAppearance appearance) {
  return resolveColor(color.color, appearance).withOpacity(color.opacity);
}

std::string_view themeColorAssetName(ThemeColor color) {
  return kThemeColors[static_cast<std::size_t>(color)].assetName;
}

std::optional<ThemeColor> themeColorNamed(std::string_view assetName) {
  if (assetName.empty()) return std::nullopt;
  for (const auto& entry : kThemeColors) {
    if (entry.assetName == assetName) return entry.color;
  }
  return std::nullopt;
}

}  // namespace orlune
