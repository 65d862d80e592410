#include "platform/freedesktop_notification_center.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "base/main_executor.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace orlune {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A private message bus for the test: dbus-daemon with a minimal
// configuration, stopped (by its process id) when the test ends.
class PrivateBus {
 public:
  explicit PrivateBus(const fs::path& dir) {
    const char* daemon = "/usr/bin/dbus-daemon";
    if (::access(daemon, X_OK) != 0) return;
    const fs::path config = dir / "bus.conf";
    std::ofstream(config)
        << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir=)"
        << dir.string() << R"(</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>)";
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string configArg = "--config-file=" + config.string();
    std::vector<char*> argv = {const_cast<char*>(daemon),
                               const_cast<char*>(configArg.c_str()),
                               const_cast<char*>("--nofork"),
                               const_cast<char*>("--nopidfile"),
                               const_cast<char*>("--print-address=3"),
                               nullptr};
    const int r = posix_spawn(&pid_, daemon, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (r != 0) {
      pid_ = -1;
      ::close(fds[0]);
      return;
    }
    char buffer[512];
    std::string text;
    ssize_t n;
    while (text.find('\n') == std::string::npos && (n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (const auto newline = text.find('\n'); newline != std::string::npos)
      address_ = text.substr(0, newline);
  }
  ~PrivateBus() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// A stand-in notification server: owns org.freedesktop.Notifications, keeps
// each Notify call and can emit ActionInvoked.
class FakeNotificationServer {
 public:
  struct Call {
    std::string appName, icon, summary, body, desktopEntry;
    std::vector<std::string> actions;
    std::int32_t timeout = 0;
  };

  explicit FakeNotificationServer(const std::string& address) {
    sd_bus_new(&bus_);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0) return;
    static const sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &FakeNotificationServer::onNotify,
                      SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};
    sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                             vtable, this);
    ready_ = sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) >= 0;
    thread_ = std::thread([this] {
      while (!stop_) {
        {
          std::lock_guard lock(mutex_);
          while (sd_bus_process(bus_, nullptr) > 0) {
          }
        }
        sd_bus_wait(bus_, 20'000);
      }
    });
  }
  ~FakeNotificationServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    sd_bus_flush_close_unref(bus_);
  }
  bool ready() const { return ready_; }

  void emitAction(std::uint32_t id, const char* action) {
    std::lock_guard lock(mutex_);
    sd_bus_emit_signal(bus_, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                       "ActionInvoked", "us", id, action);
    sd_bus_flush(bus_);
  }

  std::vector<Call> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  static int onNotify(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<FakeNotificationServer*>(userdata);
    Call call;
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    std::uint32_t replaces = 0;
    sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
    call.appName = app;
    call.icon = icon;
    call.summary = summary;
    call.body = body;
    sd_bus_message_enter_container(m, 'a', "s");
    const char* action = nullptr;
    while (sd_bus_message_read(m, "s", &action) > 0) call.actions.push_back(action);
    sd_bus_message_exit_container(m);
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(m, "s", &key);
      if (std::string_view(key) == "desktop-entry") {
        const char* value = nullptr;
        sd_bus_message_read(m, "v", "s", &value);
        call.desktopEntry = value;
      } else {
        sd_bus_message_skip(m, "v");
      }
      sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    sd_bus_message_read(m, "i", &call.timeout);
    self->calls_.push_back(call);  // the bus thread holds mutex_ here
    return sd_bus_reply_method_return(m, "u", static_cast<std::uint32_t>(40 + self->calls_.size()));
  }

  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::thread thread_;
  std::vector<Call> calls_;
};

