#include "ui/shell/views/history_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <optional>
#include <string>
#include <vector>

#include "testing/qt_test_application.h"
#include "ui/shell/views/history_startup_view.h"

namespace orlune {
namespace {

QApplication& historyWindowTestApp() { return testing::qtTestApplication(); }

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

// The pointer is looked for when the window is shown, every time, and the
// window centres on the visible frame of the screen it is on; a pointer
// off every screen leaves the window on the primary one.
TEST(HistoryWindowTest, EachShowingCentresTheWindowOnThePointersScreen) {
  historyWindowTestApp();
  HistorySelectionStore store(HistorySelection::dayPage("2024-03-08"), SettingsSection{}, historyWindowToday);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect visible = screen->availableGeometry();
  std::vector<std::optional<WindowPoint>> pointers{WindowPoint{visible.center().x(), visible.center().y()},
                                                   WindowPoint{-100'000, -100'000}, std::nullopt};
  std::size_t asked = 0;
  HistoryWindow::Options options;
  options.revealWindow = [](QWidget& window) { window.show(); };
  options.pointerPosition = [&] { return pointers.at(asked++); };
  HistoryWindow window(new QLabel("content"), store, options);
  EXPECT_EQ(asked, 0U);
  for (std::size_t showing = 1; showing <= pointers.size(); ++showing) {
    window.move(visible.x() + 37, visible.y() + 11);
    window.controller().show();
    EXPECT_EQ(asked, showing);
    // (The window system may add its frame once the window shows.)
    const QPoint offCentre = window.frameGeometry().center() - visible.center();
    EXPECT_LE(offCentre.manhattanLength(), 4) << "showing " << showing;
    window.hide();
  }
}

}  // namespace
}  // namespace orlune
