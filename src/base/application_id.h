#pragma once

#include <string_view>

namespace orlune {

// The application's identifier: the journald SYSLOG_IDENTIFIER, the desktop
// file and D-Bus name, and the Flatpak id of the older sandbox location.
constexpr std::string_view kApplicationId = "app.orlune.Orlune";

}  // namespace orlune
