#include "ui/theme/typography.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/theme/desktop_appearance.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {
namespace {

TEST(TypographyTest, TheFourteenNamedVariants) {
  using W = FontWeight;
  using S = TextStyle;
  struct Row {
    const char* name;
    double size;
    W weight;
    double lineHeight, tracking;
    bool editorial;
    S relativeTo;
  };
  const Row rows[] = {
      {"displayEditorial", 32, W::regular, 36, -0.36, true, S::largeTitle},
      {"display", 32, W::regular, 36, -0.36, false, S::largeTitle},
      {"title", 28, W::semibold, 34, -0.34, true, S::title},
      {"title2", 22, W::medium, 26, -0.26, true, S::title2},
      {"headline", 17, W::semibold, 23, -0.14, false, S::headline},
      {"subheadline", 15, W::regular, 19, -0.08, false, S::headline},
      {"navigation", 15, W::medium, 19, 0.45, false, S::headline},
      {"bodyEditorial", 15, W::regular, 23, -0.08, true, S::body},
      {"body", 13, W::regular, 19, 0, false, S::body},
      {"bodyStrong", 13, W::semibold, 19, -0.02, false, S::body},
      {"caption", 12, W::regular, 16, 0, false, S::caption},
      {"captionStrong", 12, W::medium, 16, 0, false, S::caption},
      {"label", 10, W::medium, 13, 0.45, false, S::caption2},
      {"labelStrong", 10, W::bold, 13, 0.45, false, S::caption2},
  };
  ASSERT_EQ(std::size(rows), typography::kNamedVariants.size());
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& row = rows[i];
    const auto& named = typography::kNamedVariants[i];
    EXPECT_EQ(named.name, row.name);
    EXPECT_EQ(named.variant, (TypographyVariant{row.size, row.weight, row.lineHeight, row.tracking, false,
                                                row.editorial, row.relativeTo}))
        << row.name;
  }
  EXPECT_EQ(typography::dayBodyStrong, typography::bodyStrong);
}

TEST(TypographyTest, PreviewScaleTwoSetsBodyAtTwiceItsSizeWithTrackingUnscaled) {
  const auto& body = typography::body;
  const double size = scaledFontSize(body, 1.0, 2.0);
  EXPECT_DOUBLE_EQ(size, 26);
  EXPECT_DOUBLE_EQ(targetLineHeight(body, size), 38);
  // A font whose natural line height at 26 px is 30.25 px gets the rest.
  EXPECT_DOUBLE_EQ(typographyLineSpacing(body, size, 30.25), 7.75);
  EXPECT_DOUBLE_EQ(body.tracking, 0);
  // The desktop's text scale multiplies in as well.
  EXPECT_DOUBLE_EQ(scaledFontSize(body, 1.5, 2.0), 39);
  EXPECT_DOUBLE_EQ(textScaleFactor(1.5, 2.0), 3);
  EXPECT_DOUBLE_EQ(textScaleFactor(1.0, 1.0), 1);
}

TEST(TypographyTest, LineSpacingIsNeverNegativeAndZeroWithoutASize) {
  EXPECT_DOUBLE_EQ(typographyLineSpacing(typography::label, 10, 14.2), 0);  // natural above target 13
  EXPECT_DOUBLE_EQ(typographyLineSpacing(typography::headline, 17, 23), 0);
  TypographyVariant sizeless = typography::body;
  sizeless.size = 0;
  EXPECT_DOUBLE_EQ(typographyLineSpacing(sizeless, 0, 0), 0);
  sizeless.size = -3;
  EXPECT_DOUBLE_EQ(typographyLineSpacing(sizeless, 10, 2), 0);
}

TEST(TypographyTest, ScalesThatAreNotPositiveNumbersCountAsOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const double bad : {0.0, -1.0, nan, inf}) {
    EXPECT_DOUBLE_EQ(scaledFontSize(typography::body, bad, 1.0), 13);
    EXPECT_DOUBLE_EQ(scaledFontSize(typography::body, 1.0, bad), 13);
  }
}

TEST(TypographyTest, TextRoleColoursAndTheContrastRule) {
  struct Row {
    TextRole role;
    ThemeColor normal, increased;
  };
  const Row rows[] = {
      {TextRole::primary, ThemeColor::foreground, ThemeColor::foreground},
      {TextRole::secondary, ThemeColor::mutedInk, ThemeColor::mutedInk},
      {TextRole::tertiary, ThemeColor::tertiaryLabel, ThemeColor::secondaryLabel},
      {TextRole::quaternary, ThemeColor::quaternaryLabel, ThemeColor::tertiaryLabel},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(textRoleColor(row.role, false), ColorRef{row.normal});
    EXPECT_EQ(textRoleColor(row.role, true), ColorRef{row.increased});
  }
  using C = ColorSchemeContrast;
  EXPECT_FALSE(isIncreasedContrast(std::nullopt, C::standard));
  EXPECT_TRUE(isIncreasedContrast(std::nullopt, C::increased));
  // An override of standard contrast turns it off below that view.
  EXPECT_FALSE(isIncreasedContrast(C::standard, C::increased));
  EXPECT_TRUE(isIncreasedContrast(C::increased, C::standard));
}

TEST(TypographyTest, IconsSitOnTheBaselineAndCapTopsAlign) {
  // A 16 px icon beside text of cap height 9: the baseline guide is 12.5
  // from the icon's top, so its middle (8) lies 4.5 above the baseline.
  EXPECT_DOUBLE_EQ(iconCapHeightBaseline(9, 16), 12.5);
  EXPECT_DOUBLE_EQ(iconCapHeightBaseline(9, 16) - 16 / 2.0, 9 / 2.0);
  EXPECT_DOUBLE_EQ(capTopGuide(14, 9.5, 1), 3.5);
}

TEST(DesktopAppearanceTest, StoredThemeDesktopSchemeAndContrastOverride) {
  using T = AppearanceTheme;
  using D = DesktopColorScheme;
  using C = ColorSchemeContrast;
  struct Row {
    T theme;
    D scheme;
    bool desktopIncreased;
    std::optional<C> contrastOverride;
    ColorAppearance expected;
  };
  const Row rows[] = {
      {T::system, D::noPreference, false, std::nullopt, {false, false}},
      {T::system, D::dark, false, std::nullopt, {true, false}},
      {T::system, D::light, true, std::nullopt, {false, true}},
      {T::light, D::dark, false, std::nullopt, {false, false}},
      {T::dark, D::light, false, std::nullopt, {true, false}},
      {T::dark, D::noPreference, true, C::standard, {true, false}},
      {T::light, D::noPreference, false, C::increased, {false, true}},
  };
  for (const auto& row : rows) {
    DesktopAppearance desktop;
    desktop.colorScheme = row.scheme;
    desktop.increasedContrast = row.desktopIncreased;
    EXPECT_EQ(effectiveColorAppearance(row.theme, desktop, row.contrastOverride), row.expected);
  }
}

}  // namespace
}  // namespace orlune
