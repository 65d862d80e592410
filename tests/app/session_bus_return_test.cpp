// The session bus going away under the running app (and coming back at the
// same address, as a service manager restarts it): recording goes on, the
// app says which parts are off and when they are back, and the single
// instance's name is taken again, so that a second start brings the running
// app forward instead of failing.

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "running_app.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::RunningAppBusPeer;
using testing::runningAppEventually;
using testing::RunningAppSession;

class SessionBusReturnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    if (!bus.available()) GTEST_SKIP() << bus.unavailable();
    session.prepareDatabase([](const std::filesystem::path& file) {
      EXPECT_EQ(testing::runningAppSql(
                    file, "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1')"),
                "");
    });
    ASSERT_TRUE(startAccessibilityBus());
  }

  // The session's accessibility bus on the restartable bus, switched on.
  bool startAccessibilityBus() {
    auto environment = session.environment({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
    environment["GSETTINGS_BACKEND"] = "memory";
    launcher = ChildProcess::start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"}, environment);
    return runningAppEventually(
        [&] {
          RunningAppBusPeer peer(bus.address());
          if (!peer.ok()) return false;
          sd_bus_error error = SD_BUS_ERROR_NULL;
          const int r = sd_bus_set_property(peer.bus(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                            "IsEnabled", &error, "b", 1);
          sd_bus_error_free(&error);
          return r >= 0;
        },
        10s);
  }

  bool said(const std::string& text) {
    return runningAppEventually([&] { return session.appOutput().find(text) != std::string::npos; }, 15s);
  }

  RunningAppSession session;
  testing::TestBus bus{true};
  ChildProcess launcher;
};

TEST_F(SessionBusReturnTest, RecordingGoesOnAndTheBusPartsComeBackWithTheBus) {
  auto app = session.startApp({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();

  bus.stop();
  launcher.stop();
  ASSERT_TRUE(said("the session bus went away; recording goes on")) << session.appOutput();
  std::this_thread::sleep_for(2s);
  EXPECT_TRUE(app.running()) << session.appOutput();
  EXPECT_EQ(session.stopCause(), "running");

  ASSERT_TRUE(bus.start());
  ASSERT_TRUE(startAccessibilityBus());
  ASSERT_TRUE(said("the session bus is back")) << session.appOutput();
  // A second start finds the running app on the new bus and brings it
  // forward (its main window opens).
  ASSERT_TRUE(runningAppEventually(
      [&] {
        auto second = session.startApp({{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
        return second.wait(20s) == 0 && session.appOutput().find("main window shows") != std::string::npos;
      },
      20s))
      << session.appOutput();
  EXPECT_TRUE(app.running());
  EXPECT_EQ(session.stopCause(), "running");
}

}  // namespace
}  // namespace orlune
