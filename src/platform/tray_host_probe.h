#pragma once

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

}  // namespace orlune
