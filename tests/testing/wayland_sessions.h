#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testing/desktop_services.h"

namespace orlune::testing {

// Compositors pick their XWayland display themselves (the lowest free one)
// and refuse to run as root (sway), so their tests run in a private session:
// the test binary again, in a mount, network and process namespace of its
// own with a fresh /tmp (the compositor's XWayland takes :0 there and meets
// nobody else's), as the unprivileged user "nobody" when started as root.
// Every process of the session ends with it.
//
// In a test body: ORLUNE_IN_PRIVATE_SESSION(); first. Outside the private
// session it runs the test there, reports its result and returns; inside it
// does nothing.
bool inPrivateSession();
struct PrivateSessionRun {
  bool passed = false;
  bool skipped = false;
  std::string output;
};
// Runs the current test in a private session and waits for it.
PrivateSessionRun runCurrentTestInPrivateSession(std::chrono::seconds timeout = std::chrono::seconds(170));

#define ORLUNE_IN_PRIVATE_SESSION()                                                     \
  do {                                                                                  \
    if (!::orlune::testing::inPrivateSession()) {                                       \
      const auto orluneRun = ::orlune::testing::runCurrentTestInPrivateSession();       \
      if (orluneRun.skipped) GTEST_SKIP() << orluneRun.output;                          \
      EXPECT_TRUE(orluneRun.passed) << "in the private session:\n" << orluneRun.output; \
      return;                                                                           \
    }                                                                                   \
  } while (0)

// Waits until `condition` holds or the timeout passes; the last answer.
bool eventuallyTrue(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// A headless sway (wlroots) with XWayland, in its own runtime folder, for a
// test in a private session.
class TestSway {
 public:
  TestSway();
  ~TestSway();
  TestSway(const TestSway&) = delete;
  TestSway& operator=(const TestSway&) = delete;

  bool available() const { return unavailable_.empty(); }
  const std::string& unavailable() const { return unavailable_; }
  std::filesystem::path waylandSocket() const { return runtime_ / "wayland-1"; }
  const std::filesystem::path& ipcSocket() const { return ipc_; }
  const std::filesystem::path& runtime() const { return runtime_; }
  std::string x11Display() const { return ":0"; }
  // What a client of this session needs in its environment.
  std::map<std::string, std::string> clientEnvironment() const;
  // A sway command (swaymsg); true when sway ran it.
  bool command(const std::string& command);
  // Focus moves to the window with this title.
  bool focus(const std::string& title) { return command("[title=\"" + title + "\"] focus"); }
  // The process id of the window with this title, from sway's tree.
  std::optional<int> windowProcess(const std::string& title);
  std::string log() const;

 private:
  std::filesystem::path dir_;
  std::filesystem::path runtime_;
  std::filesystem::path ipc_;
  std::string unavailable_;
  ChildProcess sway_;
};

// A virtual KWin (Wayland) with XWayland, on a session bus of its own, for a
// test in a private session. Windows are activated by small KWin scripts.
class TestKWin {
 public:
  struct Options {
    std::optional<std::string> busAddress;  // a bus of its own when absent
    // With its screen locker, KWin serves org.freedesktop.ScreenSaver, whose
    // SimulateUserActivity is the only input a test can give KWin 5 (it
    // offers clients no virtual keyboard, and keys sent to XWayland do not
    // count for its idle time). It locks only after minutes without input.
    bool screenLocker = false;
  };
  TestKWin();
  explicit TestKWin(Options options);
  ~TestKWin();
  TestKWin(const TestKWin&) = delete;
  TestKWin& operator=(const TestKWin&) = delete;

  bool available() const { return unavailable_.empty(); }
  const std::string& unavailable() const { return unavailable_; }
  std::filesystem::path waylandSocket() const { return runtime_ / "wayland-kwin"; }
  const std::string& busAddress() const { return busAddress_; }
  std::string x11Display() const { return ":0"; }
  std::map<std::string, std::string> clientEnvironment() const;
  // Activates the window whose caption is `caption`; true when KWin ran the
  // script that does it.
  bool activate(const std::string& caption);
  // Counts as input for KWin's idle time; needs the screen locker.
  bool simulateUserActivity();
  // Whether a script of this name is loaded in KWin now.
  std::optional<bool> isScriptLoaded(const std::string& pluginName);
  // Ends KWin (its windows with it) and starts a new one on the same bus.
  bool restart();
  std::string log() const;

 private:
  bool startKWin();
  std::filesystem::path dir_;
  std::filesystem::path runtime_;
  std::string busAddress_;
  std::string unavailable_;
  std::optional<TestBus> ownBus_;
  bool screenLocker_ = false;
  ChildProcess kwin_;
  int scripts_ = 0;
};

}  // namespace orlune::testing
