#pragma once

#include <cstdint>

namespace orlune {

// Where Ctrl+Shift+H opens History from, which the first run's texts say.
enum class HistoryShortcutReach : std::uint8_t {
  // An X11 session whose keys the app took for the whole desktop, or a
  // Wayland session whose desktop portal took the shortcut.
  wholeDesktop,
  // Only Orlune's own windows, through the main menu's shortcut: a Wayland
  // session whose portal has no global shortcuts or refused them (the app's
  // windows run through XWayland, whose key grab reaches no other client),
  // or an X11 session where another program holds the keys.
  orluneWindows,
};

HistoryShortcutReach historyShortcutReach(bool waylandSession, bool keysGrabbed, bool boundThroughPortal);

}  // namespace orlune
