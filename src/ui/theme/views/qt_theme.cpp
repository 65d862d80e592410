#include "ui/theme/views/qt_theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>
#include <cmath>
#include <functional>

#include "ui/theme/fontconfig_face_source.h"
#include "ui/theme/theme_font_override.h"

namespace orlune {

namespace {

std::size_t qtThemeCombine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t qtThemeVariantHash(const TypographyVariant& v) {
  std::size_t seed = std::hash<double>{}(v.size);
  seed = qtThemeCombine(seed, static_cast<std::size_t>(v.weight));
  seed = qtThemeCombine(seed, std::hash<double>{}(v.lineHeight));
  seed = qtThemeCombine(seed, std::hash<double>{}(v.tracking));
  seed = qtThemeCombine(seed, (v.monospaced ? 1u : 0u) | (v.editorial ? 2u : 0u));
  return qtThemeCombine(seed, static_cast<std::size_t>(v.relativeTo));
}

std::size_t qtThemeFontKeyHash(const TypographyVariant& variant,
                               const std::optional<ThemeFontOverride>& fontOverride, double scale) {
  std::size_t seed = qtThemeVariantHash(variant);
  seed = qtThemeCombine(seed, fontOverride ? hashValue(*fontOverride) : 0x51u);
  return qtThemeCombine(seed, std::hash<double>{}(scale));
}

QFont::Weight qtThemeWeight(FontWeight weight) {
  return static_cast<QFont::Weight>(fontWeightNumber(weight));
}

int qtThemeStretch(FontWidth width) {
  switch (width) {
    case FontWidth::standard:
      return QFont::Unstretched;
    case FontWidth::condensed:
      return QFont::Condensed;
    case FontWidth::compressed:
      return QFont::ExtraCondensed;
    case FontWidth::expanded:
      return QFont::Expanded;
  }
  return QFont::Unstretched;
}

QFont qtThemeSystemFont(SystemFontDesign design) {
  switch (design) {
    case SystemFontDesign::monospaced: {
      QFont font(QtTheme::monospaceFamily());
      font.setStyleHint(QFont::Monospace);
      font.setFixedPitch(true);
      return font;
    }
    case SystemFontDesign::serif: {
      QFont font(QtTheme::serifFamily());
      font.setStyleHint(QFont::Serif);
      return font;
    }
    case SystemFontDesign::standard:
    case SystemFontDesign::rounded:
      // No rounded design here: the plain system font stands in for it.
      break;
  }
  QFont font(QtTheme::standardFamily());
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QFont qtThemeFontOf(const FontChoice& choice) {
  const int pixelSize = std::max(1, static_cast<int>(std::lround(choice.pixelSize)));
  if (choice.face) {
    QFont font(QString::fromStdString(choice.face->family));
    font.setStyleName(QString::fromStdString(choice.face->style));
    font.setPixelSize(pixelSize);
    if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) == 0) return font;
  }
  QFont font = qtThemeSystemFont(choice.design);
  font.setPixelSize(pixelSize);
  font.setWeight(qtThemeWeight(choice.weight));
  if (choice.design == SystemFontDesign::standard) font.setStretch(qtThemeStretch(choice.width));
  return font;
}

// The natural line height of a font as text layout lays lines out: ascent
// + descent + leading of one line.
double qtThemeNaturalLineHeight(const QFont& font) {
  QTextLayout layout(QStringLiteral("Hg"), font);
  layout.setCacheEnabled(false);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLeadingIncluded(true);
  line.setLineWidth(1e6);
  layout.endLayout();
  return line.height();
}

}  // namespace

std::size_t QtTheme::FontKeyHash::operator()(const FontKey& key) const {
  return qtThemeFontKeyHash(key.variant, key.fontOverride, key.scale);
}

std::size_t QtTheme::FontKeyHash::operator()(const FontKeyView& key) const {
  return qtThemeFontKeyHash(*key.variant, *key.fontOverride, key.scale);
}

bool QtTheme::FontKeyEqual::operator()(const FontKeyView& a, const FontKey& b) const {
  return *a.variant == b.variant && *a.fontOverride == b.fontOverride && a.scale == b.scale;
}

std::size_t QtTheme::IconKeyHash::operator()(const IconKey& key) const {
  std::size_t seed = static_cast<std::size_t>(key.glyph);
  seed = qtThemeCombine(seed, key.tint);
  seed = qtThemeCombine(seed, static_cast<std::size_t>(key.side));
  return qtThemeCombine(seed, static_cast<std::size_t>(key.ratioPercent));
}

