#pragma once

#include <optional>
#include <string>

#include "ui/shell/history_window_rules.h"

namespace orlune {

// Where the X server's pointer is, in the server's own pixels of the root
// window, asked over a connection of its own (so that the question waits
// behind nothing Qt's connection has queued). Blocks for one round trip:
// call it off the main thread. Nullopt without a display, or when the
// pointer is on another X screen. An empty name means $DISPLAY.
std::optional<WindowPoint> x11PointerPosition(const std::string& displayName = {});

}  // namespace orlune
