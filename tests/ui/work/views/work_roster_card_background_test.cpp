#include "ui/work/views/work_roster_card_background.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "testing/qt_test_application.h"

namespace orlune {
namespace {

using Look = WorkRosterCardBackground::Look;

// The background over a page fill, at a device pixel ratio, drawn from the
// picture or directly.
QImage drawn(QSize size, qreal ratio, const Look& look, bool fromPicture,
             WorkRosterCardBackground& background) {
  QImage image((QSizeF(size) * ratio).toSize() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(QColor(236, 236, 240));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(2, 2);
  if (fromPicture) {
    background.paint(painter, QRect(QPoint(0, 0), size), look, ratio);
  } else {
    WorkRosterCardBackground::paintShape(painter, QRectF(QPoint(0, 0), size), look);
  }
  return image;
}

struct Difference {
  int largest = 0;
  int pixelsOverTwo = 0;
};

Difference compare(const QImage& a, const QImage& b) {
  Difference difference;
  for (int y = 0; y < a.height(); ++y) {
    const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      const int d = std::max(
          {std::abs(qRed(left[x]) - qRed(right[x])), std::abs(qGreen(left[x]) - qGreen(right[x])),
           std::abs(qBlue(left[x]) - qBlue(right[x])), std::abs(qAlpha(left[x]) - qAlpha(right[x]))});
      difference.largest = std::max(difference.largest, d);
      if (d > 2) ++difference.pixelsOverTwo;
    }
  }
  return difference;
}

// The picture-drawn background matches the shape drawn directly, in every
// state and at the usual device pixel ratios, cards of odd and even sizes
// and one too small for the picture.
TEST(WorkRosterCardBackgroundTest, MatchesTheShapeDrawnDirectly) {
  testing::qtTestApplication();
  Look plain{QColor(255, 255, 255, 200), std::nullopt, QColor(0, 0, 0, 30), std::nullopt};
  Look hovered = plain;
  hovered.wash = QColor(0, 0, 0, 12);
  Look focused = plain;
  focused.ring = QColor(10, 110, 230);
  Look dark{QColor(40, 40, 46, 220), QColor(255, 255, 255, 14), QColor(255, 255, 255, 40),
            QColor(80, 150, 255)};
  for (const qreal ratio : {1.0, 1.5, 2.0}) {
    for (const QSize size : {QSize(300, 140), QSize(301, 141), QSize(1154, 212), QSize(90, 50)}) {
      for (const Look& look : {plain, hovered, focused, dark}) {
        WorkRosterCardBackground background;
        const QImage expected = drawn(size, ratio, look, false, background);
        const QImage actual = drawn(size, ratio, look, true, background);
        const Difference difference = compare(expected, actual);
        // Cards on whole device pixels match to rounding; one of odd size at
        // 1.5 ends on half a device pixel, which the picture puts on a whole
        // one: only its trailing edges' pixels differ.
        const bool halfPixels = ratio == 1.5 && (size.width() % 2 == 1 || size.height() % 2 == 1);
        EXPECT_LE(difference.largest, halfPixels ? 255 : 2)
            << ratio << " " << size.width() << "x" << size.height();
        EXPECT_LE(difference.pixelsOverTwo, halfPixels ? 3 * (size.width() + size.height()) * 3 / 2 : 0)
            << ratio << " " << size.width() << "x" << size.height();
        if (const char* folder = std::getenv("ORLUNE_GRAB_DIR"); folder != nullptr && *folder != '\0') {
          const QString name = QStringLiteral("%1/card-background-%2-%3x%4-%5")
                                   .arg(QString::fromLocal8Bit(folder))
                                   .arg(ratio)
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(QLatin1String(look.ring ? (look.wash ? "dark" : "focused")
                                                                : (look.wash ? "hovered" : "plain")));
          expected.save(name + QStringLiteral("-direct.png"));
          actual.save(name + QStringLiteral("-picture.png"));
        }
      }
    }
  }
}

// A new look or ratio makes a new picture; the same one is reused.
TEST(WorkRosterCardBackgroundTest, FollowsTheLookAndRatio) {
  testing::qtTestApplication();
  WorkRosterCardBackground background;
  Look light{QColor(255, 255, 255), std::nullopt, QColor(0, 0, 0, 30), std::nullopt};
  Look focused = light;
  focused.ring = QColor(10, 110, 230);
  WorkRosterCardBackground fresh;
  const QImage first = drawn(QSize(300, 140), 1, light, true, background);
  const QImage ring = drawn(QSize(300, 140), 1, focused, true, background);
  EXPECT_EQ(ring, drawn(QSize(300, 140), 1, focused, true, fresh));
  EXPECT_NE(first, ring);
  EXPECT_EQ(drawn(QSize(300, 140), 2, light, true, background),
            drawn(QSize(300, 140), 2, light, true, fresh));
}

}  // namespace
}  // namespace orlune
