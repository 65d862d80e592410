// The desktop's signals the app's lifecycle follows: one instance per data
// folder and its activation, the login manager's shutdown announcement and
// a change of time zone, each on a private bus or in a temporary folder.

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/logind_shutdown_watch.h"
#include "platform/single_instance.h"
#include "platform/time_zone_watch.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

bool lifecycleEventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

// A connection of the test's own on a private bus, processing on a thread.
class LifecyclePeer {
 public:
  explicit LifecyclePeer(const std::string& address) {
    if (sd_bus_new(&bus_) < 0) return;
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0) {
      sd_bus_flush_close_unref(bus_);
      bus_ = nullptr;
    }
  }
  ~LifecyclePeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (bus_) sd_bus_flush_close_unref(bus_);
  }
  bool ok() const { return bus_ != nullptr; }
  sd_bus* bus() const { return bus_; }
  bool own(const char* name) { return sd_bus_request_name(bus_, name, 0) >= 0; }
  void serve() {
    thread_ = std::thread([this] {
      while (!stop_) {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        sd_bus_wait(bus_, 20'000);
      }
    });
  }

 private:
  sd_bus* bus_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(InstanceLockTest, OneProcessHoldsTheFolderAndTheNextOneMayTakeItAfter) {
  testing::TempDir dir;
  InstanceLock::Outcome first = InstanceLock::Outcome::unavailable;
  auto held = InstanceLock::acquire(dir / "data" / "Orlune", first);
  EXPECT_EQ(first, InstanceLock::Outcome::acquired);
  ASSERT_TRUE(held);
  // Another holder (a second open of the file, as another process has).
  InstanceLock::Outcome second = InstanceLock::Outcome::acquired;
  EXPECT_FALSE(InstanceLock::acquire(dir / "data" / "Orlune", second));
  EXPECT_EQ(second, InstanceLock::Outcome::heldElsewhere);
  held.reset();
  InstanceLock::Outcome third = InstanceLock::Outcome::unavailable;
  EXPECT_TRUE(InstanceLock::acquire(dir / "data" / "Orlune", third));
  EXPECT_EQ(third, InstanceLock::Outcome::acquired);
  // A folder that cannot be made.
  InstanceLock::Outcome blocked = InstanceLock::Outcome::acquired;
  EXPECT_FALSE(InstanceLock::acquire("/proc/no-such-folder", blocked));
  EXPECT_EQ(blocked, InstanceLock::Outcome::unavailable);
}

TEST(ApplicationActivationTest, ASecondLaunchActivatesTheRunningOneWithItsStartupID) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  EXPECT_EQ(applicationObjectPath("app.orlune.Orlune"), "/app/orlune/Orlune");
  EXPECT_EQ(applicationObjectPath("org.example.my-app"), "/org/example/my_app");

  // Nobody runs: the request gives up after its timeout.
  EXPECT_FALSE(requestApplicationActivation("app.orlune.Orlune", "x", bus.address(), 300ms));

  std::mutex mutex;
  std::vector<std::string> startupIDs;
  auto service =
      ApplicationActivationService::start({"app.orlune.Orlune", bus.address(), [&](const std::string& id) {
                                             std::lock_guard lock(mutex);
                                             startupIDs.push_back(id);
                                           }});
  ASSERT_TRUE(service);
  // The name is one process's: a second service does not get it.
  EXPECT_FALSE(ApplicationActivationService::start({"app.orlune.Orlune", bus.address(), {}}));

  EXPECT_TRUE(requestApplicationActivation("app.orlune.Orlune", "launcher-7_TIME1234", bus.address()));
  EXPECT_TRUE(requestApplicationActivation("app.orlune.Orlune", "", bus.address()));
  // A launcher's activation token stands in for a missing startup id; with
  // both, the startup id is the one (what an older instance reads first).
  EXPECT_TRUE(
      requestApplicationActivation("app.orlune.Orlune", LaunchIdentifiers{"", "token-8"}, bus.address()));
  EXPECT_TRUE(requestApplicationActivation(
      "app.orlune.Orlune", LaunchIdentifiers{"shell/9_TIME77", "shell/9_TIME77"}, bus.address()));
  EXPECT_TRUE(requestApplicationActivation("app.orlune.Orlune", LaunchIdentifiers{"x11-10_TIME5", "token-10"},
                                           bus.address()));
  std::lock_guard lock(mutex);
  EXPECT_EQ(startupIDs, (std::vector<std::string>{"launcher-7_TIME1234", "", "token-8", "shell/9_TIME77",
                                                  "x11-10_TIME5"}));
}

// Read before Qt starts, which takes DESKTOP_STARTUP_ID away.
TEST(ApplicationActivationTest, TheLaunchersIdentifiersComeFromTheEnvironment) {
  ::setenv("DESKTOP_STARTUP_ID", "shell/3_TIME42", 1);
  ::setenv("XDG_ACTIVATION_TOKEN", "token-3", 1);
  EXPECT_EQ(launchIdentifiersFromEnvironment(), (LaunchIdentifiers{"shell/3_TIME42", "token-3"}));
  ::unsetenv("DESKTOP_STARTUP_ID");
  ::unsetenv("XDG_ACTIVATION_TOKEN");
  EXPECT_EQ(launchIdentifiersFromEnvironment(), LaunchIdentifiers{});
}

