#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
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
  // What the test printed itself (its figures), without GoogleTest's lines.
  std::string printed;
};
// Runs the current test in a private session and waits for it.
PrivateSessionRun runCurrentTestInPrivateSession(std::chrono::seconds timeout = std::chrono::seconds(170));

#define ORLUNE_IN_PRIVATE_SESSION()                                                     \
  do {                                                                                  \
    if (!::orlune::testing::inPrivateSession()) {                                       \
      const auto orluneRun = ::orlune::testing::runCurrentTestInPrivateSession();       \
      if (orluneRun.skipped) GTEST_SKIP() << orluneRun.output;                          \
      if (orluneRun.passed) std::fputs(orluneRun.printed.c_str(), stdout);              \
      EXPECT_TRUE(orluneRun.passed) << "in the private session:\n" << orluneRun.output; \
      return;                                                                           \
    }                                                                                   \
  } while (0)

// Skips the test when the compositor `session` (a TestSway, TestKWin or
// TestGnomeShell) could not start because a program is not installed, and
// fails it when the compositor is installed but did not start.
#define ORLUNE_REQUIRE_SESSION(session)                                                               \
  do {                                                                                                \
    if (!(session).available() && (session).unavailable().find("not installed") != std::string::npos) \
      GTEST_SKIP() << (session).unavailable();                                                        \
    ASSERT_TRUE((session).available()) << (session).unavailable();                                    \
  } while (0)

// Waits until `condition` holds or the timeout passes; the last answer.
bool eventuallyTrue(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// A headless sway (wlroots) with XWayland, in its own runtime folder, for a
// test in a private session.
class TestSway {
 public:
  struct Options {
    // waybar at the top as the tray (a StatusNotifierItem host), on a
    // session bus of the session's own, its bar painted in this colour (a
    // CSS colour).
    std::optional<std::string> waybarColour;
  };
  TestSway();
  explicit TestSway(Options options);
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
  // swaymsg -t <type> (get_tree, get_workspaces…): its JSON answer.
  std::string query(const std::string& type);
  // A PNG of a part of the screen (grim), written to `path`.
  bool screenshot(int x, int y, int width, int height, const std::filesystem::path& path);
  // A key tap (an xkb key name) through a virtual keyboard (wtype): real
  // input, to whatever has sway's keyboard focus.
  bool tapKey(const std::string& key);
  // A left click at this point of the screen through a virtual pointer:
  // real input, to whatever sway finds there (a window, a bar, the empty
  // desktop).
  bool click(int x, int y);
  // The session bus (with waybar), or empty.
  const std::string& busAddress() const { return bus_ ? bus_->address() : empty_; }
  const std::filesystem::path& home() const { return dir_; }
  std::string log() const;

 private:
  bool startWaybar(const std::string& colour);
  std::filesystem::path dir_;
  std::filesystem::path runtime_;
  std::filesystem::path ipc_;
  std::string unavailable_;
  std::string empty_;
  std::optional<TestBus> bus_;
  ChildProcess sway_;
  ChildProcess keyboard_;
  ChildProcess waybar_;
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
    // Plasma's shell in the session: its panel at the bottom with the
    // system tray (a StatusNotifierItem host), in Breeze, or Breeze Dark
    // when `darkColours`.
    bool plasma = false;
    bool darkColours = false;
    // KWin without its checks of which clients may use its restricted
    // protocols: its fake input (org_kde_kwin_fake_input) then takes key
    // presses from a test, through KWin's own input handling.
    bool fakeInput = false;
  };
  // A picture of the screen as KWin takes it: `format` is a QImage::Format.
  struct Picture {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::uint32_t format = 0;
    std::vector<unsigned char> bytes;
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
  // A part of the screen, through KWin's own screenshot service.
  std::optional<Picture> screenshot(int x, int y, int width, int height);
  // Runs a Plasma desktop script (org.kde.PlasmaShell.evaluateScript).
  bool evaluatePlasmaScript(const std::string& script);
  // A key tap (an X keysym name) into XWayland through XTEST (xdotool), to
  // the X11 window with the keyboard: KWin 5 gives clients no virtual
  // keyboard of its own.
  bool tapX11Key(const std::string& key);
  const std::filesystem::path& home() const { return dir_; }
  std::string log() const;

 private:
  bool startKWin();
  bool startPlasma(bool dark);
  std::filesystem::path dir_;
  std::filesystem::path runtime_;
  std::string busAddress_;
  std::string unavailable_;
  std::optional<TestBus> ownBus_;
  bool screenLocker_ = false;
  bool fakeInput_ = false;
  ChildProcess kwin_;
  std::vector<ChildProcess> plasma_;
  int scripts_ = 0;
};

// A headless GNOME Shell (mutter) with XWayland, on session and system
// buses of its own, its settings in a key file, for a test in a private
// session. The app's extension is installed and turned on before the shell
// starts (unless asked not to), beside a helper extension of the tests that
// activates windows, taps keys and lists the windows with their frames.
class TestGnomeShell {
 public:
  struct Options {
    bool frontWindowExtension = true;
    bool appIndicators = false;  // the tray host (Debian's AppIndicator extension)
  };
  TestGnomeShell();
  explicit TestGnomeShell(Options options);
  ~TestGnomeShell();
  TestGnomeShell(const TestGnomeShell&) = delete;
  TestGnomeShell& operator=(const TestGnomeShell&) = delete;

  bool available() const { return unavailable_.empty(); }
  const std::string& unavailable() const { return unavailable_; }
  const std::string& busAddress() const { return bus_ ? bus_->address() : empty_; }
  std::string x11Display() const { return ":0"; }
  std::filesystem::path waylandSocket() const { return runtime_ / "wayland-gnome"; }
  const std::filesystem::path& home() const { return dir_; }
  std::filesystem::path userExtensionFolder() const { return dir_ / "data/gnome-shell/extensions"; }
  std::map<std::string, std::string> clientEnvironment() const;
  // Activates the window with this title; true when the shell found it.
  bool activate(const std::string& title);
  // A key tap through the shell's own virtual keyboard (input for its idle
  // time).
  bool tap();
  // A tap of this key (a keysym name: Escape) through the same keyboard, to
  // whatever has the shell's focus; true when the shell knew the key.
  bool tapKey(const std::string& key);
  // A left click at this point through the shell's own virtual pointer, to
  // whatever is there (the top bar, a window, the empty desktop).
  bool click(int x, int y);
  // Leaves the overview if it is shown; true when it was.
  bool leaveOverview();
  // The shell's windows as JSON: title, wm_class, pid, frame, focus.
  std::string windows();
  // The top bar's height and the tray icons' frames (the AppIndicator
  // extension's), as JSON.
  std::string trayIcons();
  // A PNG of a part of the screen, written to `path`.
  bool screenshot(int x, int y, int width, int height, const std::filesystem::path& path);
  // Starts the desktop file as the shell's launcher does (a startup id of
  // the shell's in DESKTOP_STARTUP_ID); true when it started.
  bool launch(const std::filesystem::path& desktopFile);
  // The ids of the launches the shell still waits for, as a JSON array.
  std::string startupSequences();
  // Ends the shell and starts it again on the same buses (a new login).
  bool restart();
  std::string log() const;

 private:
  bool startShell();
  Options options_;
  std::filesystem::path dir_;
  std::filesystem::path runtime_;
  std::string unavailable_;
  std::string empty_;
  std::optional<TestBus> bus_;
  std::optional<TestBus> systemBus_;
  ChildProcess shell_;
};

}  // namespace orlune::testing
