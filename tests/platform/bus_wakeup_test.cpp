// The wait a bus thread sleeps in: it ends for news on the bus, for a call
// of its own falling due and for a ring from another thread, and for
// nothing else.
#include "platform/bus_wakeup.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <future>
#include <string>

#include "platform/bus_connection.h"
#include "testing/desktop_services.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

// A client connection to the test's bus, closed at the end.
struct WakeupClient {
  explicit WakeupClient(const std::string& address) { openBusConnection(&bus, address); }
  ~WakeupClient() {
    if (bus) sd_bus_flush_close_unref(bus);
  }
  void drain() const {
    while (sd_bus_process(bus, nullptr) > 0) {
    }
  }
  sd_bus* bus = nullptr;
};

// Runs one wait with no limit on a thread of its own; a wait still under
// way after five seconds is rung, so a fault fails the test instead of
// hanging it.
struct UnlimitedWait {
  UnlimitedWait(BusWakeup& wakeup, sd_bus* bus)
      : wakeup(wakeup), result(std::async(std::launch::async, [&wakeup, bus] { return wakeup.wait(bus); })) {}
  // "bus", "ring" or "never ended".
  std::string outcome() {
    if (result.wait_for(5s) != std::future_status::ready) {
      wakeup.ring();
      result.wait();
      return "never ended";
    }
    return result.get() ? "bus" : "ring";
  }
  BusWakeup& wakeup;
  std::future<bool> result;
};

TEST(BusWakeupTest, AWaitEndsForTheBusForARingAndForItsOwnCallFallingDue) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << "no private bus for this test: " << bus.unavailable();
  WakeupClient waiter(bus.address());
  WakeupClient sender(bus.address());
  WakeupClient silent(bus.address());
  ASSERT_TRUE(waiter.bus && sender.bus && silent.bus);
  ASSERT_GE(
      sd_bus_add_match(waiter.bus, nullptr, "type='signal',interface='app.orlune.Test'", nullptr, nullptr),
      0);
  // The match is in place at the bus once its answer is read.
  ASSERT_GE(sd_bus_call_method(waiter.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "GetId", nullptr, nullptr, ""),
            0);
  waiter.drain();
  BusWakeup wakeup;

  {
    UnlimitedWait wait(wakeup, waiter.bus);
    ASSERT_GE(sd_bus_emit_signal(sender.bus, "/app/orlune/Test", "app.orlune.Test", "Said", ""), 0);
    sd_bus_flush(sender.bus);
    EXPECT_EQ(wait.outcome(), "bus");
    waiter.drain();
  }
  {
    UnlimitedWait wait(wakeup, waiter.bus);
    wakeup.ring();
    EXPECT_EQ(wait.outcome(), "ring");
  }
  // A ring with no wait under way ends the next one, once.
  wakeup.ring();
  EXPECT_FALSE(wakeup.wait(waiter.bus));
  EXPECT_TRUE(wakeup.wait(waiter.bus, 1ms));

  // A call to a peer that never answers: the wait ends when the call's own
  // timeout falls due, and processing then ends the call.
  ASSERT_GE(sd_bus_request_name(silent.bus, "app.orlune.Silent", 0), 0);
  int answers = 0;
  sd_bus_set_method_call_timeout(waiter.bus, 200'000);
  ASSERT_GE(sd_bus_call_method_async(
                waiter.bus, nullptr, "app.orlune.Silent", "/", "org.freedesktop.DBus.Peer", "Ping",
                [](sd_bus_message*, void* userdata, sd_bus_error*) {
                  ++*static_cast<int*>(userdata);
                  return 0;
                },
                &answers, ""),
            0);
  for (int turn = 0; turn < 50 && answers == 0; ++turn) {
    UnlimitedWait wait(wakeup, waiter.bus);
    ASSERT_EQ(wait.outcome(), "bus");
    waiter.drain();
  }
  EXPECT_EQ(answers, 1);
}

TEST(BusWakeupTest, ASleepEndsAfterItsSpanOrWhenRung) {
  BusWakeup wakeup;
  EXPECT_TRUE(wakeup.sleep(1ms));
  wakeup.ring();
  EXPECT_FALSE(wakeup.sleep(1h));
}

}  // namespace
}  // namespace orlune
