#pragma once

// The X11 windows of an X server as it shows them: for a test that watches
// an app through XWayland, where the compositor's own lists leave out windows
// that bypass the window manager.

#include <memory>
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

// One request a client made of the window manager: a client message to the
// root window, about `window`, with the first of its data words (the source
// of an activation: 1 an application, 2 a pager).
struct X11RootRequest {
  std::string type;  // the message's atom: "_NET_ACTIVE_WINDOW", "_NET_WM_STATE"
  unsigned long window = 0;
  long first = 0;
  bool operator==(const X11RootRequest&) const = default;
};

// The requests clients make of the window manager from when it is made, as
// the root window's other listeners see them.
class X11RootRequests {
 public:
  explicit X11RootRequests(const std::string& display);
  ~X11RootRequests();
  X11RootRequests(const X11RootRequests&) = delete;
  X11RootRequests& operator=(const X11RootRequests&) = delete;

  bool listening() const { return state_ != nullptr; }
  // Every request that reached the server so far.
  std::vector<X11RootRequest> received();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace orlune::testing
