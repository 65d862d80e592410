#include "platform/session_bus_watch.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/logind_session_monitor.h"
#include "testing/desktop_services.h"
#include "testing/fake_bus_peer.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::FakeBusPeer;

// A screen saver service: GetActive answers `active`.
struct FakeScreenSaver {
  std::atomic<bool> active{false};

  static int getActive(sd_bus_message* message, void* userdata, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "b", static_cast<FakeScreenSaver*>(userdata)->active ? 1 : 0);
  }
  static constexpr sd_bus_vtable kTable[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_METHOD("GetActive", "", "b", getActive, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_SIGNAL("ActiveChanged", "b", 0), SD_BUS_VTABLE_END};
};

// GNOME's session manager with three inhibitors.
struct FakeGnomeInhibitor {
  std::uint32_t flags = 0;
  std::uint32_t window = 0;

  static int getFlags(sd_bus_message* message, void* userdata, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "u", static_cast<FakeGnomeInhibitor*>(userdata)->flags);
  }
  static int getToplevelXid(sd_bus_message* message, void* userdata, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "u", static_cast<FakeGnomeInhibitor*>(userdata)->window);
  }
  static constexpr sd_bus_vtable kTable[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_METHOD("GetFlags", "", "u", getFlags, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("GetToplevelXid", "", "u", getToplevelXid, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};
};

int fakeGetInhibitors(sd_bus_message* message, void*, sd_bus_error*) {
  sd_bus_message* reply = nullptr;
  sd_bus_message_new_method_return(message, &reply);
  sd_bus_message_append(reply, "ao", 4, "/org/gnome/SessionManager/Inhibitor1",
                        "/org/gnome/SessionManager/Inhibitor2", "/org/gnome/SessionManager/Inhibitor3",
                        "/org/gnome/SessionManager/Gone");
  const int r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}
constexpr sd_bus_vtable kFakeSessionManagerTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetInhibitors", "", "ao", fakeGetInhibitors, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

bool sessionBusEventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

TEST(SessionBusWatchTest, GnomeIdleInhibitorsGiveTheirWindows) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << "no private bus for this test: " << bus.unavailable();
  FakeBusPeer manager(bus.address());
  ASSERT_TRUE(manager.connected());
  FakeGnomeInhibitor video{8, 0x400001};    // idle
  FakeGnomeInhibitor suspend{4, 0x400002};  // suspend only
  FakeGnomeInhibitor windowless{8 | 1, 0};  // idle, but no window
  sd_bus_add_object_vtable(manager.bus(), nullptr, "/org/gnome/SessionManager", "org.gnome.SessionManager",
                           kFakeSessionManagerTable, nullptr);
  int index = 1;
  for (auto* inhibitor : {&video, &suspend, &windowless}) {
    const std::string path = "/org/gnome/SessionManager/Inhibitor" + std::to_string(index++);
    sd_bus_add_object_vtable(manager.bus(), nullptr, path.c_str(), "org.gnome.SessionManager.Inhibitor",
                             FakeGnomeInhibitor::kTable, inhibitor);
  }
  ASSERT_TRUE(manager.own("org.gnome.SessionManager"));
  manager.run();

  auto watch = SessionBusWatch::start({.busAddress = bus.address(), .refreshInterval = 20ms});
  ASSERT_TRUE(watch);
  EXPECT_TRUE(sessionBusEventually([&] { return watch->refreshes() >= 2; }));
  EXPECT_EQ(watch->gnomeIdleInhibitorWindows(), std::vector<std::uint32_t>{0x400001});
  EXPECT_FALSE(watch->screenSaverActive());
}

