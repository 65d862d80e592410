#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orlune {

// The program that hosts the tray's icons: the name (/proc/<pid>/comm) of
// the process owning org.kde.StatusNotifierWatcher on the session bus; empty
// when none owns it or the bus does not answer within a quarter second.
std::string trayWatcherOwnerProgram(const std::optional<std::string>& busAddress = std::nullopt);

// KDE's colour settings ($XDG_CONFIG_HOME/kdeglobals), at most 256 KiB; empty
// when there are none.
std::string readKdeGlobals();

// waybar's style sheet where waybar looks for it first
// ($XDG_CONFIG_HOME/waybar, ~/.config/waybar, ~/waybar, /etc/xdg/waybar),
// at most 256 KiB, and the file it was read from (the sheets it imports
// are named from its folder); none when there is none.
struct WaybarStyleFile {
  std::filesystem::path file;
  std::string sheet;
};
std::optional<WaybarStyleFile> readWaybarStyle();

}  // namespace orlune
