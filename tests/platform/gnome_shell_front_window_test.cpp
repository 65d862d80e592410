// The window in front through the app's GNOME Shell extension, with the
// shell stood in by one connection on a private bus that owns both
// org.gnome.Shell and the extension's name: an extension that answers its
// first ask too late (a shell busy starting) is asked again, instead of
// being taken for one that needs a new login until the focus next moves.

#include "platform/gnome_shell_front_window.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/bus_connection.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "testing/wayland_sessions.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

class StandInShell {
 public:
  // Answers the first `lateAsks` asks only after `lateBy`.
  StandInShell(const std::string& address, int lateAsks, std::chrono::milliseconds lateBy)
      : lateAsks_(lateAsks), lateBy_(lateBy) {
    if (openBusConnection(&bus_, address) < 0) return;
    const std::string path(kGnomeFrontWindowPath);
    const std::string interface(kGnomeFrontWindowInterface);
    const std::string name(kGnomeFrontWindowBusName);
    ready_ = sd_bus_add_object_vtable(bus_, &slot_, path.c_str(), interface.c_str(), kVtable, this) >= 0 &&
             sd_bus_request_name(bus_, "org.gnome.Shell", 0) >= 0 &&
             sd_bus_request_name(bus_, name.c_str(), 0) >= 0;
    thread_ = std::jthread([this](std::stop_token stop) {
      while (!stop.stop_requested()) {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        sd_bus_wait(bus_, 100'000);
      }
    });
  }
  ~StandInShell() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
    sd_bus_slot_unref(slot_);
    sd_bus_flush_close_unref(bus_);
  }
  StandInShell(const StandInShell&) = delete;
  StandInShell& operator=(const StandInShell&) = delete;

  bool ready() const { return ready_; }
  int asks() const { return asks_.load(); }

 private:
  static int getFrontWindow(sd_bus_message* call, void* userdata, sd_bus_error*) {
    auto* self = static_cast<StandInShell*>(userdata);
    if (self->asks_.fetch_add(1) < self->lateAsks_) std::this_thread::sleep_for(self->lateBy_);
    return sd_bus_reply_method_return(call, "a{sv}", 3, "title", "s", "Quarterly plan", "wm_class", "s",
                                      "gedit", "pid", "i", 4242);
  }

  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("GetFrontWindow", "", "a{sv}", getFrontWindow, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_SIGNAL("FrontWindowChanged", "a{sv}", 0), SD_BUS_VTABLE_END};

  int lateAsks_ = 0;
  std::chrono::milliseconds lateBy_{0};
  std::atomic<int> asks_{0};
  sd_bus* bus_ = nullptr;
  sd_bus_slot* slot_ = nullptr;
  bool ready_ = false;
  std::jthread thread_;
};

TEST(GnomeShellFrontWindowTest, AnExtensionThatAnswersTooLateIsAskedAgain) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  StandInShell shell(bus.address(), /*lateAsks=*/1, /*lateBy=*/800ms);
  ASSERT_TRUE(shell.ready());
  testing::TempDir folders;
  GnomeShellFrontWindow::Options options;
  options.busAddress = bus.address();
  options.callTimeout = 300ms;
  options.extensionFolders = {folders.path()};
  auto front = GnomeShellFrontWindow::start(std::move(options));
  ASSERT_NE(front, nullptr);

  ASSERT_TRUE(testing::eventuallyTrue([&] { return front->reporting(); }, 10s))
      << "status " << static_cast<int>(front->status()) << " after " << shell.asks() << " asks";
  EXPECT_GE(shell.asks(), 2);
  const auto window = front->frontWindow();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title, "Quarterly plan");
  EXPECT_EQ(window->pid, 4242);
}

}  // namespace
}  // namespace orlune
