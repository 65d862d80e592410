// Accessibility switched on at the bus after the app started (IsEnabled set
// true, as the desktop's settings or a screen reader do) starts recording
// at once (within half a second on an idle machine), with no window of the
// app open.

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "running_app.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::RunningAppBusPeer;
using testing::RunningAppSession;

bool setAccessibilityEnabled(const std::string& busAddress, bool enabled) {
  RunningAppBusPeer peer(busAddress);
  if (!peer.ok()) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  const int r = sd_bus_set_property(peer.bus(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                    "IsEnabled", &error, "b", enabled ? 1 : 0);
  sd_bus_error_free(&error);
  return r >= 0;
}

TEST(AccessibilityEnabledLateTest, RecordingStartsAtOnceWithNoWindowOpen) {
  RunningAppSession session;
  if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
  session.prepareDatabase([](const std::filesystem::path& file) {
    EXPECT_EQ(testing::runningAppSql(
                  file, "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1')"),
              "");
  });
  ASSERT_TRUE(setAccessibilityEnabled(session.sessionBus.address(), false));
  auto app = session.startApp();
  // The launch's own checks have ended (they give up after about five
  // seconds): recording waits for the permission.
  ASSERT_TRUE(testing::runningAppEventually(
      [&] { return session.appOutput().find("recording state needsPermission") != std::string::npos; }, 60s))
      << session.appOutput();
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(app.running()) << session.appOutput();
  ASSERT_NE(session.stopCause(), "running") << session.appOutput();

  ASSERT_TRUE(setAccessibilityEnabled(session.sessionBus.address(), true));
  const auto enabledAt = std::chrono::steady_clock::now();
  ASSERT_TRUE(session.waitUntilRecording(10s)) << session.appOutput();
  const auto took = std::chrono::steady_clock::now() - enabledAt;
  ::testing::Test::RecordProperty(
      "recordingStartedAfterMs",
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  // The app hears the change on the bus (a quarter to half a second here
  // when the machine is otherwise idle); what this allows beyond that is
  // for a machine busy with other tests. Before, recording waited until a
  // window was shown: never within ten seconds.
  EXPECT_LT(took, 5s) << "recording started "
                      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                      << " ms after accessibility was switched on";
}

}  // namespace
}  // namespace orlune
