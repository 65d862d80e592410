#include "app/ui_platform_choice.h"

#include <cstdlib>
#include <string_view>

#include "platform/wayland_session_desktop.h"

namespace orlune {

void chooseUiPlatform() {
  if (const char* chosen = std::getenv("QT_QPA_PLATFORM"); chosen && *chosen) return;
  const char* sessionType = std::getenv("XDG_SESSION_TYPE");
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return;  // no XWayland: Qt chooses
  if (isWaylandSession(sessionType ? sessionType : "", waylandDisplay && *waylandDisplay))
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace orlune
