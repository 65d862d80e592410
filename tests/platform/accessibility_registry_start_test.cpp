#include "platform/accessibility_registry_start.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <string>

#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"

namespace orlune {
namespace {

bool setAccessibilitySwitch(const std::string& sessionAddress, bool on) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return false;
  sd_bus_set_address(bus, sessionAddress.c_str());
  sd_bus_set_bus_client(bus, 1);
  bool done = sd_bus_start(bus) >= 0;
  for (const char* name : {"IsEnabled", "ScreenReaderEnabled"}) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    done = done && sd_bus_set_property(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status", name, &error,
                                       "b", on && name[0] == 'I') >= 0;
    sd_bus_error_free(&error);
  }
  sd_bus_flush_close_unref(bus);
  return done;
}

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
  testing::TestAccessibilityBus accessibility(session.address(), "");
  if (!accessibility.available()) GTEST_SKIP() << accessibility.unavailable();
  ASSERT_FALSE(registryRuns(accessibility.address()));

  ASSERT_TRUE(setAccessibilitySwitch(session.address(), false));
  EXPECT_EQ(startAccessibilityRegistry(session.address()), AccessibilityRegistryStart::switchedOff);
  EXPECT_FALSE(registryRuns(accessibility.address()));

  ASSERT_TRUE(setAccessibilitySwitch(session.address(), true));
  EXPECT_EQ(startAccessibilityRegistry(session.address()), AccessibilityRegistryStart::started);
  EXPECT_TRUE(registryRuns(accessibility.address()));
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
