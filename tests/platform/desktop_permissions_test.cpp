#include "platform/desktop_permissions.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "capture/recording/accessibility_permission.h"
#include "testing/desktop_services.h"
#include "testing/fake_bus_peer.h"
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

// A notification server on its own connection and thread, whose Inhibited
// property announces its changes or not, and which counts its reads.
class FakeDoNotDisturbServer {
 public:
  FakeDoNotDisturbServer(const std::string& address, bool announces) : announces_(announces), peer_(address) {
    connected_ =
        peer_.connected() && sd_bus_add_object_vtable(peer_.bus(), nullptr, "/org/freedesktop/Notifications",
                                                      "org.freedesktop.Notifications",
                                                      announces ? kAnnouncingTable : kSilentTable, this) >= 0;
    peer_.run();
  }
  bool connected() const { return connected_; }
  void own() {
    peer_.later([](sd_bus* bus) { sd_bus_request_name(bus, "org.freedesktop.Notifications", 0); });
  }
  // Changes the property, saying so where it announces its changes.
  void setInhibited(bool inhibited) {
    peer_.later([this, inhibited](sd_bus* bus) {
      inhibited_ = inhibited;
      if (announces_) {
        sd_bus_emit_properties_changed(bus, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                       "Inhibited", nullptr);
      }
    });
  }
  int reads() const { return reads_.load(); }

 private:
  static int getInhibited(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                          void* userdata, sd_bus_error*) {
    auto* self = static_cast<FakeDoNotDisturbServer*>(userdata);
    self->reads_.fetch_add(1);
    return sd_bus_message_append(reply, "b", self->inhibited_.load() ? 1 : 0);
  }
  static constexpr sd_bus_vtable kAnnouncingTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_PROPERTY("Inhibited", "b", getInhibited, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
      SD_BUS_VTABLE_END};
  static constexpr sd_bus_vtable kSilentTable[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_PROPERTY("Inhibited", "b", getInhibited, 0, 0), SD_BUS_VTABLE_END};

  bool announces_;
  bool connected_ = false;
  std::atomic<bool> inhibited_{false};
  std::atomic<int> reads_{0};
  // Last: its thread, which serves the property, ends first.
  testing::FakeBusPeer peer_;
};

class DoNotDisturbTest : public ::testing::TestWithParam<bool> {};

TEST_P(DoNotDisturbTest, FollowsTheServerThatComesAndItsChanges) {
  const bool announces = GetParam();
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  DesktopPermissions permissions({bus.address(), 250ms});
  // No server yet: nothing is held back.
  EXPECT_FALSE(permissions.focusActive());
  FakeDoNotDisturbServer server(bus.address(), announces);
  ASSERT_TRUE(server.connected());
  server.setInhibited(true);
  server.own();
  // The server that came is asked.
  EXPECT_TRUE(permissionsEventually([&] { return permissions.focusActive(); }, 10s));
  // Asked again with nothing changed: a server that announces its changes
  // is not read again, a silent one is read at every ask.
  const int reads = server.reads();
  for (int ask = 0; ask < 3; ++ask) EXPECT_TRUE(permissions.focusActive());
  EXPECT_EQ(server.reads() - reads, announces ? 0 : 3);
  // A change is seen either way.
  server.setInhibited(false);
  EXPECT_TRUE(permissionsEventually([&] { return !permissions.focusActive(); }, 10s));
}

INSTANTIATE_TEST_SUITE_P(Servers, DoNotDisturbTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "AnnouncingChanges" : "Silent");
                         });

TEST(DesktopPermissions, SettingsPanesOpenThroughFixedCommandLines) {
  const auto commands =
      DesktopPermissions::settingsCommands(AccessibilityPermission::kAccessibilitySettingsURL);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), (std::vector<std::string>{"gnome-control-center", "universal-access"}));
  EXPECT_TRUE(DesktopPermissions::settingsCommands("x-apple.systempreferences:other; rm -rf /").empty());
}

}  // namespace
}  // namespace orlune
