#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <cstdlib>

#include "ui/components/views/pointing_hand_cursor.h"
#include "ui/components/views/qt_paths.h"
#include "ui/components/views/surface_card.h"
#include "ui/components/views/surface_shadow_cache.h"

namespace orlune {
namespace {

QApplication& surfacesApp() {
  static int argc = 1;
  static char name[] = "ui_components_views_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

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

}  // namespace
}  // namespace orlune
