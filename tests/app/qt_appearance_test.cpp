#include "app/qt_appearance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

namespace orlune {
namespace {

TEST(QtAppearanceTest, DarkAndLightPalettesAndBackToTheDesktop) {
  int argc = 1;
  char name[] = "app_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  const QColor desktopWindow = QApplication::palette().color(QPalette::Window);

  QtAppearance appearance;
  appearance.apply(AppearanceTheme::dark);
  EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
  EXPECT_GT(QApplication::palette().color(QPalette::WindowText).lightness(), 180);

  appearance.apply(AppearanceTheme::light);
  EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 180);

  appearance.apply(AppearanceTheme::system);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), desktopWindow);
}

}  // namespace
}  // namespace orlune
