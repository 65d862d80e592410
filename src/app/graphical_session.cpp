#include "app/graphical_session.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace orlune {

DisplayKind displayKindFromEnvironment(const EnvironmentLookup& lookup) {
  const auto nonEmpty = [&lookup](const char* name) {
    const auto value = lookup(name);
    return value && !value->empty() ? value : std::nullopt;
  };
  if (const auto platform = nonEmpty("QT_QPA_PLATFORM")) {
    // The first plugin of a list such as "wayland;xcb" is tried first.
    const std::string_view first = std::string_view(*platform).substr(0, platform->find(';'));
    if (first == "xcb") return nonEmpty("DISPLAY") ? DisplayKind::x11 : DisplayKind::none;
    if (!first.starts_with("wayland")) return DisplayKind::notNeeded;
    if (nonEmpty("WAYLAND_DISPLAY")) return DisplayKind::wayland;
    return nonEmpty("DISPLAY") ? DisplayKind::x11 : DisplayKind::none;
  }
  if (nonEmpty("WAYLAND_DISPLAY")) return DisplayKind::wayland;
  if (nonEmpty("DISPLAY")) return DisplayKind::x11;
  return DisplayKind::none;
}

bool graphicalSessionReachable() {
  const auto kind = displayKindFromEnvironment([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
  switch (kind) {
    case DisplayKind::notNeeded:
    case DisplayKind::wayland:
      return true;
    case DisplayKind::none:
      return false;
    case DisplayKind::x11: {
      xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
      const bool connected = connection != nullptr && xcb_connection_has_error(connection) == 0;
      if (connection != nullptr) xcb_disconnect(connection);
      return connected;
    }
  }
  return false;
}

}  // namespace orlune
