#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "testing/qt_test_application.h"
#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/qt_paths.h"
#include "ui/components/views/surface_card.h"
#include "ui/components/views/surface_shadow_cache.h"

namespace orlune {
namespace {

QApplication& surfacesApp() { return testing::qtTestApplication(); }

void surfacesKeep(const QImage& image, const QString& name) {
  const char* folder = std::getenv("ORLUNE_GRAB_DIR");
  if (folder == nullptr || *folder == '\0') return;
  QDir().mkpath(QString::fromLocal8Bit(folder));
  image.save(QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png")));
}

struct SurfacesTest : ::testing::Test {
  SurfacesTest() { surfacesApp(); }
  QtTheme qt;
  LiveTheme theme{qt};
  SurfaceShadowCache shadows;
};

QImage surfacesCanvas(int width, int height, qreal ratio, const QColor& background) {
  QImage image(static_cast<int>(width * ratio), static_cast<int>(height * ratio),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(background);
  return image;
}

TEST_F(SurfacesTest, ShadowsComeFromOneBlurredPictureAndFallBelowTheCard) {
  QImage image = surfacesCanvas(400, 300, 1, Qt::white);
  {
    QPainter painter(&image);
    shadows.paint(painter, QRectF(100, 100, 200, 100), QColor(0, 0, 0, 255), 16, 12, QPointF(0, 4));
  }
  QImage scratch = surfacesCanvas(400, 300, 1, Qt::white);
  {
    QPainter painter(&scratch);
    for (int i = 0; i < 20; ++i) {
      shadows.paint(painter, QRectF(10 * i, 100, 200, 100 + i), QColor(0, 0, 0, 255), 16, 12, QPointF(0, 4));
    }
  }
  EXPECT_EQ(shadows.picturesMade(), 1u);
  // Darker below the card than above it, the same left and right.
  const auto grey = [&](int x, int y) { return qGray(image.pixel(x, y)); };
  EXPECT_LT(grey(200, 206), grey(200, 94));
  EXPECT_EQ(grey(95, 150), grey(304, 150));
  // It fades out within its margin.
  const int m = SurfaceShadowCache::margin(12);
  EXPECT_EQ(grey(200, 100 - m - 1 + 4), 255);
  EXPECT_LT(grey(200, 210), 250);
  // Another colour or pixel ratio is another picture.
  QImage retina = surfacesCanvas(400, 300, 2, Qt::white);
  {
    QPainter painter(&retina);
    shadows.paint(painter, QRectF(100, 100, 200, 100), QColor(0, 0, 0, 255), 16, 12, QPointF(0, 4));
  }
  EXPECT_EQ(shadows.picturesMade(), 2u);
  // The same shadow at twice the pixels: a logical pixel below the card.
  EXPECT_NEAR(qGray(retina.pixel(400, 412)), grey(200, 206), 12);
}

TEST_F(SurfacesTest, TheHairlineIsDrawnInsideTheCardsEdge) {
  // A dark card over white: the pixel row just outside the card stays the
  // background; the card's first row carries fill and hairline.
  theme.setStoredTheme(AppearanceTheme::dark);
  QImage image = surfacesCanvas(120, 80, 1, Qt::white);
  {
    QPainter painter(&image);
    paintSurfaceCard(painter, QRectF(10, 10, 100, 60), theme);
  }
  EXPECT_EQ(image.pixel(60, 9), qRgb(255, 255, 255));
  EXPECT_LT(qGray(image.pixel(60, 10)), 200);
  EXPECT_LT(qGray(image.pixel(60, 40)), 100);
  // The corner is rounded: its very corner pixel is background.
  EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(SurfacesTest, CardsOnAPageInEachAppearance) {
  struct Look {
    AppearanceTheme stored;
    bool increased;
    const char* name;
  };
  for (const Look look : {Look{AppearanceTheme::light, false, "surfaces-light"},
                          Look{AppearanceTheme::dark, false, "surfaces-dark"},
                          Look{AppearanceTheme::light, true, "surfaces-light-increased"}}) {
    theme.setStoredTheme(look.stored);
    DesktopAppearance desktop;
    desktop.increasedContrast = look.increased;
    theme.setDesktopAppearance(desktop);
    QImage image = surfacesCanvas(520, 260, 2, theme.color(theme::contentFill));
    {
      QPainter painter(&image);
      const QRectF cards[] = {QRectF(24, 24, 220, 120), QRectF(276, 24, 220, 200), QRectF(24, 170, 220, 54)};
      for (const auto& card : cards) paintSurfaceCardShadow(painter, card, theme, shadows);
      for (const auto& card : cards) paintSurfaceCard(painter, card, theme);
    }
    EXPECT_FALSE(image.isNull());
    surfacesKeep(image, QString::fromLatin1(look.name));
  }
}

TEST_F(SurfacesTest, APointingHandWhileEnabledOnly) {
  QPushButton button(QStringLiteral("Open"));
  makePlainPointing(&button);
  EXPECT_TRUE(button.isFlat());
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
  button.setEnabled(false);
  EXPECT_EQ(button.cursor().shape(), Qt::ArrowCursor);
  button.setEnabled(true);
  EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
  // Disabled through its parent: the same.
  QWidget parent;
  QPushButton child(QStringLiteral("Child"), &parent);
  PointingHandCursor::install(&child);
  parent.setEnabled(false);
  EXPECT_FALSE(child.testAttribute(Qt::WA_SetCursor));
}

TEST_F(SurfacesTest, HighlightTintReachesTheSubtree) {
  QWidget root;
  QWidget child(&root);
  applyHighlightTint(&root, QColor(7, 93, 88));
  EXPECT_EQ(child.palette().color(QPalette::Highlight), QColor(7, 93, 88));
  EXPECT_EQ(child.palette().color(QPalette::Link), QColor(7, 93, 88));
}

TEST_F(SurfacesTest, TheContinuousPathFillsLikeItsRectangleAwayFromTheCorners) {
  const QPainterPath path = continuousRoundedRectPath(QRectF(0, 0, 100, 60), 16);
  EXPECT_TRUE(path.contains(QPointF(50, 1)));
  EXPECT_TRUE(path.contains(QPointF(1, 30)));
  EXPECT_FALSE(path.contains(QPointF(1, 1)));
  EXPECT_FALSE(path.contains(QPointF(99, 59)));
  EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 60));
}

// Square corners are built into the one outline: filled, it paints the
// rounded outline with a square laid into each such corner; stroked, it
// keeps the rounded outline's pixels away from those corners and runs into
// each square corner's point.
TEST_F(SurfacesTest, SquareCornersPaintTheRoundedOutlineWithSquaresLaidIn) {
  struct Case {
    QRectF rect;
    double radius;
    SquareCorners square;
  };
  const Case cases[] = {
      {QRectF(0.5, 0.5, 99, 59), 9.5, {false, false, true, false, 9.5}},
      {QRectF(0, 0, 100, 60), 10, {true, true, true, true, 10}},
      {QRectF(3, 2, 80, 30), 10, {false, true, false, true, 10}},
      {QRectF(0, 0, 120, 40), 10, {true, false, false, false, 10}},
      // Too low for the radius: the corner shrinks and the square covers
      // its whole curve.
      {QRectF(0, 0, 120, 24), 10, {false, false, true, true, 10}},
  };
  const auto paint = [](const std::function<void(QPainter&)>& draw) {
    QImage image(130, 70, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
  };
  for (const Case& c : cases) {
    const QRectF& r = c.rect;
    const double side = c.square.side;
    std::vector<QPointF> squared;
    std::vector<QRectF> squares;
    if (c.square.topLeft) squared.push_back(r.topLeft()), squares.emplace_back(r.left(), r.top(), side, side);
    if (c.square.topRight)
      squared.push_back(r.topRight()), squares.emplace_back(r.right() - side, r.top(), side, side);
    if (c.square.bottomLeft)
      squared.push_back(r.bottomLeft()), squares.emplace_back(r.left(), r.bottom() - side, side, side);
    if (c.square.bottomRight)
      squared.push_back(r.bottomRight()),
          squares.emplace_back(r.right() - side, r.bottom() - side, side, side);
    const QPainterPath rounded = continuousRoundedRectPath(r, c.radius);
    const QPainterPath built = squaredContinuousRoundedRectPath(r, c.radius, c.square);
    EXPECT_EQ(built.toSubpathPolygons().size(), 1u);

    const QImage want = paint([&](QPainter& p) {
      p.fillPath(rounded, Qt::black);
      for (const QRectF& square : squares) p.fillRect(square, Qt::black);
    });
    const QImage got = paint([&](QPainter& p) { p.fillPath(built, Qt::black); });
    const QImage roundStroke = paint([&](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.drawPath(rounded);
    });
    const QImage builtStroke = paint([&](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.drawPath(built);
    });
    const double reach = kContinuousCornerReach * c.radius + 2;
    int worstFill = 0;
    int worstStroke = 0;
    for (int y = 0; y < want.height(); ++y) {
      for (int x = 0; x < want.width(); ++x) {
        // Where a square's edge and the outline share a pixel, the two
        // fills' coverages add up differently from the one outline's; and
        // a curve cut where it meets a square is flattened in other steps
        // than the whole curve (a few alpha levels along it).
        const QPointF centre(x + 0.5, y + 0.5);
        const bool onSquareEdge = std::any_of(squares.begin(), squares.end(), [&](const QRectF& square) {
          return square.adjusted(-1.5, -1.5, 1.5, 1.5).contains(centre) &&
                 !square.adjusted(1.5, 1.5, -1.5, -1.5).contains(centre);
        });
        if (!onSquareEdge) {
          worstFill = std::max(worstFill, std::abs(qAlpha(want.pixel(x, y)) - qAlpha(got.pixel(x, y))));
        }
        const bool nearSquare = std::any_of(squared.begin(), squared.end(), [&](const QPointF& at) {
          return std::abs(x + 0.5 - at.x()) < reach && std::abs(y + 0.5 - at.y()) < reach;
        });
        if (!nearSquare) {
          worstStroke = std::max(worstStroke,
                                 std::abs(qAlpha(roundStroke.pixel(x, y)) - qAlpha(builtStroke.pixel(x, y))));
        }
      }
    }
    EXPECT_LE(worstFill, 10) << r.width() << "x" << r.height();
    EXPECT_LE(worstStroke, 1) << r.width() << "x" << r.height();
    for (const QPointF& at : squared) {
      const QPoint pixel(std::clamp(static_cast<int>(at.x()) - (at.x() > r.center().x() ? 1 : 0), 0, 129),
                         std::clamp(static_cast<int>(at.y()) - (at.y() > r.center().y() ? 1 : 0), 0, 69));
      EXPECT_GT(qAlpha(got.pixel(pixel)), 100) << r.width() << "x" << r.height();
      EXPECT_GT(qAlpha(builtStroke.pixel(pixel)), 100) << r.width() << "x" << r.height();
    }
  }
}

}  // namespace
}  // namespace orlune
