// The built app on a private X display, as an X11 session and as a Wayland
// session whose windows run through XWayland (the same display, the
// session type saying Wayland): the first run's day screen, walked to by
// its Continue button through the accessibility bus, says where
// Ctrl+Shift+H opens History. In the X11 session the app takes the keys for
// the whole desktop and the screen promises no more than the keycaps; in
// the Wayland one a grab on XWayland's root would reach no Wayland window,
// so the screen says the keys work in Orlune's windows.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "running_app.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::RunningAppSession;

constexpr const char* kInWindows = "On this desktop, the keys work in Orlune's windows.";

TEST(HistoryShortcutReachDesktopTest, TheFirstRunSaysWhereCtrlShiftHWorksInEachSession) {
  const struct {
    const char* sessionType;
    bool inWindows;
  } sessions[] = {{"x11", false}, {"wayland", true}};
  for (const auto& s : sessions) {
    SCOPED_TRACE(s.sessionType);
    RunningAppSession session;
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    session.prepareDatabase();
    auto app = session.startApp(
        {{"QT_QPA_PLATFORM", "xcb"}, {"XDG_SESSION_TYPE", s.sessionType}, {"WAYLAND_DISPLAY", ""}});
    const int pid = app.pid();
    // Welcome, privacy, permission, calendar, Today panel: the day screen is
    // the sixth; a step whose button says "Not now" is left by it.
    for (int step = 0; step < 5; ++step) {
      SCOPED_TRACE(step);
      std::string shown;
      ASSERT_TRUE(testing::runningAppEventually(
          [&] {
            shown = session.showing(pid);
            return shown.find("\tContinue") != std::string::npos ||
                   shown.find("\tNot now") != std::string::npos;
          },
          60s))
          << shown << session.appOutput();
      ASSERT_TRUE(session.press(pid, shown.find("\tContinue") != std::string::npos ? "Continue" : "Not now"))
          << shown;
    }
    std::string shown;
    ASSERT_TRUE(testing::runningAppEventually(
        [&] {
          shown = session.showing(pid);
          return shown.find("Open History with") != std::string::npos;
        },
        30s))
        << shown << session.appOutput();
    EXPECT_NE(shown.find("\tCtrl"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(kInWindows) != std::string::npos, s.inWindows) << shown;
    EXPECT_TRUE(app.running()) << session.appOutput();
  }
}

}  // namespace
}  // namespace orlune
