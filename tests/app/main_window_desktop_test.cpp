// The running app's main window: a second launch opens it at the latest
// recorded day, and both Ctrl+Q and the menu's "Quit Orlune" end the app
// through the quit request, which stores "quit".

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "running_app.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::runningAppEventually;
using testing::runningAppRows;
using testing::RunningAppSession;

class MainWindowDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    // A tray to dock in: without one the main window opens at launch.
    if (withTray) {
      if (!testing::findProgram("trayer")) GTEST_SKIP() << "trayer is not installed";
      tray = testing::ChildProcess::start(
          {"trayer", "--edge", "top", "--align", "right", "--SetDockType", "true"},
          {{"DISPLAY", session.desktop.display()}});
      ASSERT_TRUE(runningAppEventually(
          [&] {
            return session.desktop.run({"xdotool", "search", "--name", "^panel$"});
          },
          10s))
          << "trayer did not start";
    }
    // Onboarding is done, and the history ends yesterday (the app runs in UTC).
    const std::int64_t dayMs = 86'400'000;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    yesterday = dayKey(now - dayMs, Calendar::utc());
    const std::string before = dayKey(now - 3 * dayMs, Calendar::utc());
    const std::int64_t start = (now / dayMs - 1) * dayMs + 9 * 3'600'000;
    session.prepareDatabase([&](const std::filesystem::path& file) {
      EXPECT_EQ(
          testing::runningAppSql(
              file,
              "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1');"
              "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, category, "
              "activity_type, "
              "day) VALUES (" +
                  std::to_string(start - 2 * dayMs) + ", " + std::to_string(start - 2 * dayMs + 1'800'000) +
                  ", 'Files', 'org.example.files', 'Notes', 'Other', 'app', '" + before + "'), (" +
                  std::to_string(start) + ", " + std::to_string(start + 3'600'000) +
                  ", 'Text Editor', 'org.example.editor', 'plan.txt', 'Development', 'app', '" + yesterday +
                  "');"),
          "");
    });
  }

  std::string latestDay() const {
    const auto rows = runningAppRows(session.database(), "SELECT MAX(day) FROM blocks");
    return rows.empty() ? std::string() : rows.front().front();
  }

  bool mainWindowVisible() {
    return session.desktop.run({"xdotool", "search", "--onlyvisible", "--name", "^Orlune$"});
  }
  // Runs an xdotool command on the visible main window ("%1").
  bool onMainWindow(std::vector<std::string> command) {
    std::vector<std::string> argv{"xdotool", "search", "--onlyvisible", "--name", "^Orlune$"};
    argv.insert(argv.end(), command.begin(), command.end());
    return session.desktop.run(argv);
  }

  // A second launch asks the running app to reopen, which opens History.
  bool openHistoryBySecondLaunch() {
    auto second = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
    EXPECT_EQ(second.wait(20s), 0) << session.appOutput();
    return runningAppEventually([&] { return mainWindowVisible(); }, 20s);
  }

  bool withTray = true;
  RunningAppSession session;
  testing::ChildProcess tray;
  std::string yesterday;
};

class MainWindowWithoutTrayDesktopTest : public MainWindowDesktopTest {
 protected:
  MainWindowWithoutTrayDesktopTest() { withTray = false; }
};

TEST_F(MainWindowWithoutTrayDesktopTest, WithNoTrayTheMainWindowOpensAtLaunch) {
  auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  ASSERT_TRUE(runningAppEventually([&] { return mainWindowVisible(); }, 30s)) << session.appOutput();
  EXPECT_NE(session.appOutput().find("no system tray"), std::string::npos) << session.appOutput();
  ASSERT_TRUE(onMainWindow({"windowactivate", "--sync"}));
  ASSERT_TRUE(session.desktop.run({"xdotool", "key", "--clearmodifiers", "ctrl+q"}));
  EXPECT_EQ(app.wait(30s), 0) << session.appOutput();
}

TEST_F(MainWindowDesktopTest, ASecondLaunchOpensTheLatestDayAndCtrlQStoresQuit) {
  auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  EXPECT_FALSE(mainWindowVisible());  // onboarding is done: nothing opens at launch
  const std::string latestBefore = latestDay();
  ASSERT_TRUE(openHistoryBySecondLaunch()) << session.appOutput();
  // Recording may have added today meanwhile; otherwise the window opens
  // yesterday, the latest recorded day.
  const std::string today = dayKey(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count(),
                                   Calendar::utc());
  const std::string expected = latestBefore == yesterday ? yesterday : today;
  const std::string shown = "main window shows " + expected;
  ASSERT_TRUE(
      runningAppEventually([&] { return session.appOutput().find(shown) != std::string::npos; }, 10s) ||
      latestDay() != latestBefore)
      << session.appOutput();

  ASSERT_TRUE(onMainWindow({"windowactivate", "--sync"}));
  ASSERT_TRUE(session.desktop.run({"xdotool", "key", "--clearmodifiers", "ctrl+q"}));
  EXPECT_EQ(app.wait(30s), 0) << session.appOutput();
  EXPECT_EQ(session.stopCause(), "quit");
  EXPECT_NE(session.appOutput().find("quitting: the Quit shortcut"), std::string::npos)
      << session.appOutput();
}

TEST_F(MainWindowDesktopTest, TheMenusQuitItemStoresQuit) {
  auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  ASSERT_TRUE(openHistoryBySecondLaunch()) << session.appOutput();
  // The window opens larger than the test's 1280 × 800 screen, centred, so
  // its menu bar lies above the screen: it is brought in first.
  ASSERT_TRUE(onMainWindow({"windowsize", "%1", "1000", "720"}));
  ASSERT_TRUE(onMainWindow({"windowmove", "%1", "40", "40"}));
  // The application menu is the menu bar's first title; its last item is
  // "Quit Orlune". A click that came before the window took input is tried
  // again.
  std::optional<int> status;
  for (int attempt = 0; attempt < 3 && !status; ++attempt) {
    ASSERT_TRUE(onMainWindow({"windowactivate", "--sync"}));
    ASSERT_TRUE(onMainWindow({"mousemove", "--window", "%1", "20", "10", "click", "1"}));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(session.desktop.run({"xdotool", "key", "Up"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(session.desktop.run({"xdotool", "key", "Return"}));
    status = app.wait(10s);
  }
  EXPECT_EQ(status, 0) << session.appOutput();
  EXPECT_EQ(session.stopCause(), "quit");
  EXPECT_NE(session.appOutput().find("quitting: the main menu's Quit item"), std::string::npos)
      << session.appOutput();
}

}  // namespace
}  // namespace orlune
