// The tray item of the running app in a real tray (trayer, an XEmbed tray,
// beside openbox on a private X server), driven with xdotool: a left click
// opens the panel, a second click, Escape or a click on another window
// closes it, and the menu of a right click quits through the app's one quit
// request, which stores "quit".

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>

#include "app/x11_window_frames.h"
#include "database/orlune_database.h"
#include "running_app.h"
#include "settings/meta_store.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::runningAppEventually;
using testing::RunningAppSession;

struct TrayTestFrame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class StatusItemDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    if (!testing::findProgram("trayer")) GTEST_SKIP() << "trayer is not installed";
    tray = ChildProcess::start(
        {"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
         "--SetDockType", "true", "--SetPartialStrut", "true", "--transparent", "false"},
        {{"DISPLAY", session.desktop.display()}});
    ASSERT_TRUE(runningAppEventually([&] { return trayFrame().has_value(); }, 10s)) << "trayer did not start";
  }

  // What a command of the test's own prints against the private display.
  std::string output(const std::string& command) {
    const std::string line = "export DISPLAY=" + session.desktop.display() + "; " + command + " 2>/dev/null";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) return {};
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    ::pclose(pipe);
    return text;
  }

  // The frame of a window by its exact name (the tray's own is "panel"; it
  // grows as icons dock).
  std::optional<TrayTestFrame> windowFrame(const std::string& name) {
    const std::string text = output("xdotool search --name '^" + name + "$' getwindowgeometry --shell");
    TrayTestFrame frame;
    std::istringstream lines(text);
    std::string line;
    bool any = false;
    while (std::getline(lines, line)) {
      const auto equals = line.find('=');
      if (equals == std::string::npos) continue;
      const std::string key = line.substr(0, equals);
      const int value = std::atoi(line.c_str() + equals + 1);
      if (key == "X") {
        frame.x = value;
        any = true;
      }
      if (key == "Y") frame.y = value;
      if (key == "WIDTH") frame.width = value;
      if (key == "HEIGHT") frame.height = value;
    }
    if (!any) return std::nullopt;
    return frame;
  }
  std::optional<TrayTestFrame> trayFrame() { return windowFrame("panel"); }

  bool run(const std::vector<std::string>& argv) { return session.desktop.run(argv); }
  bool visibleWindowNamed(const std::string& title) {
    return run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
  }
  bool eventuallyVisible(const std::string& title, bool visible) {
    return runningAppEventually([&] { return visibleWindowNamed(title) == visible; }, 10s);
  }
  void clickAt(int x, int y, int button) {
    ASSERT_TRUE(
        run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)}));
  }

  // Starts the app past its first run and waits until it records and its
  // icon has docked (the tray grows to hold it); `frame` is the tray's.
  void startDockedApp(ChildProcess& app, TrayTestFrame& frame) {
    session.prepareDatabase([](const std::filesystem::path& file) {
      auto opened = OrluneDatabase::open(file);
      MetaStore(opened->writer()).write(MetaKey::onboardingCompleted, std::string("1"));
    });
    app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
    ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
    ASSERT_TRUE(runningAppEventually([&] { return trayFrame() && trayFrame()->width >= 16; }, 20s))
        << session.appOutput();
    frame = *trayFrame();
  }

  RunningAppSession session;
  ChildProcess tray;
};

