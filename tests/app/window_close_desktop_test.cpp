// The running app's windows closed by the window manager (a pager, wmctrl -c
// or a desktop's close request: _NET_CLOSE_WINDOW, which the window manager
// turns into WM_DELETE_WINDOW): the onboarding window's close ends the app
// only while recording is not on, and says so; with recording on the app
// goes on in the tray.

#include <gtest/gtest.h>
// Xlib defines None, which Google Test also names: it comes after.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "running_app.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::runningAppEventually;
using testing::RunningAppSession;

// The visible window with this exact name, as xdotool finds it.
std::optional<unsigned long> visibleWindowNamed(const std::string& display, const std::string& name) {
  const std::string command =
      "DISPLAY=" + display + " xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  char line[64] = {};
  const bool found = std::fgets(line, sizeof line, pipe) != nullptr;
  ::pclose(pipe);
  if (!found) return std::nullopt;
  return std::strtoul(line, nullptr, 10);
}

// What a pager sends the window manager to close a window.
bool askWindowManagerToClose(const std::string& displayName, unsigned long window) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // a pager's request
  const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                               SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
  XFlush(display);
  XCloseDisplay(display);
  return sent;
}

class WindowCloseDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  }

  // Starts the app on onboarding (its window opens) and closes that window
  // through the window manager.
  testing::ChildProcess startAndCloseOnboarding() {
    auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
    // The start-up window (a first start catches up on the history) has
    // gone once the main window shows.
    EXPECT_TRUE(runningAppEventually(
        [&] { return session.appOutput().find("main window shows") != std::string::npos; }, 60s))
        << session.appOutput();
    std::optional<unsigned long> window;
    EXPECT_TRUE(runningAppEventually(
        [&] { return (window = visibleWindowNamed(session.desktop.display(), "Orlune")).has_value(); }, 60s))
        << session.appOutput();
    if (!window) return app;
    std::this_thread::sleep_for(1s);  // the window manager has taken it
    EXPECT_TRUE(askWindowManagerToClose(session.desktop.display(), *window));
    EXPECT_TRUE(runningAppEventually(
        [&] { return !visibleWindowNamed(session.desktop.display(), "Orlune").has_value(); }, 20s))
        << session.appOutput();
    return app;
  }

  RunningAppSession session;
};

TEST_F(WindowCloseDesktopTest, ClosingTheOnboardingWindowNeverQuitsARecordingApp) {
  session.prepareDatabase();  // recording consented, onboarding not completed
  auto app = startAndCloseOnboarding();
  ASSERT_TRUE(session.waitUntilRecording(20s)) << session.appOutput();
  std::this_thread::sleep_for(3s);
  EXPECT_TRUE(app.running()) << session.appOutput();
  EXPECT_EQ(session.stopCause(), "running");
  EXPECT_NE(session.appOutput().find("onboarding window closed; recording goes on in the tray"),
            std::string::npos)
      << session.appOutput();
  EXPECT_EQ(session.appOutput().find("quitting:"), std::string::npos) << session.appOutput();
}

TEST_F(WindowCloseDesktopTest, ClosingTheOnboardingWindowBeforeRecordingIsOnQuitsAndSaysWhy) {
  session.prepareDatabase([](const std::filesystem::path& file) {
    EXPECT_EQ(testing::runningAppSql(
                  file, "INSERT OR REPLACE INTO meta (key, value) VALUES ('recordingConsented', '0')"),
              "");
  });
  auto app = startAndCloseOnboarding();
  EXPECT_EQ(app.wait(20s), 0) << session.appOutput();
  EXPECT_NE(session.appOutput().find("quitting: the onboarding window was closed before recording was on"),
            std::string::npos)
      << session.appOutput();
}

}  // namespace
}  // namespace orlune
