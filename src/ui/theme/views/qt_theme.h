#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/theme/color_appearance.h"
#include "ui/theme/font_face_cache.h"
#include "ui/theme/icon_glyph.h"
#include "ui/theme/theme_color.h"
#include "ui/theme/theme_environment.h"
#include "ui/theme/typography.h"

namespace orlune {

// A variant set in a font: the font (pixel size, weight, tracking as
// absolute letter spacing) and its line metrics, in pixels.
struct ThemeFont {
  QFont font;
  double scaledSize = 0;         // S
  double naturalLineHeight = 0;  // ascent + descent + leading
  double lineSpacing = 0;        // added between lines, never negative
  double capHeight = 0;
  double ascent = 0;

  // The distance between the baselines of two lines.
  double lineStep() const { return naturalLineHeight + lineSpacing; }
};

// The Qt mapping of the theme: colour + appearance → QColor, variant +
// environment → a cached font, glyph + tint + size → a cached picture.
// Lookups after the first of each key allocate nothing. Main thread only.
class QtTheme {
 public:
  explicit QtTheme(std::shared_ptr<const FontFaceSource> faces = nullptr);
  ~QtTheme();
  QtTheme(const QtTheme&) = delete;
  QtTheme& operator=(const QtTheme&) = delete;

  static QColor toQColor(const Rgba& colour);

  QColor color(ColorRef colour, ColorAppearance appearance) const;

  // The font of a variant for the desktop's text scale and the environment
  // (font override, preview scale).
  const ThemeFont& font(const TypographyVariant& variant, const ThemeEnvironment& environment,
                        double desktopTextScale = 1.0);
  // How many fonts have been made so far (each variant, environment and
  // scale once).
  std::size_t madeFonts() const { return fonts_.size(); }

  // The glyph's picture, tinted, `side` logical pixels square at the
  // device pixel ratio; a null picture when the set has none.
  const QPixmap& icon(IconGlyph glyph, const QColor& tint, int side, double devicePixelRatio = 1.0);

  FontFaceCache& faces() { return faces_; }

  // The families of the system designs fontconfig resolves here.
  static QString standardFamily();
  static QString serifFamily();
  static QString monospaceFamily();

  // Whether all ten digits of the font advance by the same width, so a
  // changing number never moves the text beside it.
  static bool hasTabularDigits(const QFont& font);

 private:
  struct FontKey {
    TypographyVariant variant;
    std::optional<ThemeFontOverride> fontOverride;
    double scale = 1;
    bool operator==(const FontKey&) const = default;
  };
  struct FontKeyView {
    const TypographyVariant* variant;
    const std::optional<ThemeFontOverride>* fontOverride;
    double scale;
  };
  struct FontKeyHash {
    using is_transparent = void;
    std::size_t operator()(const FontKey& key) const;
    std::size_t operator()(const FontKeyView& key) const;
  };
  struct FontKeyEqual {
    using is_transparent = void;
    bool operator()(const FontKey& a, const FontKey& b) const { return a == b; }
    bool operator()(const FontKeyView& a, const FontKey& b) const;
    bool operator()(const FontKey& a, const FontKeyView& b) const { return (*this)(b, a); }
  };
  struct IconKey {
    IconGlyph glyph;
    QRgb tint;
    int side;
    int ratioPercent;
    bool operator==(const IconKey&) const = default;
  };
  struct IconKeyHash {
    std::size_t operator()(const IconKey& key) const;
  };

  ThemeFont makeFont(const TypographyVariant& variant, const std::optional<ThemeFontOverride>& fontOverride,
                     double scale);

  FontFaceCache faces_;
  std::array<std::array<QColor, kThemeColorCount>, kColorAppearanceCount> colours_;
  std::unordered_map<FontKey, ThemeFont, FontKeyHash, FontKeyEqual> fonts_;
  std::unordered_map<IconKey, QPixmap, IconKeyHash> icons_;
};

}  // namespace orlune
