#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orlune {

// The process that hosts the tray's icons: the one owning
// org.kde.StatusNotifierWatcher on the session bus, with its name
// (/proc/<pid>/comm); pid 0 and no name when none owns it or the bus does
// not answer within a quarter second.
struct TrayWatcherOwner {
  std::uint32_t pid = 0;
  std::string program;
  bool operator==(const TrayWatcherOwner&) const = default;
};
TrayWatcherOwner trayWatcherOwner(const std::optional<std::string>& busAddress = std::nullopt);

// KDE's colour settings ($XDG_CONFIG_HOME/kdeglobals), at most 256 KiB; empty
// when there are none.
std::string readKdeGlobals();

// The style sheet a waybar command line names (-s FILE, --style FILE or
// --style=FILE; the last one given), as written; none when it names none.
std::optional<std::string> waybarStyleOption(const std::vector<std::string>& arguments);

// waybar's style sheet: the one the running waybar (`waybarPid`, when known)
// was given on its command line, else the one waybar looks for first
// ($XDG_CONFIG_HOME/waybar, ~/.config/waybar, ~/waybar, /etc/xdg/waybar);
// at most 256 KiB, and the file it was read from (the sheets it imports are
// named from its folder); none when there is none.
struct WaybarStyleFile {
  std::filesystem::path file;
  std::string sheet;
};
std::optional<WaybarStyleFile> readWaybarStyle(std::uint32_t waybarPid = 0);

}  // namespace orlune
