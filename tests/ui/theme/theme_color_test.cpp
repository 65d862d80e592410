#include "ui/theme/theme_color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "ui/theme/theme_palettes.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {
namespace {

constexpr ColorAppearance kLight{false, false};
constexpr ColorAppearance kDark{true, false};
constexpr ColorAppearance kLightIncreased{false, true};
constexpr ColorAppearance kDarkIncreased{true, true};

TEST(ThemeColorTest, EveryAssetNameTheViewsUseNamesOneColourAndBack) {
  std::vector<std::string> names{"fg",
                                 "MutedInk",
                                 "Hairline",
                                 "ContentFill",
                                 "SelectionFill",
                                 "SelectionInk",
                                 "ToolbarHeaderFill",
                                 "GlassCardFill",
                                 "GlassHairline",
                                 "GlassDivider",
                                 "GlassCardShadowColor",
                                 "Red",
                                 "Orange",
                                 "Yellow",
                                 "Lime",
                                 "Green",
                                 "Blue",
                                 "Indigo",
                                 "Purple",
                                 "Magenta",
                                 "WorkTypeLabelInk"};
  for (const WorkTypeColor color : kAllWorkTypeColors) {
    names.push_back("WorkType" + std::string(workTypeColorAssetStem(color)) + "Ink");
    names.push_back("WorkType" + std::string(workTypeColorAssetStem(color)) + "Fill");
  }
  ASSERT_EQ(names.size(), 45u);
  std::set<ThemeColor> seen;
  for (const auto& name : names) {
    const auto color = themeColorNamed(name);
    ASSERT_TRUE(color.has_value()) << name;
    EXPECT_EQ(themeColorAssetName(*color), name);
    seen.insert(*color);
  }
  EXPECT_EQ(seen.size(), names.size());
  EXPECT_EQ(themeColorNamed("workTypeSageInk"), std::nullopt);
  EXPECT_EQ(themeColorNamed(""), std::nullopt);
  EXPECT_EQ(themeColorAssetName(ThemeColor::coral), "");
}

TEST(ThemeColorTest, WorkTypeInksAndFillsAreTheirStemsAssets) {
  EXPECT_EQ(themeColorAssetName(workTypeInk(WorkTypeColor::sage)), "WorkTypeSageInk");
  EXPECT_EQ(themeColorAssetName(workTypeFill(WorkTypeColor::warmGray)), "WorkTypeWarmGrayFill");
  EXPECT_EQ(themeColorAssetName(workTypeInk(WorkTypeColor::meadowGrass)), "WorkTypeMeadowGrassInk");
  EXPECT_EQ(workTypeColorAssetStem(WorkTypeColor::duskSlate), "DuskSlate");
}

TEST(ThemeColorTest, DerivedTokensAreTheirBaseAtTheOpacityOfTheirName) {
  struct Case {
    ColorRef token;
    ThemeColor base;
    double opacity;
  };
  const Case cases[] = {
      {theme::coral13, ThemeColor::coral, 0.13},
      {theme::selectionFill11, ThemeColor::selectionFill, 0.11},
      {theme::selectionFill3_5, ThemeColor::selectionFill, 0.035},
      {theme::selectionFill2_5, ThemeColor::selectionFill, 0.025},
      {theme::mutedInk92, ThemeColor::mutedInk, 0.92},
      {theme::foreground3, ThemeColor::foreground, 0.03},
      {theme::workTypeSageFill16, ThemeColor::workTypeSageFill, 0.16},
      {theme::navy46, ThemeColor::navy, 0.46},
      {theme::slateNavy32, ThemeColor::slateNavy, 0.32},
  };
  for (const auto& c : cases) {
    for (const auto appearance : {kLight, kDark, kLightIncreased, kDarkIncreased}) {
      const Rgba base = resolveColor(c.base, appearance);
      const Rgba derived = resolveColor(c.token, appearance);
      EXPECT_EQ(derived.red, base.red);
      EXPECT_DOUBLE_EQ(derived.alpha, base.alpha * c.opacity);
    }
  }
  EXPECT_EQ(resolveColor(theme::navy46, kDark), rgb(4, 18, 46, 0.46));
  EXPECT_EQ(resolveColor(theme::coral, kDark), rgb(255, 116, 82));
}

TEST(ThemeColorTest, StreamColoursFollowTheirTableAndChangeWithContrast) {
  struct Case {
    StreamColor stream;
    Rgba light, dark, lightIncreased, darkIncreased;
  };
  const Case cases[] = {
      {StreamColor::blue, rgb(37, 99, 235), rgb(115, 155, 255), rgb(29, 79, 187), rgb(138, 171, 255)},
      {StreamColor::terracotta, rgb(184, 69, 43), rgb(255, 148, 124), rgb(150, 56, 35), rgb(255, 148, 124)},
      {StreamColor::teal, rgb(4, 100, 116), rgb(95, 224, 200), rgb(3, 90, 104), rgb(95, 224, 200)},
      {StreamColor::purple, rgb(150, 60, 220), rgb(196, 134, 255), rgb(121, 48, 177), rgb(201, 144, 255)},
      {StreamColor::ochre, rgb(153, 96, 0), rgb(255, 198, 90), rgb(122, 77, 0), rgb(255, 198, 90)},
      {StreamColor::magenta, rgb(196, 40, 110), rgb(255, 120, 181), rgb(161, 33, 90), rgb(255, 125, 184)},
  };
  for (const auto& c : cases) {
    // The contrast column is chosen by the caller; the appearance's own
    // contrast flag does not change a stream colour.
    for (const bool systemIncreased : {false, true}) {
      EXPECT_EQ(resolveColor(streamColor(c.stream, false), {false, systemIncreased}), c.light);
      EXPECT_EQ(resolveColor(streamColor(c.stream, false), {true, systemIncreased}), c.dark);
      EXPECT_EQ(resolveColor(streamColor(c.stream, true), {false, systemIncreased}), c.lightIncreased);
      EXPECT_EQ(resolveColor(streamColor(c.stream, true), {true, systemIncreased}), c.darkIncreased);
    }
  }
}

TEST(ThemeColorTest, ChartPaletteAndSageInkForIncreasedContrast) {
  const Rgba light[] = {rgb(23, 58, 122), rgb(33, 89, 196), rgb(10, 118, 166), rgb(107, 123, 217),
                        rgb(74, 148, 230)};
  const Rgba dark[] = {rgb(58, 114, 210), rgb(197, 222, 255), rgb(79, 179, 236), rgb(161, 179, 255),
                       rgb(79, 134, 198)};
  for (std::size_t slot = 0; slot < kChartPalette.size(); ++slot) {
    EXPECT_EQ(resolveColor(kChartPalette[slot], kLight), light[slot]);
    EXPECT_EQ(resolveColor(kChartPalette[slot], kDark), dark[slot]);
  }
  EXPECT_EQ(resolveColor(theme::workTypeSageInkIncreased, kLight), rgb(47, 90, 72));
  EXPECT_EQ(resolveColor(theme::workTypeSageInkIncreased, kDarkIncreased), rgb(168, 216, 194));
}

TEST(ThemeColorTest, AssetColoursTakeTheirDarkAndIncreasedContrastValues) {
  // Text colours must differ between the appearances, and increased
  // contrast must move them further from the background.
  const auto luminance = [](Rgba c) { return 0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue; };
  for (const ThemeColor ink : {ThemeColor::foreground, ThemeColor::mutedInk}) {
    EXPECT_LT(luminance(resolveColor(ink, kLight)), luminance(resolveColor(ink, kDark)));
    EXPECT_LE(luminance(resolveColor(ink, kLightIncreased)), luminance(resolveColor(ink, kLight)));
    EXPECT_GE(luminance(resolveColor(ink, kDarkIncreased)), luminance(resolveColor(ink, kDark)));
  }
  EXPECT_GT(luminance(resolveColor(ThemeColor::contentFill, kLight)),
            luminance(resolveColor(ThemeColor::contentFill, kDark)));
  EXPECT_GT(resolveColor(ThemeColor::hairline, kLightIncreased).alpha,
            resolveColor(ThemeColor::hairline, kLight).alpha);
}

// WCAG 2's ratio of two opaque colours.
double wcagRatio(Rgba a, Rgba b) {
  const auto luminance = [](Rgba c) {
    const auto channel = [](std::uint8_t value) {
      const double v = value / 255.0;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `top` painted over the opaque `bottom`.
Rgba over(Rgba top, Rgba bottom) {
  const auto mix = [&](std::uint8_t t, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(t * top.alpha + b * (1 - top.alpha)));
  };
  return rgb(mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue));
}

// The text inks read at 4.5:1 or more on every surface text lies on: the
// page, the cards (glass over the page) and the 5 % foreground wash of
// unselected tabs, the review panel and You's summary (over the page and
// over a card), in every appearance.
TEST(ThemeColorTest, TextInksReadOnThePageTheCardsAndTheWash) {
  for (const ColorAppearance appearance : {kLight, kDark, kLightIncreased, kDarkIncreased}) {
    const Rgba page = over(resolveColor(ThemeColor::contentFill, appearance), rgb(0, 0, 0));
    const Rgba card = over(resolveColor(ThemeColor::glassCardFill, appearance), page);
    const Rgba surfaces[] = {page, card, over(resolveColor(theme::foreground5, appearance), page),
                             over(resolveColor(theme::foreground5, appearance), card)};
    for (const ThemeColor ink : {ThemeColor::foreground, ThemeColor::mutedInk, ThemeColor::secondaryLabel,
                                 ThemeColor::tertiaryLabel}) {
      for (const Rgba surface : surfaces) {
        const Rgba text = over(resolveColor(ink, appearance), surface);
        EXPECT_GE(wcagRatio(text, surface), 4.5)
            << themeColorAssetName(ink) << " " << static_cast<int>(ink) << " dark " << appearance.dark
            << " increased " << appearance.increasedContrast << " on " << int(surface.red) << ","
            << int(surface.green) << "," << int(surface.blue);
      }
    }
  }
}

TEST(ThemeColorTest, HuesTakeThePercentageAsOpacity) {
  EXPECT_EQ(hueColor(Hue::red, 60), (ColorRef{ThemeColor::red, 0.6}));
  EXPECT_EQ(hueColor(Hue::magenta, 20), (ColorRef{ThemeColor::magenta, 0.2}));
  EXPECT_EQ(themeColorAssetName(hueColor(Hue::lime, 80).color), "Lime");
  EXPECT_EQ(themeColorAssetName(hueColor(Hue::indigo, 100).color), "Indigo");
}

TEST(ThemeColorTest, HighlightPalettesAreOpaqueAndTheSameInEveryAppearance) {
  struct Case {
    HighlightColor color;
    HighlightPalette palette;
  };
  const Case cases[] = {
      {HighlightColor::coraBlue, {rgb(17, 123, 200), rgb(6, 91, 163), rgb(223, 241, 255)}},
      {HighlightColor::teal, {rgb(14, 125, 118), rgb(7, 93, 88), rgb(221, 241, 239)}},
      {HighlightColor::violet, {rgb(109, 109, 171), rgb(80, 80, 131), rgb(232, 232, 244)}},
      {HighlightColor::berry, {rgb(167, 88, 104), rgb(127, 62, 75), rgb(246, 229, 232)}},
      {HighlightColor::evergreen, {rgb(55, 125, 91), rgb(36, 93, 66), rgb(224, 238, 231)}},
  };
  for (const auto& c : cases) EXPECT_EQ(highlightPalette(c.color), c.palette);
}

}  // namespace
}  // namespace orlune
