#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlune {

// The window in front as the app's GNOME Shell extension describes it.
struct GnomeWindow {
  std::string title;
  std::string wmClass;
  std::string gtkApplicationID;
  std::int32_t pid = 0;
  // Whether it runs through XWayland; nullopt when the report does not say.
  std::optional<bool> x11;
  bool operator==(const GnomeWindow&) const = default;
};

// Where the extension stands in the running shell.
enum class GnomeExtensionStatus : std::uint8_t {
  running,       // it reports the window in front
  notInstalled,  // no copy in any extensions folder
  off,           // the shell has it, turned off
  needsLogin,    // installed, but the shell has not loaded it: a new login loads it
  failed,        // the shell tried it and reports an error (or a version it does not take)
};

// The extension's one identity, as GNOME names it.
inline constexpr std::string_view kGnomeExtensionUUID = "front-window@orlune.app";
// The bus name, object and interface it serves, from the shell's own connection.
inline constexpr std::string_view kGnomeFrontWindowBusName = "app.orlune.Orlune.FrontWindow";
inline constexpr std::string_view kGnomeFrontWindowPath = "/app/orlune/Orlune/FrontWindow";
inline constexpr std::string_view kGnomeFrontWindowInterface = "app.orlune.Orlune.FrontWindow";

// The status from what the shell says: whether the extension's bus name is
// owned by the shell's own connection, the state the shell gives it
// (org.gnome.Shell.Extensions; nullopt when the shell does not know it) and
// whether its files are in an extensions folder.
GnomeExtensionStatus gnomeExtensionStatus(bool servedByShell, std::optional<int> shellState, bool installed);

// The extensions folders the shell reads, the user's first:
// $XDG_DATA_HOME/gnome-shell/extensions, then each of $XDG_DATA_DIRS'.
std::vector<std::filesystem::path> gnomeExtensionFolders();
// Whether the extension's metadata is in one of those folders.
bool gnomeExtensionInstalled(const std::vector<std::filesystem::path>& folders);

// GNOME Shell on the session bus, through the app's extension: the window in
// front and its changes, taken only from the connection that owns
// org.gnome.Shell (a report from anyone else is dropped), with the
// extension's status followed for the pages. Runs on a thread of its own;
// every call is bounded by a timeout.
class GnomeShellFrontWindow {
 public:
  struct Options {
    std::optional<std::string> busAddress;  // the user's session bus when absent
    std::chrono::milliseconds callTimeout{1000};
    // Called on the thread whenever the window in front changes.
    std::function<void()> onChange;
    // Where the extension may be installed (gnomeExtensionFolders() when empty).
    std::vector<std::filesystem::path> extensionFolders;
  };

  // nullptr when the bus cannot be reached.
  static std::unique_ptr<GnomeShellFrontWindow> start(Options options);
  ~GnomeShellFrontWindow();
  GnomeShellFrontWindow(const GnomeShellFrontWindow&) = delete;
  GnomeShellFrontWindow& operator=(const GnomeShellFrontWindow&) = delete;

  GnomeExtensionStatus status() const;
  bool reporting() const { return status() == GnomeExtensionStatus::running; }
  // The window in front as last reported; nullopt while none has the focus
  // or while nothing reports.
  std::optional<GnomeWindow> frontWindow() const;
  // Reports taken, and dropped for their sender (for tests).
  std::uint64_t reports() const;
  std::uint64_t refused() const;

  struct State;

 private:
  explicit GnomeShellFrontWindow(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

// Mutter's idle time (org.gnome.Mutter.IdleMonitor, GetIdletime) on a
// connection of its own; callable from any thread, each call bounded to a
// quarter of a second.
class MutterIdleMonitor {
 public:
  static std::unique_ptr<MutterIdleMonitor> open(const std::optional<std::string>& busAddress);
  ~MutterIdleMonitor();
  MutterIdleMonitor(const MutterIdleMonitor&) = delete;
  MutterIdleMonitor& operator=(const MutterIdleMonitor&) = delete;
  // Seconds since the last input; nullopt when Mutter does not answer.
  std::optional<double> idleSeconds();

  struct State;

 private:
  explicit MutterIdleMonitor(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace orlune
