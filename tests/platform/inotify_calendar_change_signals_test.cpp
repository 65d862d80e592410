#include "platform/inotify_calendar_change_signals.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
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
  fs::create_directory(root / "home");  // a new calendar
  waitForCount(storeChanges, beforeReturn + 2);
  EXPECT_EQ(storeChanges.load(), beforeReturn + 2);
  std::this_thread::sleep_for(200ms);
  std::ofstream(root / "home" / "b.ics") << "x";
  waitForCount(storeChanges, beforeReturn + 3);
  EXPECT_EQ(storeChanges.load(), beforeReturn + 3);
}

// Writes a file the way a sync tool or an editor does: opened, written, closed.
void writeCalendarTestFile(const fs::path& file) { std::ofstream(file) << "BEGIN:VCALENDAR\r\n"; }

TEST(InotifyCalendarChangeSignalsTest, OnlyWhatTheCalendarsAreReadFromIsAChange) {
  testing::TempDir dir;
  testing::TempDir zoneFolder;
  const fs::path root = fs::canonical(dir.path()) / "calendars";
  const fs::path outside = fs::canonical(dir.path()) / "elsewhere";
  for (const auto& folder : {root / "work", root / ".git", root / "inner" / "deep", outside})
    fs::create_directories(folder);
  fs::create_directory_symlink(outside, root / "linked-out");
  InotifyCalendarChangeSignals signals({root, zoneFolder.path(), 50ms, 1000ms});
  std::atomic<int> storeChanges{0};
  signals.start([&] { ++storeChanges; }, [] {});
  std::this_thread::sleep_for(100ms);

  // None of these is read as a calendar: a hidden folder, a folder a link
  // leads to outside the root (a calendar linked to /dev is written to all
  // the time), files in the root itself, hidden, temporary or other files,
  // and folders inside a calendar.
  for (int round = 0; round < 5; ++round) {
    writeCalendarTestFile(root / ".git" / "a.ics");
    writeCalendarTestFile(outside / "a.ics");
    writeCalendarTestFile(outside / "displayname");
    writeCalendarTestFile(root / "top.ics");
    writeCalendarTestFile(root / "work" / ".a.ics");
    writeCalendarTestFile(root / "work" / "a.ics.tmp");
    writeCalendarTestFile(root / "work" / "notes.txt");
    fs::create_directory(root / "work" / "sub");
    fs::remove(root / "work" / "sub");
    fs::create_directory(root / ".trash");
    fs::remove(root / ".trash");
    std::this_thread::sleep_for(30ms);
  }
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(storeChanges.load(), 0);

  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"an event file written", [&] { writeCalendarTestFile(root / "work" / "a.ics"); }},
      {"an event file of any case", [&] { writeCalendarTestFile(root / "work" / "B.ICS"); }},
      {"the calendar's name", [&] { writeCalendarTestFile(root / "work" / "displayname"); }},
      {"the calendar's colour", [&] { writeCalendarTestFile(root / "work" / "color"); }},
      {"a temporary file renamed into place",
       [&] { fs::rename(root / "work" / "a.ics.tmp", root / "work" / "c.ics"); }},
      {"an event file removed", [&] { fs::remove(root / "work" / "a.ics"); }},
      {"a calendar made", [&] { fs::create_directory(root / "home"); }},
      {"a calendar removed", [&] { fs::remove(root / "home"); }},
      {"a link to a folder inside the root",
       [&] { fs::create_directory_symlink(root / "inner" / "deep", root / "alias"); }},
      {"an event written through that link",
       [&] { writeCalendarTestFile(root / "inner" / "deep" / "d.ics"); }},
      {"a calendar renamed", [&] { fs::rename(root / "inner", root / "moved"); }},
  };
  int expected = 0;
  for (const auto& change : changes) {
    change.make();
    waitForCount(storeChanges, ++expected);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(storeChanges.load(), expected) << change.name;
    expected = storeChanges.load();
  }
}

TEST(InotifyCalendarChangeSignalsTest, ARootHoldingTheOwnDataFolderIsNotWatched) {
  testing::TempDir home;
  testing::TempDir zoneFolder;
  const fs::path root = home.path() / "share";
  const fs::path data = root / "Orlune";
  fs::create_directories(root / "work");
  fs::create_directories(data);
  InotifyCalendarChangeSignals::Options options{root, zoneFolder.path(), 50ms, 1000ms};
  options.ownDataFolder = data;
  InotifyCalendarChangeSignals signals(options);
  std::atomic<int> storeChanges{0};
  std::atomic<int> zoneChanges{0};
  signals.start([&] { ++storeChanges; }, [&] { ++zoneChanges; });
  std::this_thread::sleep_for(100ms);
  for (int round = 0; round < 5; ++round) {
    writeCalendarTestFile(data / "journal.db");
    writeCalendarTestFile(data / "a.ics");
    writeCalendarTestFile(root / "work" / "a.ics");
    fs::create_directory(root / "new");
    fs::remove(root / "new");
    std::this_thread::sleep_for(30ms);
  }
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(storeChanges.load(), 0);
  // The time zone is still watched.
  std::ofstream(zoneFolder.path() / "localtime") << "x";
  waitForCount(zoneChanges, 1);
  EXPECT_EQ(zoneChanges.load(), 1);
}

}  // namespace
}  // namespace orlune
