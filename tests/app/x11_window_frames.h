#pragma once

// The X11 windows of an X server as it shows them: for a test that watches
// an app through XWayland, where the compositor's own lists leave out windows
// that bypass the window manager.

#include <optional>
#include <string>
#include <vector>

namespace orlune::testing {

struct X11WindowFrame {
  std::string title;
  int x = 0;  // on the root window, window-manager frames included
  int y = 0;
  int width = 0;
  int height = 0;
  bool viewable = false;
  bool overrideRedirect = false;
  bool operator==(const X11WindowFrame&) const = default;
};

// Every window with a title, from the root down three levels (a window
// manager's frames and the client within); nullopt when the display does not
// answer.
std::optional<std::vector<X11WindowFrame>> x11WindowFrames(const std::string& display);

// The first viewable window with this title, or nullopt.
std::optional<X11WindowFrame> viewableX11Window(const std::string& display, const std::string& title);

// The root's _NET_WORKAREA (x, y, width, height of the first desktop), as the
// window manager publishes it.
std::optional<X11WindowFrame> x11WorkArea(const std::string& display);

}  // namespace orlune::testing
