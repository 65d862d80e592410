#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <string>

#include "plan_views_test_app.h"
#include "ui/plan/views/craft_calendar_block_painter.h"
#include "ui/theme/typography.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {
namespace {

QImage tileLinePicture(double scale, const QFont& font, const std::function<void(QPainter&)>& paint) {
  QImage image(static_cast<int>(240 * scale), static_cast<int>(24 * scale),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QColor(31, 111, 235, 230));
  painter.setFont(font);
  paint(painter);
  return image;
}

// A line drawn from its kept glyphs has the pixels of the painter drawing
// its text, at whole and fractional pixel ratios and baselines, in the
// tiles' fonts; lines of other directions, with tabs or with fallback
// fonts included.
TEST(CraftTileLineTest, KeptGlyphsPaintThePixelsOfTheText) {
  plan_views_test::planViewsApp();
  QtTheme qt;
  LiveTheme theme(qt);
  const QString texts[] = {
      QStringLiteral("Standup"),
      QStringLiteral("Design review · 10:00–10:30"),
      QString::fromUtf8("R\u00e9union d\u2019\u00e9quipe, fl\u00fbte\u2026"),
      QString::fromUtf8("1:1 with Ana \u4f1a\u8bae"),
      QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd team"),
      QString::fromUtf8("Sync \U0001E900\U0001E901"),
      QStringLiteral("Tab\tstop"),
      QStringLiteral("Team 9 · 3 people · Video"),
  };
  const QFont fonts[] = {theme.font(typography::captionStrong).font, theme.font(typography::label).font};
  const double scales[] = {1, 1.25, 1.5, 2};
  // Baselines on and between whole pixels and 64ths of a point.
  const QPointF baselines[] = {{3.4, 12.7},   {10, 15.25},     {0.33, 9.9},          {17.015625, 11.5},
                               {5.49, 13.51}, {7.75, 12.3333}, {12.1328125, 14.125}, {2.6, 10.8}};
  int drawnFromGlyphs = 0;
  for (const QFont& font : fonts) {
    for (const QString& text : texts) {
      for (double scale : scales) {
        for (const QPointF& baseline : baselines) {
          SCOPED_TRACE(text.toStdString() + " x" + std::to_string(scale) + " at " +
                       std::to_string(baseline.x()) + ", " + std::to_string(baseline.y()));
          const CraftTileLine line{text, baseline, craftTileGlyphs(text, font)};
          if (!line.glyphs.isEmpty()) ++drawnFromGlyphs;
          const QImage expected =
              tileLinePicture(scale, font, [&](QPainter& painter) { painter.drawText(baseline, text); });
          const QImage drawn =
              tileLinePicture(scale, font, [&](QPainter& painter) { paintCraftTileLine(painter, line); });
          EXPECT_TRUE(drawn == expected);
        }
      }
    }
  }
  // Only the lines with right-to-left letters and the one with a tab are
  // left to the text.
  EXPECT_EQ(drawnFromGlyphs, 2 * 5 * 4 * 8);
}

// A number centred on a badge from its kept glyphs has the pixels of the
// painter centring the text in the badge's box, clipped to the box or not.
TEST(CraftTileLineTest, CentredGlyphsPaintThePixelsOfTheTextInItsBox) {
  plan_views_test::planViewsApp();
  QtTheme qt;
  LiveTheme theme(qt);
  const QFont font = theme.font(typography::label).font;
  const QString numbers[] = {QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("12"),
                             QStringLiteral("30"), QStringLiteral("104")};
  // Boxes the numbers fit and boxes they overflow (wider, taller, or both).
  const QRectF boxes[] = {{4, 4, 16, 16},
                          {3.4, 7.3, 16, 16},
                          {10.75, 2.125, 16, 16},
                          {0.33, 5.9, 16, 16},
                          {17.015625, 3.1328125, 16, 16},
                          {6.5, 4.49, 16, 16},
                          {5.3, 6.2, 9, 16},
                          {2.75, 3.4, 30, 8.5},
                          {8.1, 1.9, 7.5, 7}};
  const double scales[] = {1, 1.25, 1.5, 2};
  int drawnFromGlyphs = 0;
  for (const QString& number : numbers) {
    for (double scale : scales) {
      for (const QRectF& box : boxes) {
        SCOPED_TRACE(number.toStdString() + " x" + std::to_string(scale) + " at " + std::to_string(box.x()) +
                     ", " + std::to_string(box.y()));
        for (const bool clips : {true, false}) {
          const int flags = clips ? Qt::AlignCenter : Qt::AlignCenter | Qt::TextDontClip;
          const CraftTileLine line = craftCentredTileLine(number, font, box, clips);
          if (!line.glyphs.isEmpty()) ++drawnFromGlyphs;
          const QImage expected =
              tileLinePicture(scale, font, [&](QPainter& painter) { painter.drawText(box, flags, number); });
          const QImage drawn =
              tileLinePicture(scale, font, [&](QPainter& painter) { paintCraftTileLine(painter, line); });
          EXPECT_TRUE(drawn == expected) << (clips ? "clipped" : "unclipped");
        }
      }
    }
  }
  EXPECT_EQ(drawnFromGlyphs, 5 * 4 * 9 * 2);
}

}  // namespace
}  // namespace orlune