TEST(LogindShutdownWatchTest, OnlyTheLoginManagerAnnouncesAShutdown) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  LifecyclePeer manager(bus.address());
  LifecyclePeer forger(bus.address());
  ASSERT_TRUE(manager.ok() && forger.ok());
  ASSERT_TRUE(manager.own("org.freedesktop.login1"));
  std::atomic<int> announced{0};
  auto watch = LogindShutdownWatch::start({bus.address(), [&] { ++announced; }});
  ASSERT_TRUE(watch);
  const auto emit = [](LifecyclePeer& peer, bool starting) {
    sd_bus_emit_signal(peer.bus(), "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                       "PrepareForShutdown", "b", starting ? 1 : 0);
    sd_bus_flush(peer.bus());
  };
  emit(forger, true);
  emit(manager, false);  // a shutdown called off
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(announced.load(), 0);
  emit(manager, true);
  EXPECT_TRUE(lifecycleEventually([&] { return announced.load() == 1; }));
}

TEST(TimeZoneWatchTest, AReplacedZoneLinkOrTheTimeDateServiceTellsOfAChange) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir / "etc");
  const auto link = dir / "etc" / "localtime";
  std::filesystem::create_symlink("/usr/share/zoneinfo/Europe/Berlin", link);
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  std::atomic<int> changes{0};
  TimeZoneWatch::Options options;
  options.zoneLink = link;
  options.quiet = 50ms;
  options.timedateBusAddress = bus.address();
  options.onChange = [&] { ++changes; };
  auto watch = TimeZoneWatch::start(options);
  ASSERT_TRUE(watch);

  // Other files of the folder are not the zone.
  { std::ofstream(dir / "etc" / "hostname") << "box\n"; }
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(changes.load(), 0);
  // The link replaced as timedatectl does: a new link renamed over it.
  std::filesystem::create_symlink("/usr/share/zoneinfo/Asia/Tokyo", dir / "etc" / ".localtime.new");
  std::filesystem::rename(dir / "etc" / ".localtime.new", link);
  EXPECT_TRUE(lifecycleEventually([&] { return changes.load() == 1; }));

  LifecyclePeer service(bus.address());
  LifecyclePeer forger(bus.address());
  ASSERT_TRUE(service.ok() && forger.ok());
  ASSERT_TRUE(service.own("org.freedesktop.timedate1"));
  const auto announce = [](LifecyclePeer& peer) {
    sd_bus_message* signal = nullptr;
    sd_bus_message_new_signal(peer.bus(), &signal, "/org/freedesktop/timedate1",
                              "org.freedesktop.DBus.Properties", "PropertiesChanged");
    sd_bus_message_append(signal, "s", "org.freedesktop.timedate1");
    sd_bus_message_append(signal, "a{sv}", 1, "Timezone", "s", "Asia/Tokyo");
    sd_bus_message_append(signal, "as", 0);
    sd_bus_send(peer.bus(), signal, nullptr);
    sd_bus_message_unref(signal);
    sd_bus_flush(peer.bus());
  };
  std::this_thread::sleep_for(200ms);  // the watch learns the new owner
  announce(forger);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(changes.load(), 1);
  announce(service);
  EXPECT_TRUE(lifecycleEventually([&] { return changes.load() == 2; }));
}

// A zone file copied to the link's place, or the file a link points to, can
// be rewritten in place: only the file's own watch sees the second (its
// folder is not the link's), and after each change the file now named is
// the one watched.
TEST(TimeZoneWatchTest, AZoneFileRewrittenInPlaceTellsOfAChange) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir / "etc");
  std::filesystem::create_directories(dir / "zones");
  const auto copy = [](const char* zone, const std::filesystem::path& to) {
    std::ifstream in(std::string("/usr/share/zoneinfo/") + zone, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
  };
  copy("Europe/Berlin", dir / "zones" / "here");
  const auto link = dir / "etc" / "localtime";
  std::filesystem::create_symlink(dir / "zones" / "here", link);
  std::atomic<int> changes{0};
  TimeZoneWatch::Options options;
  options.zoneLink = link;
  options.quiet = 50ms;
  options.watchTimedate = false;
  options.onChange = [&] { ++changes; };
  auto watch = TimeZoneWatch::start(options);
  ASSERT_TRUE(watch);

  // Each change is told (a burst of events may make one call or two).
  int seen = 0;
  const auto toldOfAChange = [&] {
    const bool told = lifecycleEventually([&] { return changes.load() > seen; });
    std::this_thread::sleep_for(300ms);
    seen = changes.load();
    return told;
  };
  copy("Asia/Tokyo", dir / "zones" / "here");  // the file the link names, outside its folder
  EXPECT_TRUE(toldOfAChange());
  // A copy in the link's place, then rewritten there.
  std::filesystem::remove(link);
  copy("Europe/Berlin", link);
  EXPECT_TRUE(toldOfAChange());
  copy("America/Los_Angeles", link);
  EXPECT_TRUE(toldOfAChange());
  // The file the link named before is not the zone any more.
  copy("Asia/Tokyo", dir / "zones" / "here");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(changes.load(), seen);
}

}  // namespace
}  // namespace orlune