TEST(SessionBusWatchTest, OnlyTheScreenSaversOwnerChangesItsState) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << "no private bus for this test: " << bus.unavailable();
  FakeScreenSaver saver;
  FakeBusPeer owner(bus.address());
  FakeBusPeer impostor(bus.address());
  ASSERT_TRUE(owner.connected() && impostor.connected());
  sd_bus_add_object_vtable(owner.bus(), nullptr, "/org/freedesktop/ScreenSaver",
                           "org.freedesktop.ScreenSaver", FakeScreenSaver::kTable, &saver);
  owner.run();
  impostor.run();

  std::mutex seenMutex;
  std::vector<bool> seen;
  auto watch = SessionBusWatch::start({.busAddress = bus.address(),
                                       .refreshInterval = 5s,  // signals alone must carry the changes
                                       .onScreenSaverChange = [&](bool active) {
                                         std::lock_guard lock(seenMutex);
                                         seen.push_back(active);
                                       }});
  ASSERT_TRUE(watch);
  EXPECT_TRUE(sessionBusEventually([&] { return watch->refreshes() >= 1; }));

  // Nobody owns the service yet: no one speaks for it.
  impostor.emitActiveChanged("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", true);
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(watch->screenSaverActive());

  // The service appears already active: asked at once.
  saver.active = true;
  owner.later([](sd_bus* b) { sd_bus_request_name(b, "org.freedesktop.ScreenSaver", 0); });
  EXPECT_TRUE(sessionBusEventually([&] { return watch->screenSaverActive(); }));
  owner.emitActiveChanged("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", false);
  EXPECT_TRUE(sessionBusEventually([&] { return !watch->screenSaverActive(); }));

  // Another client sending the same signal is ignored, whatever it claims.
  impostor.emitActiveChanged("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", true);
  impostor.emitActiveChanged("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", true);
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(watch->screenSaverActive());

  owner.emitActiveChanged("/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", true);
  EXPECT_TRUE(sessionBusEventually([&] { return watch->screenSaverActive(); }));

  // The owner leaves: the saver is no longer active.
  owner.later([](sd_bus* b) { sd_bus_release_name(b, "org.freedesktop.ScreenSaver"); });
  EXPECT_TRUE(sessionBusEventually([&] { return !watch->screenSaverActive(); }));
  std::lock_guard lock(seenMutex);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
}

TEST(SessionBusWatchTest, NoServicesReadAsIdleAndNoBusAsNoWatch) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << "no private bus for this test: " << bus.unavailable();
  auto watch = SessionBusWatch::start({.busAddress = bus.address(), .refreshInterval = 20ms});
  ASSERT_TRUE(watch);
  EXPECT_TRUE(sessionBusEventually([&] { return watch->refreshes() >= 2; }));
  EXPECT_FALSE(watch->screenSaverActive());
  EXPECT_TRUE(watch->gnomeIdleInhibitorWindows().empty());
  EXPECT_EQ(SessionBusWatch::start({.busAddress = "unix:path=/nonexistent/orlune-bus"}), nullptr);
}

TEST(SessionBusWatchTest, TheSessionMonitorCountsTheScreenSaverAndGnomeInhibitors) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << "no private bus for this test: " << bus.unavailable();
  FakeBusPeer desktop(bus.address());
  ASSERT_TRUE(desktop.connected());
  FakeScreenSaver saver;
  FakeGnomeInhibitor video{8, 0x400001};
  FakeGnomeInhibitor player{8, 0x500001};
  sd_bus_add_object_vtable(desktop.bus(), nullptr, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver",
                           FakeScreenSaver::kTable, &saver);
  sd_bus_add_object_vtable(desktop.bus(), nullptr, "/org/gnome/SessionManager", "org.gnome.SessionManager",
                           kFakeSessionManagerTable, nullptr);
  sd_bus_add_object_vtable(desktop.bus(), nullptr, "/org/gnome/SessionManager/Inhibitor1",
                           "org.gnome.SessionManager.Inhibitor", FakeGnomeInhibitor::kTable, &video);
  sd_bus_add_object_vtable(desktop.bus(), nullptr, "/org/gnome/SessionManager/Inhibitor2",
                           "org.gnome.SessionManager.Inhibitor", FakeGnomeInhibitor::kTable, &player);
  ASSERT_TRUE(desktop.own("org.gnome.ScreenSaver"));
  ASSERT_TRUE(desktop.own("org.gnome.SessionManager"));
  desktop.run();

  // The same private bus stands in for both buses; no login manager is on it.
  auto monitor = LogindSessionMonitor::start({.busAddress = bus.address(),
                                              .refreshInterval = 20ms,
                                              .watchSessionBus = true,
                                              .sessionBusAddress = bus.address(),
                                              .processOfWindow = [](std::uint32_t window) {
                                                return window == 0x400001 ? std::optional<std::int32_t>(4242)
                                                                          : std::nullopt;
                                              }});
  ASSERT_TRUE(monitor);
  EXPECT_TRUE(sessionBusEventually([&] { return !monitor->idleInhibitorProcessIDs().empty(); }));
  EXPECT_EQ(monitor->idleInhibitorProcessIDs(), std::vector<std::int32_t>{4242});
  EXPECT_FALSE(monitor->sessionLocked());
  desktop.emitActiveChanged("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", true);
  EXPECT_TRUE(sessionBusEventually([&] { return monitor->sessionLocked(); }));
  EXPECT_TRUE(monitor->screenSaverActive());
  desktop.emitActiveChanged("/org/gnome/ScreenSaver", "org.gnome.ScreenSaver", false);
  EXPECT_TRUE(sessionBusEventually([&] { return !monitor->sessionLocked(); }));
}

}  // namespace
}  // namespace orlune
