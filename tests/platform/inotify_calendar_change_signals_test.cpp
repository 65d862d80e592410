#include "platform/inotify_calendar_change_signals.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One connection to the private bus, optionally owning the time-date
// service's name, that announces a time-zone change the way the service does.
class TimedateAnnouncer {
 public:
  TimedateAnnouncer(const std::string& address, bool ownName) {
    if (sd_bus_new(&bus_) < 0) return;
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0) return;
    ready_ = !ownName || sd_bus_request_name(bus_, "org.freedesktop.timedate1", 0) >= 0;
  }
  ~TimedateAnnouncer() {
    if (bus_) sd_bus_flush_close_unref(bus_);
  }
  bool ready() const { return ready_; }
  void announce(const char* property) {
    sd_bus_message* message = nullptr;
    sd_bus_message_new_signal(bus_, &message, "/org/freedesktop/timedate1", "org.freedesktop.DBus.Properties",
                              "PropertiesChanged");
    sd_bus_message_append(message, "sa{sv}as", "org.freedesktop.timedate1", 1, property, "s", "Europe/Paris",
                          0);
    sd_bus_send(bus_, message, nullptr);
    sd_bus_message_unref(message);
    sd_bus_flush(bus_);
  }

 private:
  sd_bus* bus_ = nullptr;
  bool ready_ = false;
};

void waitForCount(const std::atomic<int>& counter, int value, std::chrono::milliseconds limit = 5s) {
  for (auto waited = 0ms; waited < limit && counter.load() < value; waited += 20ms)
    std::this_thread::sleep_for(20ms);
}

TEST(InotifyCalendarChangeSignalsTest, TimeZoneChangeIsBelievedOnlyFromTheTimedateService) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  TimedateAnnouncer service(bus.address(), true);
  TimedateAnnouncer forger(bus.address(), false);
  ASSERT_TRUE(service.ready());
  ASSERT_TRUE(forger.ready());
  testing::TempDir root;
  testing::TempDir zoneFolder;
  InotifyCalendarChangeSignals::Options options{root.path(), zoneFolder.path(), 50ms, 1000ms};
  options.watchTimedate = true;
  options.timedateBusAddress = bus.address();
  InotifyCalendarChangeSignals signals(options);
  std::atomic<int> storeChanges{0};
  std::atomic<int> zoneChanges{0};
  signals.start([&] { ++storeChanges; }, [&] { ++zoneChanges; });
  // The listener subscribes on its own thread: announce until it hears one.
  for (int i = 0; i < 100 && zoneChanges.load() == 0; ++i) {
    service.announce("Timezone");
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_GE(zoneChanges.load(), 1);
  std::this_thread::sleep_for(300ms);
  const int heard = zoneChanges.load();
  forger.announce("Timezone");          // not the owner of the name
  service.announce("NTPSynchronized");  // not the zone
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(zoneChanges.load(), heard);
  service.announce("Timezone");
  waitForCount(zoneChanges, heard + 1);
  EXPECT_EQ(zoneChanges.load(), heard + 1);
  EXPECT_EQ(storeChanges.load(), 0);
}

TEST(InotifyCalendarChangeSignalsTest, ARootMadeLaterIsNoticedAndWatched) {
  testing::TempDir home;
  testing::TempDir zoneFolder;
  const fs::path root = home.path() / "sync" / "calendars";
  InotifyCalendarChangeSignals signals({root, zoneFolder.path(), 50ms, 1000ms});
  std::atomic<int> storeChanges{0};
  signals.start([&] { ++storeChanges; }, [] {});
  std::this_thread::sleep_for(100ms);
  fs::create_directories(root / "work");  // the parent and the root appear at once
  waitForCount(storeChanges, 1);
  ASSERT_EQ(storeChanges.load(), 1);
  std::this_thread::sleep_for(200ms);
  std::ofstream(root / "work" / "a.ics") << "x";
  waitForCount(storeChanges, 2);
  EXPECT_EQ(storeChanges.load(), 2);
  // Removed and made again, it is still watched.
  fs::remove_all(root);
  waitForCount(storeChanges, 3);
  std::this_thread::sleep_for(200ms);
  const int beforeReturn = storeChanges.load();
  fs::create_directories(root);
  waitForCount(storeChanges, beforeReturn + 1);
  EXPECT_EQ(storeChanges.load(), beforeReturn + 1);
  std::this_thread::sleep_for(200ms);
  std::ofstream(root / "b.ics") << "x";
  waitForCount(storeChanges, beforeReturn + 2);
  EXPECT_EQ(storeChanges.load(), beforeReturn + 2);
}

}  // namespace
}  // namespace orlune
