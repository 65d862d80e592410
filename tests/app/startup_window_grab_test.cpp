// The start-up window as it shows while launch catches up, grabbed in the
// light and the dark appearance (into ORLUNE_GRAB_DIR when set, to look at).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/qt_appearance.h"
#include "testing/temp_dir.h"
#include "ui/shell/views/history_startup_view.h"

namespace orlune {
namespace {

// How many pixels of the picture are near the colour.
int pixelsNear(const QImage& image, const QColor& color) {
  int count = 0;
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
              std::abs(pixel.blue() - color.blue()) <
          40)
        ++count;
    }
  }
  return count;
}

TEST(StartupWindowGrabTest, TheCatchingUpViewReadsInLightAndDark) {
  int argc = 1;
  char name[] = "app_tests";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  testing::TempDir dir;
  const char* grabs = std::getenv("ORLUNE_GRAB_DIR");
  const std::filesystem::path folder = grabs ? std::filesystem::path(grabs) : dir.path();
  std::filesystem::create_directories(folder);

  QtAppearance appearance;
  for (const auto& [theme, file] : {std::pair{AppearanceTheme::light, "startup-window-light.png"},
                                    std::pair{AppearanceTheme::dark, "startup-window-dark.png"}}) {
    SCOPED_TRACE(file);
    appearance.apply(theme);
    HistoryStartupView view;
    view.resize(1394, 938);
    view.show();
    QApplication::processEvents();
    const QImage image = view.grab().toImage();
    ASSERT_TRUE(image.save(QString::fromStdString((folder / file).string())));
    const QColor background = view.palette().color(QPalette::Window);
    const QColor ink = view.palette().color(QPalette::WindowText);
    // The content colour fills the window; the words and the indicator are
    // drawn in the text colour in its middle, and nothing near the edges.
    EXPECT_EQ(image.pixelColor(5, 5), background);
    EXPECT_EQ(image.pixelColor(1388, 932), background);
    const QImage middle = image.copy(497, 369, 400, 200);
    EXPECT_GT(pixelsNear(middle, ink), 60);
    EXPECT_EQ(pixelsNear(image.copy(0, 0, 400, 300), ink), 0);
    if (theme == AppearanceTheme::dark) {
      EXPECT_LT(background.lightness(), 80);
    } else {
      EXPECT_GT(background.lightness(), 180);
    }
  }
  appearance.apply(AppearanceTheme::system);
}

}  // namespace
}  // namespace orlune