// Runs the main executor until the condition holds or five seconds pass.
template <class Condition>
bool drainUntil(ManualMainExecutor& main, Condition condition) {
  for (int i = 0; i < 500; ++i) {
    main.runPending();
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

template <class T, class Call>
T await(Call call) {
  std::promise<T> promise;
  call([&](T value) { promise.set_value(value); });
  auto future = promise.get_future();
  EXPECT_EQ(future.wait_for(10s), std::future_status::ready);
  return future.get();
}

TEST(FreedesktopNotificationCenterTest, PostsAndRoutesClicksOverTheBus) {
  testing::TempDir dir;
  PrivateBus bus(dir.path());
  if (bus.address().empty())
    GTEST_SKIP() << "dbus-daemon is not available; the D-Bus notification test needs it";

  ManualMainExecutor main;
  FreedesktopNotificationCenter::Options options;
  options.busAddress = bus.address();
  auto center = FreedesktopNotificationCenter::connect(main, options);
  ASSERT_NE(center, nullptr);

  // No server yet: no permission, and posting finishes quietly.
  EXPECT_EQ(await<NotificationPermissionState>([&](auto done) { center->authorizationStatus(done); }),
            NotificationPermissionState::denied);
  std::promise<void> posted;
  center->add(
      "t", "b", [] {}, [&] { posted.set_value(); });
  EXPECT_EQ(posted.get_future().wait_for(10s), std::future_status::ready);

  FakeNotificationServer server(bus.address());
  ASSERT_TRUE(server.ready());
  EXPECT_EQ(await<NotificationPermissionState>([&](auto done) { center->authorizationStatus(done); }),
            NotificationPermissionState::authorized);
  EXPECT_EQ(await<NotificationAuthorizationAnswer>([&](auto done) { center->requestAuthorization(done); }),
            NotificationAuthorizationAnswer::granted);

  int clicks = 0;
  std::promise<void> added;
  center->add(
      "Yesterday, recapped", "6h tracked \u00B7 mostly <b>R&D</b>", [&] { ++clicks; },
      [&] { added.set_value(); });
  ASSERT_EQ(added.get_future().wait_for(10s), std::future_status::ready);
  const auto calls = server.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].appName, "Orlune");
  EXPECT_EQ(calls[0].summary, "Yesterday, recapped");
  EXPECT_EQ(calls[0].body, "6h tracked \u00B7 mostly &lt;b&gt;R&amp;D&lt;/b&gt;");
  EXPECT_EQ(calls[0].desktopEntry, "app.orlune.Orlune");
  EXPECT_EQ(calls[0].actions, (std::vector<std::string>{"default", "Open"}));
  EXPECT_EQ(calls[0].timeout, -1);

  server.emitAction(999, "default");  // not ours: ignored
  server.emitAction(41, "default");
  EXPECT_TRUE(drainUntil(main, [&] { return clicks == 1; }));
  server.emitAction(41, "default");  // a second response finds nothing
  std::this_thread::sleep_for(200ms);
  main.runPending();
  EXPECT_EQ(clicks, 1);
  center.reset();
}

// The session bus goes away and comes back at the same address (its
// service manager restarted it): notifications fail quietly meanwhile and
// reach the new bus's server afterwards.
TEST(FreedesktopNotificationCenterTest, NotificationsComeBackWithTheBus) {
  testing::TestBus bus(true);
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  ManualMainExecutor main;
  FreedesktopNotificationCenter::Options options;
  options.busAddress = bus.address();
  auto center = FreedesktopNotificationCenter::connect(main, options);
  ASSERT_NE(center, nullptr);
  const auto post = [&](const char* title) {
    std::promise<void> added;
    center->add(
        title, "b", [] {}, [&] { added.set_value(); });
    return added.get_future().wait_for(10s) == std::future_status::ready;
  };
  {
    FakeNotificationServer before(bus.address());
    ASSERT_TRUE(before.ready());
    ASSERT_TRUE(post("before"));
    EXPECT_EQ(before.calls().size(), 1u);
  }
  bus.stop();
  EXPECT_TRUE(post("while gone"));  // answered at once, shown nowhere
  ASSERT_TRUE(bus.start());
  FakeNotificationServer after(bus.address());
  ASSERT_TRUE(after.ready());
  std::this_thread::sleep_for(1100ms);  // past the wait between two connects
  ASSERT_TRUE(post("after"));
  const auto calls = after.calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].summary, "after");
}

}  // namespace
}  // namespace orlune
