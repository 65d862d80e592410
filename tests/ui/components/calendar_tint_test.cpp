#include "ui/components/calendar_tint.h"

#include <gtest/gtest.h>

#include <random>

#include "ui/theme/theme_color.h"
#include "ui/theme/theme_tokens.h"

namespace orlune::calendar_tint {
namespace {

constexpr ColorAppearance kLight{false, false};
constexpr ColorAppearance kDark{true, false};
constexpr ColorAppearance kLightHigh{false, true};
constexpr ColorAppearance kDarkHigh{true, true};

TEST(CalendarTintTest, ReadsExactlyAHashAndSixHexDigits) {
  struct Case {
    std::optional<std::string_view> text;
    RGB colour;
  };
  const Case cases[] = {
      {"#FF0000", {1, 0, 0, 1}},
      {"#00ff80", {0, 1, 128 / 255.0, 1}},
      {"#0a0B0c", {10 / 255.0, 11 / 255.0, 12 / 255.0, 1}},
      {"FF0000", kDefaultGrey},
      {"#F00", kDefaultGrey},
      {std::nullopt, kDefaultGrey},
      {"#GG0000", kDefaultGrey},
      {"#+FFFFF", kDefaultGrey},  // a sign is not a digit
      {"#-00001", kDefaultGrey},
      {"# FFFFF", kDefaultGrey},
      {"#FF0000 ", kDefaultGrey},
      {"", kDefaultGrey},
      {"#FFFFFFFF", kDefaultGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    EXPECT_EQ(calendarColor(c.text), c.colour);
  }
}

TEST(CalendarTintTest, FillOpacityByAppearance) {
  const RGB red{1, 0, 0, 0.5};
  EXPECT_EQ(fill(kLight, red), (RGB{1, 0, 0, 0.2}));
  EXPECT_EQ(fill(kDark, red), (RGB{1, 0, 0, 0.3}));
  EXPECT_EQ(fill(kLightHigh, red), (RGB{1, 0, 0, 0.15}));
  EXPECT_EQ(fill(kDarkHigh, red), (RGB{1, 0, 0, 0.2}));
}

TEST(CalendarTintTest, InkKeepsAReadableHueAndOtherwiseStepsTowardsTheTarget) {
  // Dark enough on light: kept as it is, alpha included.
  const RGB navy{0.05, 0.1, 0.35, 0.8};
  EXPECT_EQ(ink(kLight, navy), navy);

  // In the dark appearance a dark colour is lifted towards white by 5 % steps.
  const RGB lifted = ink(kDark, navy);
  EXPECT_EQ(lifted.alpha, 1);
  const double f = (lifted.red - navy.red) / (1 - navy.red);
  EXPECT_NEAR(std::round(f * 20), f * 20, 1e-9);  // a whole number of steps
  EXPECT_GT(f, 0);
  EXPECT_LT(f, 1);
  EXPECT_NEAR((lifted.green - navy.green) / (1 - navy.green), f, 1e-12);
  // Increased contrast needs 7 : 1 and lifts it further.
  const RGB liftedHigh = ink(kDarkHigh, navy);
  EXPECT_GT(liftedHigh.red, lifted.red);

  // White on the light card under increased contrast: darkened to 7 : 1 in 5 % steps, fully opaque.
  const RGB midGrey{0.5, 0.5, 0.5, 1};
  const RGB fromWhite = ink(kLightHigh, RGB{1, 1, 1, 0.4});
  EXPECT_EQ(fromWhite.alpha, 1);
  EXPECT_NEAR(std::round((1 - fromWhite.red) * 20), (1 - fromWhite.red) * 20, 1e-9);
  EXPECT_GE(contrastRatio(fromWhite, RGB{0.85 + 0.15, 1, 1, 1}), 7);
  EXPECT_NE(ink(kLight, midGrey), midGrey);
}

TEST(CalendarTintTest, ContrastRatio) {
  EXPECT_NEAR(contrastRatio({1, 1, 1, 1}, {0, 0, 0, 1}), 21, 1e-12);
  EXPECT_NEAR(contrastRatio({0, 0, 0, 1}, {1, 1, 1, 1}), 21, 1e-12);
  EXPECT_NEAR(contrastRatio({0.5, 0.5, 0.5, 1}, {0.5, 0.5, 0.5, 1}), 1, 1e-12);
  EXPECT_NEAR(relativeLuminance({0.04045, 0.04045, 0.04045, 1}), 0.04045 / 12.92, 1e-12);
}

// `top` painted over the opaque `bottom`, in 0..1 components.
RGB over(const Rgba& top, const RGB& bottom) {
  const auto mix = [&](std::uint8_t t, double b) { return t / 255.0 * top.alpha + b * (1 - top.alpha); };
  return {mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue), 1};
}

// Every ink either meets the ratio against both composited surfaces or is
// the target itself. The surfaces are the theme's own, as the week canvas
// paints them: the card (glass over the page) and the highlighted day's
// column (the card washed with 2.5 % of the selection colour).
TEST(CalendarTintTest, InksMeetTheRatioOrAreTheTarget) {
  std::mt19937 random(18104);
  std::uniform_real_distribution<double> channel(0, 1);
  for (ColorAppearance appearance : {kLight, kDark, kLightHigh, kDarkHigh}) {
    const RGB page = over(resolveColor(ThemeColor::contentFill, appearance), RGB{0, 0, 0, 1});
    const RGB card = over(resolveColor(ThemeColor::glassCardFill, appearance), page);
    const RGB column = over(resolveColor(theme::selectionFill2_5, appearance), card);
    for (int i = 0; i < 2000; ++i) {
      const RGB tint{channel(random), channel(random), channel(random), 1};
      const RGB out = ink(appearance, tint);
      const bool dark = appearance.dark;
      const double required = appearance.increasedContrast ? 7.0 : 4.5;
      const double a = fillOpacity(appearanceOf(appearance));
      const RGB target = dark ? RGB{1, 1, 1, 1} : RGB{0, 0, 0, 1};
      for (const RGB& base : {card, column}) {
        const RGB composited{tint.red * a + base.red * (1 - a), tint.green * a + base.green * (1 - a),
                             tint.blue * a + base.blue * (1 - a), 1};
        // The code holds these surfaces to four places.
        EXPECT_TRUE(contrastRatio(out, composited) >= required - 0.01 || out == target)
            << "dark " << dark << " increased " << appearance.increasedContrast << " ratio "
            << contrastRatio(out, composited);
      }
    }
  }
}

}  // namespace
}  // namespace orlune::calendar_tint
