// Ctrl+Shift+H through the desktop portal's global shortcuts, for real: a
// virtual KWin (Wayland, with XWayland) on a session bus of its own, the
// portal (xdg-desktop-portal) and its KDE backend started on that bus as a
// Plasma session starts them, with KWin's own global-shortcut service
// (org.kde.kglobalaccel) behind them. The app binds the shortcut through
// the portal, which opens its shortcut settings for the user to confirm
// the keys (Plasma 5.27 does at every BindShortcuts); the test plays the
// user's Apply there. With a native Wayland window in front, the shortcut
// pressed opens History. Started again, the app binds nothing, so no
// settings open, and the keys still open History.
//
// The keys are pressed through KWin's own input: its fake-input protocol
// (KWin 5 gives clients no virtual keyboard, and keys sent into XWayland
// never pass KWin's shortcut handling), offered to the test's small client
// with KWin's permission checks off.

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/x11_window_frames.h"
#include "database/orlune_database.h"
#include "settings/meta_store.h"
#include "testing/wayland_sessions.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::eventuallyTrue;

const char* const kPortal = "/usr/libexec/xdg-desktop-portal";
const char* const kPermissionStore = "/usr/libexec/xdg-permission-store";
const char* const kKdePortal = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde";

// A connection to the session's bus for the calls below; closed with it.
class PortalTestBus {
 public:
  explicit PortalTestBus(const std::string& address) {
    if (sd_bus_new(&bus_) < 0) return;
    if (sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0) {
      sd_bus_flush_close_unref(bus_);
      bus_ = nullptr;
    }
  }
  ~PortalTestBus() {
    if (bus_) sd_bus_flush_close_unref(bus_);
  }
  PortalTestBus(const PortalTestBus&) = delete;
  PortalTestBus& operator=(const PortalTestBus&) = delete;
  sd_bus* get() const { return bus_; }

 private:
  sd_bus* bus_ = nullptr;
};

