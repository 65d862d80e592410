#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orlune {

// Which display the app would connect to, read from the environment before Qt
// starts (Qt ends the process when its platform cannot connect).
enum class DisplayKind {
  // A platform that needs no display (QT_QPA_PLATFORM=offscreen, minimal, vnc…).
  notNeeded,
  wayland,
  x11,
  // Neither WAYLAND_DISPLAY nor DISPLAY names one.
  none,
};

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

DisplayKind displayKindFromEnvironment(const EnvironmentLookup& lookup);

// Whether a graphical session is there to start in: a Wayland display named,
// or an X display that accepts a connection (tried and closed at once).
bool graphicalSessionReachable();

// What the app says when there is none.
inline constexpr const char* kNoGraphicalSessionMessage =
    "Orlune needs a graphical session (no display found)";

}  // namespace orlune
