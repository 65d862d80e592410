#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The X server time in a startup id's "_TIME<n>" suffix (the moment the user
// asked for the start), or nullopt.
std::optional<std::uint32_t> startupIdTimestamp(std::string_view startupId);

// The X server's time now, or nullopt without an X display.
std::optional<std::uint32_t> x11ServerTimeNow();

// A startup id for an activation request that came without one (a start
// from a terminal): it carries the X server's time now, which is after the
// user's last input to whatever started it. Empty without an X display.
std::string x11StartupIdNow();

// The startup-notification message that ends the launch `startupId` names
// ("remove: ID=…", the value quoted, its quotes and backslashes escaped).
std::string startupRemovalMessage(std::string_view startupId);

// Tells the window manager that the launch `startupId` names is complete
// (_NET_STARTUP_INFO), so that a launcher's busy pointer and pending start
// end although this start showed no window of its own. False without an X
// display.
bool completeX11Startup(std::string_view startupId);

// Asks the window manager to bring `window` forward and give it focus, as an
// application answering a user's request made at `timestamp`
// (_NET_ACTIVE_WINDOW, source 1), so that focus-stealing prevention lets it
// through. False without an X display.
bool requestX11WindowActivation(std::uint32_t window, std::uint32_t timestamp);

}  // namespace orlune
