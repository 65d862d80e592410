#include "platform/logind_session_monitor.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "testing/desktop_services.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

// A stand-in login manager on the private bus: one session whose lock the
// test sets, and a scripted list of inhibitors.
class FakeLoginManager {
 public:
  explicit FakeLoginManager(const std::string& address) {
    if (sd_bus_new(&bus_) < 0) return;
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0) return;
    sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                             kManagerTable, this);
    sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/login1/session/test",
                             "org.freedesktop.login1.Session", kSessionTable, this);
    ready_ = sd_bus_request_name(bus_, "org.freedesktop.login1", 0) >= 0;
    thread_ = std::thread([this] {
      while (!stop_) {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        sd_bus_wait(bus_, 20'000);
      }
    });
  }
  ~FakeLoginManager() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (bus_) sd_bus_flush_close_unref(bus_);
  }
  bool ready() const { return ready_; }
  std::atomic<bool> locked{false};
  std::atomic<bool> slow{false};

 private:
  static int getSessionByPID(sd_bus_message* message, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(message, "o", "/org/freedesktop/login1/session/test");
  }
  static int listInhibitors(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* self = static_cast<FakeLoginManager*>(userdata);
    if (self->slow) std::this_thread::sleep_for(300ms);
    sd_bus_message* reply = nullptr;
    sd_bus_message_new_method_return(message, &reply);
    sd_bus_message_open_container(reply, 'a', "(ssssuu)");
    sd_bus_message_append(reply, "(ssssuu)", "idle", "Video", "Playing", "block", 1000u, 4242u);
    sd_bus_message_append(reply, "(ssssuu)", "sleep", "Updater", "Updating", "delay", 0u, 5151u);
    sd_bus_message_append(reply, "(ssssuu)", "shutdown:idle", "Player", "Playing", "block", 1000u, 6161u);
    sd_bus_message_close_container(reply);
    const int r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
  }
  static int lockedHint(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                        sd_bus_error*) {
    const int value = static_cast<FakeLoginManager*>(userdata)->locked ? 1 : 0;
    return sd_bus_message_append(reply, "b", value);
  }
  static constexpr sd_bus_vtable kManagerTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("GetSessionByPID", "u", "o", getSessionByPID, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("ListInhibitors", "", "a(ssssuu)", listInhibitors, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};
  static constexpr sd_bus_vtable kSessionTable[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_PROPERTY("LockedHint", "b", lockedHint, 0, 0), SD_BUS_VTABLE_END};
  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

bool after(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

TEST(LogindSessionMonitorTest, ReadsTheLockAndTheIdleInhibitors) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << "no private bus for this test: " << bus.unavailable();
  FakeLoginManager manager(bus.address());
  ASSERT_TRUE(manager.ready());
  auto monitor = LogindSessionMonitor::start({.busAddress = bus.address(), .refreshInterval = 20ms});
  ASSERT_TRUE(monitor);
  EXPECT_TRUE(after([&] { return monitor->refreshes() >= 1; }));
  EXPECT_FALSE(monitor->sessionLocked());
  EXPECT_EQ(monitor->idleInhibitorProcessIDs(), (std::vector<std::int32_t>{4242, 6161}));

  manager.locked = true;
  EXPECT_TRUE(after([&] { return monitor->sessionLocked(); }));
  manager.locked = false;
  EXPECT_TRUE(after([&] { return !monitor->sessionLocked(); }));

  // A login manager that does not answer in time reads as no inhibitors.
  manager.slow = true;
  EXPECT_TRUE(after([&] { return monitor->idleInhibitorProcessIDs().empty(); }));
}

TEST(LogindSessionMonitorTest, NoLoginManagerIsUnlockedWithoutInhibitors) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << "no private bus for this test: " << bus.unavailable();
  auto monitor = LogindSessionMonitor::start({.busAddress = bus.address(), .refreshInterval = 20ms});
  ASSERT_TRUE(monitor);
  EXPECT_TRUE(after([&] { return monitor->refreshes() >= 2; }));
  EXPECT_FALSE(monitor->sessionLocked());
  EXPECT_TRUE(monitor->idleInhibitorProcessIDs().empty());
  EXPECT_EQ(LogindSessionMonitor::start({.busAddress = "unix:path=/nonexistent/orlune-bus"}), nullptr);
}

}  // namespace
}  // namespace orlune
