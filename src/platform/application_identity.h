#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop_entry.h"

namespace orlune {

// What a window says about the application that made it.
struct WindowApplicationHints {
  std::optional<std::int32_t> pid;
  std::string gtkApplicationID;
  std::string kdeDesktopFile;
  std::string wmInstance;
  std::string wmClass;
  // A Wayland window's app id: usually its desktop-file id.
  std::string waylandAppID;
  bool operator==(const WindowApplicationHints&) const = default;
};

struct ApplicationIdentity {
  std::string bundleID;   // the built-in tables' identifier where one is known
  std::string desktopID;  // the desktop-file id, or the window's own name for it
  std::string name;
  std::optional<std::string> path;  // the desktop file, else the executable
  std::optional<std::string> icon;  // the desktop entry's Icon value
  bool operator==(const ApplicationIdentity&) const = default;
};

// The Flatpak application id of a process, from its control group
// ("app-flatpak-org.gnome.Maps-1234.scope"); nullopt outside Flatpak.
std::optional<std::string> flatpakApplicationID(std::string_view cgroupText);

// Names a window's application: the desktop-file id the toolkit states
// (a Wayland app id, _GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE), the
// Flatpak id, a desktop
// entry whose StartupWMClass or id matches WM_CLASS, else WM_CLASS itself,
// else the executable's name. The id is then mapped to the built-in tables'
// identifier for cross-platform applications. The name comes from the
// desktop entry (in the user's language), else WM_CLASS.
class ApplicationIdentityResolver {
 public:
  // Reads the desktop entries of the folders once (most important first).
  ApplicationIdentityResolver(const std::vector<std::filesystem::path>& applicationDirectories,
                              std::string locale);
  // `procRoot` is where process information is read ("/proc").
  std::optional<ApplicationIdentity> resolve(const WindowApplicationHints& hints,
                                             const std::filesystem::path& procRoot = "/proc") const;
  // The identity of a desktop-file id (entry name and icon), when installed.
  std::optional<ApplicationIdentity> byDesktopID(std::string_view desktopID) const;

 private:
  struct Entry {
    DesktopEntry entry;
    std::filesystem::path file;
  };
  std::optional<ApplicationIdentity> fromEntry(const std::string& id) const;
  std::string locale_;
  std::map<std::string, Entry, std::less<>> entries_;          // desktop id → entry
  std::map<std::string, std::string, std::less<>> byWMClass_;  // lower-cased StartupWMClass → id
  std::map<std::string, std::string, std::less<>> byLowerID_;  // lower-cased id → id
};

}  // namespace orlune