bool portalTestNameOwned(const std::string& address, const char* name) {
  PortalTestBus bus(address);
  if (!bus.get()) return false;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  int owned = 0;
  if (sd_bus_call_method(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", &error, &reply, "s", name) >= 0)
    sd_bus_message_read(reply, "b", &owned);
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return owned != 0;
}

// Keys for a shortcut of the global-shortcut service's component, as its
// user's Apply in the shortcut settings leaves them (Qt key codes, modifiers
// included).
bool setGlobalShortcut(const std::string& address, const std::string& component, const std::string& friendly,
                       const std::string& shortcut, const std::string& description, int key) {
  PortalTestBus bus(address);
  if (!bus.get()) return false;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  bool ok = sd_bus_call_method(bus.get(), "org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel",
                               "doRegister", &error, nullptr, "as", 4, component.c_str(), shortcut.c_str(),
                               friendly.c_str(), description.c_str()) >= 0;
  sd_bus_error_free(&error);
  // 2 | 4: the shortcut in use (its keys taken from KWin's input), with the
  // keys given rather than the ones remembered.
  ok = ok && sd_bus_call_method(bus.get(), "org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel",
                                "setShortcut", &error, nullptr, "asaiu", 4, component.c_str(),
                                shortcut.c_str(), friendly.c_str(), description.c_str(), 1, key, 6u) >= 0;
  sd_bus_error_free(&error);
  return ok;
}

// A KWin script run once: closes the windows `window` (a script
// expression over `w`) holds for, as their close buttons would.
bool closeKWinWindows(testing::TestKWin& kwin, const std::string& window) {
  const auto file = kwin.home() / "close.js";
  std::ofstream(file)
      << "(function () {\n"
      << "  var list = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
      << "  for (var i = 0; i < list.length; ++i) {\n"
      << "    var w = list[i];\n"
      << "    if (" << window << ") w.closeWindow();\n"
      << "  }\n"
      << "})();\n";
  PortalTestBus bus(kwin.busAddress());
  if (!bus.get()) return false;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  std::int32_t id = -1;
  if (sd_bus_call_method(bus.get(), "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "loadScript",
                         &error, &reply, "ss", file.c_str(), "orlune-test-close") >= 0)
    sd_bus_message_read(reply, "i", &id);
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  bool ran = false;
  for (const std::string& path : {"/" + std::to_string(id), "/Scripting/Script" + std::to_string(id)}) {
    if (id >= 0 && !ran)
      ran = sd_bus_call_method(bus.get(), "org.kde.KWin", path.c_str(), "org.kde.kwin.Script", "run", &error,
                               nullptr, "") >= 0;
    sd_bus_error_free(&error);
  }
  sd_bus_call_method(bus.get(), "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                     &error, nullptr, "s", "orlune-test-close");
  sd_bus_error_free(&error);
  return ran;
}

bool closeKWinWindow(testing::TestKWin& kwin, const std::string& caption) {
  return closeKWinWindows(kwin, "w.caption === \"" + caption + "\"");
}

// What the global-shortcut service holds for the component, as its
// command-line client prints it.
std::string kglobalaccelState(testing::TestKWin& kwin, const std::string& component) {
  auto env = kwin.clientEnvironment();
  const auto out = kwin.home() / "kglobalaccel.txt";
  std::string text;
  for (const std::string& call :
       {std::string("--object-path /kglobalaccel --method org.kde.KGlobalAccel.allComponents"),
        "--object-path /component/" + component + " --method org.kde.kglobalaccel.Component.allShortcutInfos",
        "--object-path /component/" + component + " --method org.kde.kglobalaccel.Component.shortcutNames"}) {
    auto gdbus = ChildProcess::start(
        {"/bin/sh", "-c", "gdbus call --address \"$0\" --dest org.kde.kglobalaccel " + call + " >\"$1\" 2>&1",
         kwin.busAddress(), out.string()},
        env);
    gdbus.wait(20s);
    std::ifstream in(out);
    text += call + ":\n  " + std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
  }
  return text;
}

bool historyWindowShown() { return testing::viewableX11Window(":0", "Orlune").has_value(); }

TEST(HistoryShortcutPortal,
     OnKWinThePortalIsAskedOnceAndCtrlShiftHOpensHistoryOverAWaylandWindowAtEachStart) {
  ORLUNE_IN_PRIVATE_SESSION();
  for (const char* program : {kPortal, kPermissionStore, kKdePortal}) {
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not installed";
  }
  // zenity for the Wayland window; KDE's shortcut settings, which the portal
  // opens, from Plasma's packages.
  for (const char* program : {"zenity", "kcmshell5", "plasma-open-settings"}) {
    if (!testing::findProgram(program)) GTEST_SKIP() << program << " is not installed";
  }
  testing::TestKWin::Options kwinOptions;
  kwinOptions.fakeInput = true;
  testing::TestKWin kwin(kwinOptions);
  ORLUNE_REQUIRE_SESSION(kwin);
  ASSERT_TRUE(portalTestNameOwned(kwin.busAddress(), "org.kde.kglobalaccel")) << kwin.log();

  // A Plasma session's environment, for the portal, its backend and the app.
  auto env = kwin.clientEnvironment();
  env.insert_or_assign("XDG_CURRENT_DESKTOP", "KDE");
  env.insert_or_assign("XDG_SESSION_TYPE", "wayland");
  env.insert_or_assign("KDE_FULL_SESSION", "true");
  env.insert_or_assign("KDE_SESSION_VERSION", "5");
  env.insert_or_assign("XDG_CONFIG_HOME", (kwin.home() / "config").string());
  env.insert_or_assign("XDG_DATA_HOME", (kwin.home() / "data").string());
  env.insert_or_assign("XDG_CACHE_HOME", (kwin.home() / "cache").string());
  const auto logged = [&](const std::string& program, const char* log,
                          std::map<std::string, std::string> extra) {
    auto programEnv = env;
    for (auto& [key, value] : extra) programEnv.insert_or_assign(key, value);
    return ChildProcess::start(
        {"/bin/sh", "-c", "exec \"$0\" >>\"$1\" 2>&1", program, (kwin.home() / log).string()}, programEnv);
  };
  const auto logs = [&] {
    std::string text;
    for (const char* log : {"permissions.log", "kde-portal.log", "portal.log", "app.log"}) {
      std::ifstream in(kwin.home() / log);
      text += std::string("\n--- ") + log + "\n" + std::string(std::istreambuf_iterator<char>(in), {});
    }
    return text;
  };
  // What D-Bus activation starts in a Plasma session: the permission store,
  // the KDE backend (a Wayland client of KWin's), then the portal, which
  // finds the backend by the desktop's name.
  auto permissions = logged(kPermissionStore, "permissions.log", {});
  auto kdePortal = logged(kKdePortal, "kde-portal.log", {{"QT_QPA_PLATFORM", "wayland"}});
  ASSERT_TRUE(eventuallyTrue(
      [&] {
        return portalTestNameOwned(kwin.busAddress(), "org.freedesktop.impl.portal.PermissionStore") &&
               portalTestNameOwned(kwin.busAddress(), "org.freedesktop.impl.portal.desktop.kde");
      },
      30s))
      << logs();
  auto portal = logged(kPortal, "portal.log", {});
  ASSERT_TRUE(eventuallyTrue(
      [&] { return portalTestNameOwned(kwin.busAddress(), "org.freedesktop.portal.Desktop"); }, 30s))
      << logs();

  // A native Wayland window, to be in front when the keys are pressed.
  auto elsewhere =
      ChildProcess::start({"zenity", "--info", "--title=Elsewhere", "--text=Another program"}, env);

  // The app as a user's start has it: consented, onboarding done, its own
  // choice of platform (XWayland).
  {
    const auto folder = kwin.home() / "data/Orlune";
    std::filesystem::create_directories(folder);
    auto opened = OrluneDatabase::open(folder / "journal.db");
    MetaStore meta(opened->writer());
    meta.write(MetaKey::recordingConsented, std::string("1"));
    meta.write(MetaKey::onboardingCompleted, std::string("1"));
  }
  auto appEnv = env;
  appEnv.erase("GDK_BACKEND");
  appEnv.insert_or_assign("QT_QPA_PLATFORM", "");
  appEnv.insert_or_assign("TZ", "UTC");
  const auto startApp = [&] {
    return ChildProcess::start(
        {"/bin/sh", "-c", "exec \"$0\" >>\"$1\" 2>&1", ORLUNE_APP_BINARY, (kwin.home() / "app.log").string()},
        appEnv);
  };
  const auto kcmKeysShown = [&] {
    return portalTestNameOwned(kwin.busAddress(), "org.kde.kcmshell_kcm_keys");
  };
  // Without a tray the app opens History at its start: closed, it comes
  // back only on the shortcut, pressed over another program's window.
  const auto shortcutOpensHistory = [&](ChildProcess& app) {
    ASSERT_TRUE(eventuallyTrue(historyWindowShown, 60s)) << logs();
    ASSERT_TRUE(closeKWinWindow(kwin, "Orlune"));
    ASSERT_TRUE(eventuallyTrue([] { return !historyWindowShown(); }, 20s)) << logs();
    ASSERT_TRUE(app.running()) << logs();
    ASSERT_TRUE(kwin.activate("Elsewhere"));
    // Left Ctrl, left Shift and H (Linux input codes), pressed together.
    auto keys = ChildProcess::start({ORLUNE_KWIN_FAKE_KEYS, "29", "42", "35"}, kwin.clientEnvironment());
    ASSERT_EQ(keys.wait(10s), std::optional<int>(0)) << "KWin took no keys from the test";
    EXPECT_TRUE(eventuallyTrue(historyWindowShown, 20s)) << logs() << kglobalaccelState(kwin, "orlune");
  };

  auto app = startApp();
  // KDE's portal answers BindShortcuts with no keys and opens its shortcut
  // settings on the app's shortcuts (kcm_keys, through
  // plasma-open-settings), where its user confirms them: the binding
  // reached the desktop when that page is up.
  ASSERT_TRUE(eventuallyTrue(kcmKeysShown, 60s)) << logs();
  std::printf("KDE's portal opened its shortcut settings for the app\n");
  // The user's confirmation there, played as its Apply leaves it:
  // Ctrl+Shift+H for the app's shortcut, under the name the portal gives
  // the shortcuts of an app outside a sandbox (the app's session token).
  constexpr int kCtrlShiftH = 0x04000000 | 0x02000000 | 0x48;  // Qt::CTRL | Qt::SHIFT | Qt::Key_H
  ASSERT_TRUE(
      setGlobalShortcut(kwin.busAddress(), "orlune", "orlune", "open-history", "Open History", kCtrlShiftH));
  std::printf("After the binding:\n%s", kglobalaccelState(kwin, "orlune").c_str());
  shortcutOpensHistory(app);
  if (HasFatalFailure()) return;
  // The user closes the shortcut settings, then the app.
  ASSERT_TRUE(closeKWinWindows(kwin, "w.caption !== \"Orlune\" && w.caption !== \"Elsewhere\""));
  ASSERT_TRUE(eventuallyTrue([&] { return !kcmKeysShown(); }, 30s)) << logs();
  app.stop();

  // The next start follows the keys KDE keeps, without asking its user
  // again: no shortcut settings, and the keys still open History.
  app = startApp();
  shortcutOpensHistory(app);
  if (HasFatalFailure()) return;
  std::printf("After the second start:\n%s", kglobalaccelState(kwin, "orlune").c_str());
  EXPECT_FALSE(kcmKeysShown()) << logs();
  app.stop();
  elsewhere.stop();
  portal.stop();
  kdePortal.stop();
  permissions.stop();
}

}  // namespace
}  // namespace orlune
