#pragma once

// The built app run for real: a private X server with openbox, private
// session and system buses, the session's accessibility bus switched on, and
// a temporary home and data folder. Tests start the binary, drive it from
// outside and read its database while it runs.

#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

namespace orlune::testing {

// True once the condition holds, checked every 100 ms until the timeout.
bool runningAppEventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Rows of a query, read on a connection of the test's own (WAL file).
std::vector<std::vector<std::string>> runningAppRows(const std::filesystem::path& file,
                                                     const std::string& sql);

// Runs statements on a connection of the test's own; "" when they ran, else
// SQLite's message.
std::string runningAppSql(const std::filesystem::path& file, const std::string& sql);

// A connection of the test's own on a private bus.
class RunningAppBusPeer {
 public:
  explicit RunningAppBusPeer(const std::string& address);
  ~RunningAppBusPeer();
  RunningAppBusPeer(const RunningAppBusPeer&) = delete;
  RunningAppBusPeer& operator=(const RunningAppBusPeer&) = delete;
  bool ok() const { return bus_ != nullptr; }
  bool own(const char* name);
  sd_bus* bus() const { return bus_; }

 private:
  sd_bus* bus_ = nullptr;
};

// A stand-in notification server on a private session bus: owns
// org.freedesktop.Notifications and keeps the summary and body of each
// notification posted.
class RunningAppNotifications {
 public:
  struct Posted {
    std::string summary;
    std::string body;
  };
  explicit RunningAppNotifications(const std::string& busAddress);
  ~RunningAppNotifications();
  RunningAppNotifications(const RunningAppNotifications&) = delete;
  RunningAppNotifications& operator=(const RunningAppNotifications&) = delete;
  bool ready() const { return ready_; }
  std::vector<Posted> posted();
  // How many posted so far had this summary.
  int count(const std::string& summary);

 private:
  static int onNotify(sd_bus_message* message, void* self, sd_bus_error* error);
  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::thread thread_;
  std::vector<Posted> posted_;
};

// Top-level windows of the test's own on the private display, each with the
// class an application sets, a title and this process as its owner.
class RunningAppWindows {
 public:
  explicit RunningAppWindows(const std::string& display);
  ~RunningAppWindows();
  RunningAppWindows(const RunningAppWindows&) = delete;
  RunningAppWindows& operator=(const RunningAppWindows&) = delete;
  bool ok() const { return display_ != nullptr; }
  // Maps a window; its X id, for xdotool.
  std::string create(const std::string& title, const std::string& instance, const std::string& windowClass);
  // Gives a window of create() an icon (_NET_WM_ICON), `width` × `height`
  // pixels of one ARGB colour.
  void setIcon(const std::string& window, int width, int height, unsigned long argb);

 private:
  void* display_ = nullptr;  // Display*: Xlib stays out of this header
};

// The rows of every block, all columns, in id order.
std::vector<std::vector<std::string>> runningAppBlocks(const std::filesystem::path& file);
// Pairs of block ids whose spans overlap, "a and b" each.
std::vector<std::string> runningAppOverlappingBlocks(const std::filesystem::path& file);

class RunningAppSession {
 public:
  RunningAppSession();
  ~RunningAppSession();

  // Empty when the desktop, the buses and the accessibility bus are up;
  // else why not (the test is skipped).
  const std::string& unavailable() const { return unavailable_; }

  // The database the app will open, made now with recording consented and a
  // short merge threshold; `prepare` may write more into it.
  void prepareDatabase(const std::function<void(const std::filesystem::path&)>& prepare = {});
  const std::filesystem::path& database() const { return database_; }
  std::string stopCause() const;

  // The app's environment; `extra` entries replace these.
  std::map<std::string, std::string> environment(const std::map<std::string, std::string>& extra = {}) const;
  // Starts the built app, its output appended to the log.
  ChildProcess startApp(const std::map<std::string, std::string>& extra = {});
  std::string appOutput() const;
  // Waits until recording runs ("running" stored as the stop cause).
  bool waitUntilRecording(std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
  // Brings a window of RunningAppWindows to the front.
  bool activate(const std::string& window);
  // Does the first action of the element of that name on screen in the
  // process `pid`, through the accessibility bus; false when none appeared
  // within 30 s.
  bool press(int pid, const std::string& name) const;
  // Every named element on screen in the process `pid`, one
  // "role<TAB>name" a line.
  std::string showing(int pid) const;

  TestDesktop desktop;
  TestBus sessionBus;
  TestBus systemBus;
  TempDir dir;

 private:
  std::map<std::string, std::string> accessibilityEnvironment() const;
  std::string unavailable_;
  ChildProcess accessibilityBus_;
  std::filesystem::path database_;
};

}  // namespace orlune::testing
