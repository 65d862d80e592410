#include "ui/shell/views/history_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <string>
#include <vector>

#include "ui/shell/views/history_startup_view.h"

namespace orlune {
namespace {

QApplication& historyWindowTestApp() {
  static int argc = 1;
  static char name[] = "ui_shell_views_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

std::string historyWindowToday() { return "2024-03-08"; }

TEST(HistoryWindowTest, OpensAtItsSizeKeepsTheMinimumAndClosesThroughTheController) {
  historyWindowTestApp();
  HistorySelectionStore store(HistorySelection::dayPage("2024-03-08"), SettingsSection{}, historyWindowToday);
  std::vector<std::string> calls;
  HistoryWindow::Options options;
  options.onboardingIsPending = true;
  options.setActivationPolicy = [&](ActivationPolicy policy) {
    calls.push_back(policy == ActivationPolicy::regular ? "regular" : "accessory");
  };
  options.onIncompleteOnboardingClose = [&] { calls.push_back("quit"); };
  options.revealWindow = [&](QWidget& window) {
    window.show();
    calls.push_back("reveal");
  };
  HistoryWindow window(new QLabel("content"), store, options);
  EXPECT_EQ(window.size(), QSize(970, 720));
  EXPECT_EQ(window.minimumSize(), QSize(970, 700));
  EXPECT_EQ(window.windowTitle(), "Orlune");
  window.resize(900, 650);
  EXPECT_EQ(window.size(), QSize(970, 700));

  window.controller().show(HistorySelection::craft());
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(store.current(), HistorySelection::craft());
  window.close();
  EXPECT_EQ(calls, (std::vector<std::string>{"regular", "reveal", "quit"}));
}

TEST(HistoryWindowTest, TheStartUpWindowClosesBackToTheTray) {
  historyWindowTestApp();
  HistorySelectionStore store(HistorySelection::dayPage("2024-03-08"), SettingsSection{}, historyWindowToday);
  std::vector<std::string> calls;
  HistoryWindow::Options options;
  options.setActivationPolicy = [&](ActivationPolicy policy) {
    calls.push_back(policy == ActivationPolicy::regular ? "regular" : "accessory");
  };
  options.onIncompleteOnboardingClose = [&] { calls.push_back("quit"); };
  auto* view = new HistoryStartupView();
  HistoryWindow window(view, store, options);
  EXPECT_EQ(window.size(), QSize(1394, 938));
  EXPECT_EQ(view->text().text(), "Catching up on your history");
  EXPECT_EQ(view->spinner().accessibleName(), "Catching up on your history");
  window.controller().show();
  EXPECT_TRUE(window.isVisible());
  window.closeAfterCatchingUp();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(calls, (std::vector<std::string>{"regular", "accessory"}));
}

}  // namespace
}  // namespace orlune
