#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orlune {

// The X server time in a startup id's "_TIME<n>" suffix (the moment the user
// asked for the start), or nullopt.
std::optional<std::uint32_t> startupIdTimestamp(std::string_view startupId);

// A startup id for an activation request that came without one (a start
// from a terminal): it carries the X server's time now, which is after the
// user's last input to whatever started it. Empty without an X display.
std::string x11StartupIdNow();

// Asks the window manager to bring `window` forward and give it focus, as an
// application answering a user's request made at `timestamp`
// (_NET_ACTIVE_WINDOW, source 1), so that focus-stealing prevention lets it
// through. False without an X display.
bool requestX11WindowActivation(std::uint32_t window, std::uint32_t timestamp);

}  // namespace orlune