TEST_F(StatusItemDesktopTest, ClicksOpenAndCloseThePanelAndTheMenusQuitStoresQuit) {
  ChildProcess app;
  TrayTestFrame frame;
  ASSERT_NO_FATAL_FAILURE(startDockedApp(app, frame));
  const int itemX = frame.x + frame.width / 2;
  const int itemY = frame.y + frame.height / 2;

  // A left click opens the panel; a second one closes it.
  clickAt(itemX, itemY, 1);
  ASSERT_TRUE(eventuallyVisible("Orlune Today", true)) << session.appOutput();
  // It hangs 6 pixels below the tray's strip, 8 inside the screen's right
  // edge, typed and kept as a drop-down on every workspace, out of the
  // taskbar and the pager.
  const auto panel = windowFrame("Orlune Today");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->y, frame.y + frame.height + 6);
  EXPECT_EQ(panel->x + panel->width, 1280 - 8);
  EXPECT_EQ(panel->width, 390);
  const std::string hints = output(
      "xprop -id $(xdotool search --name '^Orlune Today$' | head -1) _NET_WM_WINDOW_TYPE _NET_WM_STATE "
      "_NET_WM_DESKTOP");
  for (const char* hint : {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_STATE_ABOVE",
                           "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    EXPECT_NE(hints.find(hint), std::string::npos) << hint << " in " << hints;
  }
  // On every workspace: openbox keeps that as the desktop "all", not as a
  // state.
  EXPECT_TRUE(hints.find("_NET_WM_STATE_STICKY") != std::string::npos ||
              hints.find("_NET_WM_DESKTOP(CARDINAL) = 4294967295") != std::string::npos)
      << hints;
  clickAt(itemX, itemY, 1);
  ASSERT_TRUE(eventuallyVisible("Orlune Today", false)) << session.appOutput();

  // Escape closes it.
  clickAt(itemX, itemY, 1);
  ASSERT_TRUE(eventuallyVisible("Orlune Today", true));
  ASSERT_TRUE(run({"xdotool", "key", "Escape"}));
  ASSERT_TRUE(eventuallyVisible("Orlune Today", false)) << session.appOutput();

  // A click on another window closes it.
  auto other = ChildProcess::start({"xmessage", "-geometry", "300x100+100+500", "elsewhere"},
                                   {{"DISPLAY", session.desktop.display()}});
  ASSERT_TRUE(eventuallyVisible("xmessage", true));
  clickAt(itemX, itemY, 1);
  ASSERT_TRUE(eventuallyVisible("Orlune Today", true));
  clickAt(150, 520, 1);
  ASSERT_TRUE(eventuallyVisible("Orlune Today", false)) << session.appOutput();

  // A right click shows the menu; its last entry quits in order.
  clickAt(itemX, itemY, 3);
  ASSERT_TRUE(eventuallyVisible("Orlune menu", true)) << session.appOutput();
  ASSERT_TRUE(run({"xdotool", "key", "Up", "Return"}));
  ASSERT_EQ(app.wait(30s), 0) << session.appOutput();
  EXPECT_EQ(session.stopCause(), "quit");
  EXPECT_NE(session.appOutput().find("quitting: the tray menu's Quit item"), std::string::npos)
      << session.appOutput();
}

// Each opening asks the window manager for the panel's states and its
// activation once, after it has mapped the panel (a request for a window
// it does not manage yet is dropped).
TEST_F(StatusItemDesktopTest, EachOpeningAsksTheWindowManagerForThePanelOnce) {
  ChildProcess app;
  TrayTestFrame frame;
  ASSERT_NO_FATAL_FAILURE(startDockedApp(app, frame));
  testing::X11RootRequests requests(session.desktop.display());
  ASSERT_TRUE(requests.listening());
  for (int opening = 0; opening < 2; ++opening) {
    clickAt(frame.x + frame.width / 2, frame.y + frame.height / 2, 1);
    ASSERT_TRUE(eventuallyVisible("Orlune Today", true)) << session.appOutput();
    // Closed by the next click, after the panel's first paint.
    clickAt(frame.x + frame.width / 2, frame.y + frame.height / 2, 1);
    ASSERT_TRUE(eventuallyVisible("Orlune Today", false)) << session.appOutput();
  }
  std::string panel = output("xdotool search --name '^Orlune Today$' | head -1");
  while (!panel.empty() && (panel.back() == '\n' || panel.back() == ' ')) panel.pop_back();
  ASSERT_FALSE(panel.empty());
  // The panel's own activation, as a pager asks it (source 2; Qt's own is 1).
  int activations = 0;
  for (const auto& request : requests.received()) {
    activations +=
        std::to_string(request.window) == panel && request.type == "_NET_ACTIVE_WINDOW" && request.first == 2;
  }
  EXPECT_EQ(activations, 2);
}

