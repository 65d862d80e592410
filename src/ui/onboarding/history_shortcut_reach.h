#pragma once

#include <cstdint>

namespace orlune {

// Where Ctrl+Shift+H opens History from, which the first run's texts say.
enum class HistoryShortcutReach : std::uint8_t {
  // An X11 session whose keys the app took for the whole desktop.
  wholeDesktop,
  // Only Orlune's own windows, through the main menu's shortcut: a Wayland
  // session (the app's windows run through XWayland, whose key grab reaches
  // no other client, and no global shortcut is registered with the
  // compositor), or an X11 session where another program holds the keys.
  orluneWindows,
};

HistoryShortcutReach historyShortcutReach(bool waylandSession, bool keysGrabbed);

}  // namespace orlune
