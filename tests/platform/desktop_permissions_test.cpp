#include "platform/desktop_permissions.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "capture/recording/accessibility_permission.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

bool permissionsEventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(100ms);
  }
  return condition();
}

TEST(DesktopPermissions, AccessibilityIsOnOnlyOnceSwitchedOnAndReachable) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  DesktopPermissions permissions({bus.address(), 250ms});
  // No accessibility bus on this session at all.
  EXPECT_FALSE(permissions.accessibilityEnabled());
  EXPECT_EQ(permissions.notificationPermission(), NotificationPermissionState::denied);
  EXPECT_FALSE(permissions.focusActive());

  const std::string launcher = "/usr/libexec/at-spi-bus-launcher";
  if (::access(launcher.c_str(), X_OK) != 0)
    GTEST_SKIP() << "at-spi2-core (the accessibility bus launcher) is not installed";
  testing::TempDir home;
  auto process = testing::ChildProcess::start({launcher, "--launch-immediately"},
                                              {{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                               {"HOME", home.path().string()},
                                               // The private bus has no settings service.
                                               {"GSETTINGS_BACKEND", "memory"},
                                               {"XDG_RUNTIME_DIR", home.path().string()},
                                               {"XDG_CACHE_HOME", (home.path() / ".cache").string()}});
  // The launcher reads its stored setting while it starts: switch on until
  // the change holds.
  EXPECT_TRUE(permissionsEventually(
      [&] { return permissions.enableAccessibility() && permissions.accessibilityEnabled(); }, 10s));
}

TEST(DesktopPermissions, SettingsPanesOpenThroughFixedCommandLines) {
  const auto commands =
      DesktopPermissions::settingsCommands(AccessibilityPermission::kAccessibilitySettingsURL);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), (std::vector<std::string>{"gnome-control-center", "universal-access"}));
  EXPECT_TRUE(DesktopPermissions::settingsCommands("x-apple.systempreferences:other; rm -rf /").empty());
}

}  // namespace
}  // namespace orlune
