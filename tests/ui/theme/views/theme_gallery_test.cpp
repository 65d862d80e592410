#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "ui/theme/theme_tokens.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

QApplication& themeGalleryApp() {
  static int argc = 1;
  static char name[] = "ui_theme_views_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// Writes a picture to $ORLUNE_GRAB_DIR (when set) for a person to look at.
void themeGalleryKeep(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

// Every glyph at 16 and 32 pixels and every variant, in one appearance.
QImage themeGallery(QtTheme& theme, ColorAppearance appearance) {
  constexpr int kColumns = 8;
  constexpr int kCell = 150;
  const int rows = (static_cast<int>(kIconGlyphCount) + kColumns - 1) / kColumns;
  QImage image(kColumns * kCell, rows * 56 + 14 * 40 + 20, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(1);
  image.fill(theme.color(theme::contentFill, appearance));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const ThemeEnvironment plain;
  const ThemeFont& caption = theme.font(typography::caption, plain);
  const QColor ink = theme.color(theme::foreground, appearance);
  const QColor muted = theme.color(theme::mutedInk, appearance);
  for (std::size_t i = 0; i < kIconGlyphCount; ++i) {
    const IconGlyph glyph = allIconGlyphs()[i];
    const int x = static_cast<int>(i % kColumns) * kCell + 8;
    const int y = static_cast<int>(i / kColumns) * 56 + 8;
    painter.drawPixmap(x, y + 8, theme.icon(glyph, ink, 16, 1.0));
    painter.drawPixmap(x + 24, y, theme.icon(glyph, ink, 32, 1.0));
    painter.setFont(caption.font);
    painter.setPen(muted);
    painter.drawText(
        QRectF(x, y + 34, kCell - 12, 18), Qt::AlignLeft,
        QString::fromLatin1(iconGlyphName(glyph).data(), static_cast<int>(iconGlyphName(glyph).size())));
  }
  int y = rows * 56 + 16;
  for (const auto& named : typography::kNamedVariants) {
    const ThemeFont& font = theme.font(named.variant, plain);
    painter.setFont(font.font);
    painter.setPen(ink);
    painter.drawText(
        QPointF(8, y + font.ascent),
        QStringLiteral("%1 — The quick brown fox 0123456789").arg(QString::fromLatin1(named.name.data())));
    y += static_cast<int>(std::ceil(font.lineStep())) + 8;
  }
  return image;
}

TEST(ThemeGalleryTest, EveryGlyphAndVariantDrawsInEachAppearance) {
  themeGalleryApp();
  QtTheme theme;
  struct Look {
    ColorAppearance appearance;
    const char* name;
  };
  for (const Look look :
       {Look{{false, false}, "theme-light"}, Look{{true, false}, "theme-dark"},
        Look{{false, true}, "theme-light-increased"}, Look{{true, true}, "theme-dark-increased"}}) {
    const QImage image = themeGallery(theme, look.appearance);
    EXPECT_FALSE(image.isNull());
    themeGalleryKeep(image, QString::fromLatin1(look.name));
  }
}

}  // namespace
}  // namespace orlune
