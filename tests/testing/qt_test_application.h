#pragma once

#include <QApplication>

namespace orlune::testing {

// The one QApplication of a widget test binary, made on first use. Every
// test file of the binary asks here: a second application object, or one
// destroyed while other statics still hold Qt objects, crashes at exit. It
// is kept, never destroyed, until the process ends.
inline QApplication& qtTestApplication() {
  static int argc = 1;
  static char name[] = "orlune_widget_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace orlune::testing
