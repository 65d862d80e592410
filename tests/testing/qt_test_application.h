#pragma once

#include <gtest/gtest.h>

#include <QApplication>

namespace orlune::testing {

// Deletes the test binary's application once every test has run, before
// the exit handlers tear down the statics Qt's objects still use.
class QtTestApplicationEnvironment final : public ::testing::Environment {
 public:
  explicit QtTestApplicationEnvironment(QApplication* app) : app_(app) {}
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_;
};

// The one QApplication of a widget test binary, made on first use. Every
// test file of the binary asks here: a second application object, or one
// left to the exit handlers, crashes the binary on its way out.
inline QApplication& qtTestApplication() {
  static QApplication* app = [] {
    static int argc = 1;
    static char name[] = "orlune_widget_tests";
    static char* argv[] = {name, nullptr};
    auto* made = new QApplication(argc, argv);
    ::testing::AddGlobalTestEnvironment(new QtTestApplicationEnvironment(made));
    return made;
  }();
  return *app;
}

}  // namespace orlune::testing
