#pragma once

#include <QApplication>

namespace orlune::bench {

// The one application of a widget benchmark, on the offscreen platform,
// made on first use and kept for the process.
inline QApplication& offscreenApplication() {
  static int argc = 3;
  static char name[] = "orlune_bench";
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace orlune::bench
