#include "ui/theme/views/qt_theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>

#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/live_theme.h"

namespace orlune {
namespace {

QApplication& qtThemeTestApp() {
  static int argc = 1;
  static char name[] = "ui_theme_views_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

struct QtThemeTest : ::testing::Test {
  QtThemeTest() { qtThemeTestApp(); }
  QtTheme theme;
};

TEST_F(QtThemeTest, ColoursResolvePerAppearanceWithTheirOpacity) {
  const QColor light = theme.color(theme::foreground, {false, false});
  const QColor dark = theme.color(theme::foreground, {true, false});
  EXPECT_EQ(light, QColor(28, 31, 36));
  EXPECT_EQ(dark, QColor(232, 234, 237));
  const QColor hover = theme.color(theme::selectionFill11, {false, false});
  EXPECT_EQ(hover.rgb(), theme.color(theme::selectionFill, {false, false}).rgb());
  EXPECT_NEAR(hover.alphaF(), 0.11, 0.002);
  EXPECT_EQ(theme.color(theme::coral, {true, true}), QColor(255, 116, 82));
}

TEST_F(QtThemeTest, VariantsAreSetInPixelsWithTrackingAndNeverNegativeSpacing) {
  const ThemeEnvironment plain;
  for (const auto& named : typography::kNamedVariants) {
    const ThemeFont& font = theme.font(named.variant, plain);
    EXPECT_EQ(font.font.pixelSize(), static_cast<int>(named.variant.size)) << named.name.data();
    EXPECT_EQ(font.font.letterSpacingType(), QFont::AbsoluteSpacing);
    // Qt keeps letter spacing in 1/64 pixel.
    EXPECT_NEAR(font.font.letterSpacing(), named.variant.tracking, 1.0 / 64);
    EXPECT_GE(font.lineSpacing, 0);
    EXPECT_GE(font.lineStep(), font.naturalLineHeight);
    EXPECT_GT(font.capHeight, 0);
    EXPECT_EQ(font.font.weight(), static_cast<QFont::Weight>(fontWeightNumber(named.variant.weight)));
  }
  // Preview scale 2 sets body at 26 px, aiming at 38 px between baselines
  // unless the font is taller by itself.
  ThemeEnvironment preview;
  preview.fontPreviewScale = 2;
  const ThemeFont& body = theme.font(typography::body, preview);
  EXPECT_EQ(body.font.pixelSize(), 26);
  EXPECT_DOUBLE_EQ(body.lineSpacing, std::max(38 - body.naturalLineHeight, 0.0));
  EXPECT_DOUBLE_EQ(body.font.letterSpacing(), 0);
  // The desktop's text scale multiplies in too.
  EXPECT_EQ(theme.font(typography::body, preview, 1.5).font.pixelSize(), 39);
}

TEST_F(QtThemeTest, LookupsReturnTheCachedFont) {
  const ThemeEnvironment plain;
  const ThemeFont* first = &theme.font(typography::navigation, plain);
  EXPECT_EQ(&theme.font(typography::navigation, plain), first);
  ThemeEnvironment other;
  other.fontOverride = ThemeFontOverride{SystemFontFace::newYork, FontWidth::standard, 2};
  const ThemeFont& serif = theme.font(typography::navigation, other);
  EXPECT_NE(&serif, first);
  EXPECT_EQ(serif.font.weight(), QFont::Bold);  // medium + 2
  EXPECT_EQ(&theme.font(typography::navigation, other), &serif);
}

TEST_F(QtThemeTest, DesignsMapToTheDesktopsGenericFamilies) {
  const ThemeEnvironment plain;
  const QFont editorial = theme.font(typography::title, plain).font;
  EXPECT_EQ(editorial.family(), QtTheme::serifFamily());
  TypographyVariant code = typography::body;
  code.monospaced = true;
  code.editorial = true;
  const QFont mono = theme.font(code, plain).font;
  EXPECT_EQ(mono.family(), QtTheme::monospaceFamily());
  EXPECT_TRUE(QFontInfo(mono).fixedPitch());
  // The standard family keeps digits steady where a number changes.
  EXPECT_TRUE(QtTheme::hasTabularDigits(theme.font(typography::body, plain).font))
      << QtTheme::standardFamily().toStdString();
}

TEST_F(QtThemeTest, IconsAreTintedPicturesOfEveryGlyph) {
  for (const IconGlyph glyph : allIconGlyphs()) {
    const QPixmap& picture = theme.icon(glyph, QColor(200, 20, 40), 16, 2.0);
    ASSERT_FALSE(picture.isNull()) << iconGlyphName(glyph);
    EXPECT_EQ(picture.width(), 32);
    const QImage image = picture.toImage();
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (pixel.alpha() < 200) continue;
        ++inked;
        // Premultiplied storage may round a channel by one.
        EXPECT_NEAR(pixel.red(), 200, 1);
        EXPECT_NEAR(pixel.green(), 20, 1);
        EXPECT_NEAR(pixel.blue(), 40, 1);
      }
    }
    EXPECT_GT(inked, 20) << iconGlyphName(glyph);
  }
  EXPECT_EQ(&theme.icon(IconGlyph::check, QColor(200, 20, 40), 16, 2.0),
            &theme.icon(IconGlyph::check, QColor(200, 20, 40), 16, 2.0));
}

TEST_F(QtThemeTest, LiveThemeFollowsTheStoredThemeTheDesktopAndReducedMotion) {
  LiveTheme live(theme);
  int changes = 0;
  QObject::connect(&live, &LiveTheme::changed, [&] { ++changes; });
  FixedDesktopAppearanceSource desktop;
  live.follow(desktop);
  EXPECT_FALSE(live.appearance().dark);
  desktop.set({DesktopColorScheme::dark, true, true, 1.25});
  EXPECT_TRUE(live.appearance().dark);
  EXPECT_TRUE(live.appearance().increasedContrast);
  EXPECT_EQ(live.animationMs(theme::standardAnimation), 0);
  live.setStoredTheme(AppearanceTheme::light);
  EXPECT_FALSE(live.appearance().dark);
  ThemeEnvironment standardContrast;
  standardContrast.contrastOverride = ColorSchemeContrast::standard;
  EXPECT_FALSE(live.appearance(standardContrast).increasedContrast);
  desktop.set({});
  EXPECT_EQ(live.animationMs(theme::standardAnimation), 240);
  EXPECT_EQ(changes, 3);
  live.setHighlightColor(HighlightColor::teal);
  EXPECT_EQ(live.tint(), QColor(7, 93, 88));
}

}  // namespace
}  // namespace orlune
