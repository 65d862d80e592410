// A second start on GNOME Shell under Wayland, as a click in the dash makes
// it: the shell launches the program with a startup id of its own while
// another window is in front and was typed into last. The running app's main
// window (an XWayland window) comes to the front with the focus, and the
// shell's launch ends then, not at its timeout, although the second process
// shows no window.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "database/orlune_database.h"
#include "settings/meta_store.h"
#include "testing/tree_paths/tree_paths.h"
#include "testing/wayland_sessions.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::eventuallyTrue;

// Consented, onboarding done: the main window opens at the start (there is
// no tray in this session).
void prepareSecondStartJournal(const std::filesystem::path& dataHome) {
  const auto folder = dataHome / "Orlune";
  std::filesystem::create_directories(folder);
  auto opened = OrluneDatabase::open(folder / "journal.db");
  MetaStore meta(opened->writer());
  meta.write(MetaKey::recordingConsented, std::string("1"));
  meta.write(MetaKey::onboardingCompleted, std::string("1"));
}

// A desktop-entry Exec argument, quoted.
std::string execArgument(const std::string& value) {
  std::string quoted = "\"";
  for (const char c : value) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The title and focus of the window of this process whose title is `title`.
std::optional<bool> secondStartWindowFocus(testing::TestGnomeShell& shell, int pid,
                                           const std::string& title) {
  const auto list = nlohmann::json::parse(shell.windows(), nullptr, false);
  if (!list.is_array()) return std::nullopt;
  for (const auto& window : list) {
    if (window["pid"] == pid && window["title"] == title) return window["focus"].get<bool>();
  }
  return std::nullopt;
}

TEST(SecondStartOnGnome, ALaunchFromTheShellBringsTheMainWindowToTheFrontAndEndsTheLaunch) {
  ORLUNE_IN_PRIVATE_SESSION();
  testing::TestGnomeShell shell;
  ORLUNE_REQUIRE_SESSION(shell);
  // The app as a user's session starts it: its own choice of platform.
  std::map<std::string, std::string> appEnvironment = {{"XDG_SESSION_TYPE", "wayland"},
                                                       {"XDG_CURRENT_DESKTOP", "GNOME"},
                                                       {"XDG_CACHE_HOME", (shell.home() / "cache").string()},
                                                       {"TZ", "UTC"},
                                                       {"QT_QPA_PLATFORM", ""}};
  for (const char* sanitizer : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(sanitizer)) appEnvironment[sanitizer] = value;
  }
  prepareSecondStartJournal(shell.home() / "data");
  // A keyboard on the seat, and out of the overview the shell starts in.
  ASSERT_TRUE(shell.tapKey("Escape"));
  auto env = shell.clientEnvironment();
  for (const auto& [name, value] : appEnvironment) env[name] = value;
  env.erase("GDK_BACKEND");
  auto app = ChildProcess::start({ORLUNE_APP_BINARY}, env);
  // Up, and in front once its start is over.
  ASSERT_TRUE(eventuallyTrue([&] { return secondStartWindowFocus(shell, app.pid(), "Orlune") == true; }, 60s))
      << shell.windows();

  // A Wayland window in front (activated again while the app's window may
  // still take the front from its start), typed into after it came.
  auto other = ChildProcess::start({"zenity", "--info", "--title", "Second start notes", "--text", "notes"},
                                   shell.clientEnvironment());
  ASSERT_TRUE(eventuallyTrue(
      [&] {
        return shell.activate("Second start notes") &&
               eventuallyTrue([&] { return secondStartWindowFocus(shell, app.pid(), "Orlune") == false; },
                              1s);
      },
      20s))
      << shell.windows();
  ASSERT_TRUE(shell.tapKey("Shift_L"));
  ASSERT_EQ(secondStartWindowFocus(shell, app.pid(), "Orlune"), false) << shell.windows();

  // The dash's launch: the shell's startup id reaches the second start.
  std::string exec = "env";
  for (const auto& [name, value] : appEnvironment) exec += " " + execArgument(name + "=" + value);
  exec += " " + execArgument(ORLUNE_APP_BINARY);
  const auto desktopFile = shell.home() / "second-start.desktop";
  std::ofstream(desktopFile) << "[Desktop Entry]\nType=Application\nName=Orlune\nExec=" << exec
                             << "\nStartupNotify=true\n";
  const auto launchedAt = std::chrono::steady_clock::now();
  ASSERT_TRUE(shell.launch(desktopFile));
  // Known to the shell once its X11 side hears of it.
  EXPECT_TRUE(eventuallyTrue([&] { return shell.startupSequences() != "[]"; }, 5s))
      << "the shell made no startup id";

  EXPECT_TRUE(eventuallyTrue([&] { return secondStartWindowFocus(shell, app.pid(), "Orlune") == true; }, 30s))
      << shell.windows() << "\n"
      << shell.log();
  // Ended by the app, well before the shell's own 15 s timeout.
  EXPECT_TRUE(eventuallyTrue([&] { return shell.startupSequences() == "[]"; }, 30s))
      << shell.startupSequences();
  EXPECT_LT(std::chrono::steady_clock::now() - launchedAt, 14s)
      << "the launch ended only at the shell's timeout";
  EXPECT_TRUE(app.running());
  other.stop();
  app.stop();
}

}  // namespace
}  // namespace orlune
