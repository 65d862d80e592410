#include "platform/accessibility_registry_start.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

bool setAccessibilitySwitch(const std::string& sessionAddress, bool on) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return false;
  sd_bus_set_address(bus, sessionAddress.c_str());
  sd_bus_set_bus_client(bus, 1);
  sd_bus_error error = SD_BUS_ERROR_NULL;
  const bool done =
      sd_bus_start(bus) >= 0 && sd_bus_set_property(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                                    "IsEnabled", &error, "b", static_cast<int>(on)) >= 0;
  sd_bus_error_free(&error);
  sd_bus_flush_close_unref(bus);
  return done;
}

// The accessibility bus launcher as a desktop session runs it, its switch
// kept in memory (the launcher keeps it in the desktop's settings, which a
// private test session has no service for).
struct AccessibilityBusLauncher {
  testing::TempDir home;
  testing::ChildProcess process;
  std::optional<std::string> address;

  AccessibilityBusLauncher(const std::string& sessionAddress, const std::string& display) {
    const std::string launcher = "/usr/libexec/at-spi-bus-launcher";
    if (::access(launcher.c_str(), X_OK) != 0) return;
    process = testing::ChildProcess::start({launcher, "--launch-immediately"},
                                           {{"DBUS_SESSION_BUS_ADDRESS", sessionAddress},
                                            {"DISPLAY", display},
                                            {"GSETTINGS_BACKEND", "memory"},
                                            {"HOME", home.path().string()},
                                            {"XDG_RUNTIME_DIR", home.path().string()}});
    testing::eventually([&] {
      sd_bus* bus = nullptr;
      if (sd_bus_new(&bus) < 0) return false;
      sd_bus_set_address(bus, sessionAddress.c_str());
      sd_bus_set_bus_client(bus, 1);
      sd_bus_error error = SD_BUS_ERROR_NULL;
      sd_bus_message* reply = nullptr;
      const char* found = nullptr;
      if (sd_bus_start(bus) >= 0 &&
          sd_bus_call_method(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", &error,
                             &reply, "") >= 0 &&
          sd_bus_message_read(reply, "s", &found) >= 0 && found != nullptr && *found != '\0') {
        address = found;
      }
      sd_bus_message_unref(reply);
      sd_bus_error_free(&error);
      sd_bus_flush_close_unref(bus);
      return address.has_value();
    });
  }
};

bool registryRuns(const std::string& accessibilityAddress) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return false;
  sd_bus_set_address(bus, accessibilityAddress.c_str());
  sd_bus_set_bus_client(bus, 1);
  int owned = 0;
  if (sd_bus_start(bus) >= 0) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", &error, &reply, "s", "org.a11y.atspi.Registry") >= 0) {
      sd_bus_message_read(reply, "b", &owned);
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
  }
  sd_bus_flush_close_unref(bus);
  return owned != 0;
}

// Switched off, the registry is left alone; switched on, it is started
// once and found running after that.
TEST(AccessibilityRegistryStartTest, TheRegistryStartsOnlyWhileAccessibilityIsOn) {
  testing::TestBus session;
  if (!session.available()) GTEST_SKIP() << session.unavailable();
  // (The registry ends at once without a display.)
  testing::TestDesktop desktop;
  if (!desktop.available()) GTEST_SKIP() << desktop.unavailable();
  AccessibilityBusLauncher accessibility(session.address(), desktop.display());
  if (!accessibility.address)
    GTEST_SKIP() << "the accessibility bus launcher is not installed, or did not start";
  ASSERT_FALSE(registryRuns(*accessibility.address));

  ASSERT_TRUE(setAccessibilitySwitch(session.address(), false));
  EXPECT_EQ(startAccessibilityRegistry(session.address()), AccessibilityRegistryStart::switchedOff);
  EXPECT_FALSE(registryRuns(*accessibility.address));

  ASSERT_TRUE(setAccessibilitySwitch(session.address(), true));
  EXPECT_EQ(startAccessibilityRegistry(session.address()), AccessibilityRegistryStart::started);
  EXPECT_TRUE(registryRuns(*accessibility.address));
  EXPECT_EQ(startAccessibilityRegistry(session.address()), AccessibilityRegistryStart::alreadyRunning);
}

TEST(AccessibilityRegistryStartTest, ASessionWithoutAnAccessibilityBusHasNoRegistryToStart) {
  testing::TestBus session;
  if (!session.available()) GTEST_SKIP() << session.unavailable();
  EXPECT_EQ(startAccessibilityRegistry(session.address()), AccessibilityRegistryStart::unreachable);
  EXPECT_EQ(startAccessibilityRegistry(std::string("unix:path=/nonexistent/bus")),
            AccessibilityRegistryStart::unreachable);
}

}  // namespace
}  // namespace orlune