// The day page's "Recording is live" follows recording itself: pausing from
// the tray's menu while no block is open (the app's own window is in front)
// takes it away at once.
TEST_F(StatusItemDesktopTest, PausingFromTheMenuEndsRecordingIsLiveOnTheDayPage) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const std::int64_t dayStart = now - now % 86'400'000;  // the app runs in UTC
  const std::int64_t start = std::max(dayStart, now - 3'600'000);
  session.prepareDatabase([&](const std::filesystem::path& file) {
    auto opened = OrluneDatabase::open(file);
    MetaStore(opened->writer()).write(MetaKey::onboardingCompleted, std::string("1"));
    opened.reset();
    EXPECT_EQ(testing::runningAppSql(
                  file,
                  "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, category, "
                  "activity_type, day) VALUES (" +
                      std::to_string(start) + ", " + std::to_string(start + 60'000) +
                      ", 'Text Editor', 'org.example.editor', 'plan.txt', 'Development', 'app', "
                      "strftime('%Y-%m-%d', " +
                      std::to_string(start / 1000) + ", 'unixepoch'))"),
              "");
  });
  auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  ASSERT_TRUE(runningAppEventually([&] { return trayFrame() && trayFrame()->width >= 16; }, 20s))
      << session.appOutput();
  // A second launch opens the main window at today.
  auto second = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_EQ(second.wait(20s), 0) << session.appOutput();
  ASSERT_TRUE(eventuallyVisible("Orlune", true)) << session.appOutput();

  const auto showing = [&] {
    const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + session.sessionBus.address() +
                                "' /usr/bin/python3 " + ORLUNE_ACCESSIBILITY_DUMP_SCRIPT + " showing " +
                                std::to_string(app.pid());
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    std::string text;
    if (!pipe) return text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    ::pclose(pipe);
    return text;
  };
  const auto live = [&] { return showing().find("Recording is live") != std::string::npos; };
  ASSERT_TRUE(runningAppEventually(live, 30s)) << showing();

  const TrayTestFrame frame = *trayFrame();
  clickAt(frame.x + frame.width / 2, frame.y + frame.height / 2, 3);
  ASSERT_TRUE(eventuallyVisible("Orlune menu", true)) << session.appOutput();
  ASSERT_TRUE(run({"xdotool", "key", "Up", "Up", "Return"}));  // "Pause Recording", above "Quit Orlune"
  ASSERT_TRUE(runningAppEventually([&] { return session.stopCause() == "pause"; }, 10s))
      << session.stopCause();
  EXPECT_TRUE(runningAppEventually([&] { return !live(); }, 15s)) << showing();
}

TEST_F(StatusItemDesktopTest, AnotherStartClosesThePanelAndBringsTheWindowForwardWhereverItIs) {
  ChildProcess app;
  TrayTestFrame frame;
  ASSERT_NO_FATAL_FAILURE(startDockedApp(app, frame));
  const auto startAgain = [&] {
    auto second = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
    EXPECT_EQ(second.wait(20s), 0) << session.appOutput();
  };
  const auto activeWindow = [&] {
    std::string id = output("xdotool getactivewindow");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    return id;
  };
  const auto mainWindowId = [&] {
    std::string id = output("xdotool search --onlyvisible --name '^Orlune$' | head -1");
    while (!id.empty() && id.back() == '\n') id.pop_back();
    return id;
  };

  // With the Today panel open: the panel closes and the window opens.
  clickAt(frame.x + frame.width / 2, frame.y + frame.height / 2, 1);
  ASSERT_TRUE(eventuallyVisible("Orlune Today", true)) << session.appOutput();
  startAgain();
  EXPECT_TRUE(eventuallyVisible("Orlune Today", false)) << session.appOutput();
  ASSERT_TRUE(eventuallyVisible("Orlune", true)) << session.appOutput();
  const std::string window = mainWindowId();
  ASSERT_FALSE(window.empty());

  // Minimised: restored and given focus.
  ASSERT_TRUE(run({"xdotool", "windowminimize", "--sync", window}));
  ASSERT_TRUE(eventuallyVisible("Orlune", false));
  startAgain();
  ASSERT_TRUE(eventuallyVisible("Orlune", true)) << session.appOutput();
  EXPECT_TRUE(runningAppEventually([&] { return activeWindow() == window; }, 10s))
      << "active: " << activeWindow() << ", main window: " << window;

  // Covered by another window that has focus: raised and given focus.
  auto other = ChildProcess::start({"xmessage", "-geometry", "900x600+100+100", "in front"},
                                   {{"DISPLAY", session.desktop.display()}});
  ASSERT_TRUE(eventuallyVisible("xmessage", true));
  ASSERT_TRUE(
      run({"xdotool", "search", "--onlyvisible", "--name", "^xmessage$", "windowactivate", "--sync"}));
  ASSERT_NE(activeWindow(), window);
  startAgain();
  EXPECT_TRUE(runningAppEventually([&] { return activeWindow() == window; }, 10s))
      << "active: " << activeWindow() << ", main window: " << window << "\n"
      << session.appOutput();

  ASSERT_TRUE(run({"xdotool", "windowactivate", "--sync", window}));
  ASSERT_TRUE(run({"xdotool", "key", "--clearmodifiers", "ctrl+q"}));
  EXPECT_EQ(app.wait(30s), 0) << session.appOutput();
}

}  // namespace
}  // namespace orlune