QtTheme::QtTheme(std::shared_ptr<const FontFaceSource> faces)
    : faces_(faces ? std::move(faces) : std::make_shared<FontconfigFaceSource>()) {
  for (std::size_t a = 0; a < kColorAppearanceCount; ++a) {
    const ColorAppearance appearance{(a & 1) != 0, (a & 2) != 0};
    for (std::size_t c = 0; c < kThemeColorCount; ++c) {
      colours_[a][c] = toQColor(resolveColor(static_cast<ThemeColor>(c), appearance));
    }
  }
}

QtTheme::~QtTheme() = default;

QColor QtTheme::toQColor(const Rgba& colour) {
  QColor out(colour.red, colour.green, colour.blue);
  out.setAlphaF(static_cast<float>(std::clamp(colour.alpha, 0.0, 1.0)));
  return out;
}

QColor QtTheme::color(ColorRef colour, ColorAppearance appearance) const {
  QColor out = colours_[appearance.index()][static_cast<std::size_t>(colour.color)];
  if (colour.opacity != 1.0)
    out.setAlphaF(static_cast<float>(std::clamp(out.alphaF() * colour.opacity, 0.0, 1.0)));
  return out;
}

QString QtTheme::standardFamily() {
  static const QString family = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
  return family;
}

QString QtTheme::serifFamily() {
  static const QString family = QFontInfo(QFont(QStringLiteral("serif"))).family();
  return family;
}

QString QtTheme::monospaceFamily() {
  static const QString family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  return family;
}

bool QtTheme::hasTabularDigits(const QFont& font) {
  const QFontMetricsF metrics(font);
  const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero) return false;
  }
  return true;
}

ThemeFont QtTheme::makeFont(const TypographyVariant& variant,
                            const std::optional<ThemeFontOverride>& fontOverride, double scale) {
  const double size = variant.size * scale;
  const FontChoice choice =
      fontOverride ? overrideFontChoice(variant.monospaced, *fontOverride, size, variant.weight, faces_)
                   : systemFontChoice(variant.monospaced, variant.editorial, size, variant.weight);
  ThemeFont out;
  out.font = qtThemeFontOf(choice);
  out.font.setLetterSpacing(QFont::AbsoluteSpacing, variant.tracking);
  out.font.setKerning(true);
  out.scaledSize = size;
  const QFontMetricsF metrics(out.font);
  out.naturalLineHeight = qtThemeNaturalLineHeight(out.font);
  out.lineSpacing = typographyLineSpacing(variant, size, out.naturalLineHeight);
  out.capHeight = metrics.capHeight();
  out.ascent = metrics.ascent();
  return out;
}

const ThemeFont& QtTheme::font(const TypographyVariant& variant, const ThemeEnvironment& environment,
                               double desktopTextScale) {
  const double scale = textScaleFactor(desktopTextScale, environment.fontPreviewScale);
  const FontKeyView view{&variant, &environment.fontOverride, scale};
  if (const auto found = fonts_.find(view); found != fonts_.end()) return found->second;
  FontKey key{variant, environment.fontOverride, scale};
  auto made = makeFont(variant, environment.fontOverride, scale);
  return fonts_.emplace(std::move(key), std::move(made)).first->second;
}

const QPixmap& QtTheme::icon(IconGlyph glyph, const QColor& tint, int side, double devicePixelRatio) {
  const IconKey key{glyph, tint.rgba(), side, static_cast<int>(std::lround(devicePixelRatio * 100))};
  if (const auto found = icons_.find(key); found != icons_.end()) return found->second;
  QPixmap picture;
  QSvgRenderer renderer(QStringLiteral(":/orlune/icons/%1.svg").arg(QLatin1String(iconGlyphName(glyph))));
  if (renderer.isValid() && side > 0) {
    const int pixels = std::max(1, static_cast<int>(std::lround(side * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      renderer.render(&painter, QRectF(0, 0, pixels, pixels));
      // The drawing's own colour is replaced by the tint: only its coverage
      // is kept.
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(image.rect(), tint);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    picture = QPixmap::fromImage(std::move(image));
  }
  return icons_.emplace(key, std::move(picture)).first->second;
}

}  // namespace orlune
