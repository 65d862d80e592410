#include "ui/shell/history_window_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orlune {
namespace {

struct WindowCalls {
  std::vector<std::string> calls;
  HistorySelectionStore* store = nullptr;
  HistoryWindowController::Actions actions() {
    return {
        [this](ActivationPolicy policy) {
          calls.push_back(policy == ActivationPolicy::regular ? "regular" : "accessory");
        },
        [this] { calls.push_back("centre"); },
        [this] { calls.push_back("reveal at " + std::to_string(static_cast<int>(store->current().kind))); },
        [this] { calls.push_back("quit"); }};
  }
};

std::string windowTestToday() { return "2024-03-08"; }

TEST(HistoryWindowControllerTest, ShowWritesTheSelectionBeforeTheWindowIsRevealed) {
  HistorySelectionStore store(HistorySelection::dayPage("2024-03-08"), SettingsSection{}, windowTestToday);
  WindowCalls window;
  window.store = &store;
  HistoryWindowController controller(store, false, window.actions());
  controller.show();
  EXPECT_EQ(store.current(), HistorySelection::dayPage("2024-03-08"));
  controller.show(HistorySelection::settings());
  EXPECT_EQ(store.current(), HistorySelection::settings());
  const std::string day = std::to_string(static_cast<int>(HistorySelection::Kind::day));
  const std::string settings = std::to_string(static_cast<int>(HistorySelection::Kind::settings));
  EXPECT_EQ(window.calls, (std::vector<std::string>{"centre", "regular", "reveal at " + day, "centre",
                                                    "regular", "reveal at " + settings}));
}

TEST(HistoryWindowControllerTest, ClosingReturnsToTheTrayOrDuringOnboardingQuits) {
  HistorySelectionStore store(HistorySelection::streams(), SettingsSection{}, windowTestToday);
  WindowCalls after;
  after.store = &store;
  HistoryWindowController afterOnboarding(store, false, after.actions());
  EXPECT_EQ(afterOnboarding.initialContentSize(), (WindowSize{1394, 938}));
  afterOnboarding.windowWillClose();
  EXPECT_EQ(after.calls, std::vector<std::string>{"accessory"});

  WindowCalls during;
  during.store = &store;
  HistoryWindowController duringOnboarding(store, true, during.actions());
  EXPECT_EQ(duringOnboarding.initialContentSize(), (WindowSize{970, 720}));
  duringOnboarding.windowWillClose();
  EXPECT_EQ(during.calls, std::vector<std::string>{"quit"});
  EXPECT_FALSE(duringOnboarding.onboardingIsPending());
  // Closed again later, it only returns to the tray.
  duringOnboarding.windowWillClose();
  EXPECT_EQ(during.calls, (std::vector<std::string>{"quit", "accessory"}));
}

TEST(HistoryWindowRulesTest, ResizingKeepsTheMinimumSize) {
  const struct {
    WindowSize proposed;
    WindowSize result;
  } cases[] = {{{900, 650}, {970, 700}},
               {{1200, 650}, {1200, 700}},
               {{900, 800}, {970, 800}},
               {{970, 700}, {970, 700}},
               {{2000, 1500}, {2000, 1500}}};
  for (const auto& c : cases) EXPECT_EQ(historyWindowResize(c.proposed), c.result) << c.proposed.width;
}

TEST(HistoryWindowRulesTest, TheWindowIsCentredOnThePointersScreen) {
  const std::vector<ScreenFrames> screens = {
      {{0, 0, 1920, 1080}, {0, 32, 1920, 1048}},
      {{1920, 0, 2560, 1440}, {1920, 0, 2560, 1400}},
  };
  EXPECT_EQ(historyWindowTargetScreen(screens, {2500, 700}, 0, 0), 1U);
  EXPECT_EQ(historyWindowTargetScreen(screens, {10, 10}, 1, 1), 0U);
  // Outside every screen: the window's own, else the main one, else none.
  EXPECT_EQ(historyWindowTargetScreen(screens, {-50, -50}, 1, 0), 1U);
  EXPECT_EQ(historyWindowTargetScreen(screens, {-50, -50}, std::nullopt, 0), 0U);
  EXPECT_EQ(historyWindowTargetScreen(screens, {-50, -50}, std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(historyWindowTargetScreen({}, {0, 0}, 0, 0), std::nullopt);

  EXPECT_EQ(historyWindowCenteredOrigin(screens[1].visible, {1394, 938}), (WindowPoint{1920 + 583, 231}));
  // Larger than the visible frame: still its middle, the edges past it.
  EXPECT_EQ(historyWindowCenteredOrigin({0, 32, 1280, 688}, {1394, 938}), (WindowPoint{-57, -93}));
}

}  // namespace
}  // namespace orlune
