#include "app/x11_window_frames.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace orlune::testing {

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

void collect(Display* display, Window window, int depth, std::vector<X11WindowFrame>& out) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    const Window child = children[i];
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, child, &attributes)) continue;
    char* name = nullptr;
    if (XFetchName(display, child, &name) && name) {
      X11WindowFrame frame;
      frame.title = name;
      Window ignored = 0;
      XTranslateCoordinates(display, child, root, 0, 0, &frame.x, &frame.y, &ignored);
      frame.width = attributes.width;
      frame.height = attributes.height;
      frame.viewable = attributes.map_state == IsViewable;
      frame.overrideRedirect = attributes.override_redirect;
      out.push_back(frame);
    }
    if (name) XFree(name);
    if (depth < 3) collect(display, child, depth + 1, out);
  }
  if (children) XFree(children);
}

}  // namespace

std::optional<std::vector<X11WindowFrame>> x11WindowFrames(const std::string& display) {
  std::unique_ptr<Display, DisplayCloser> connection(XOpenDisplay(display.c_str()));
  if (!connection) return std::nullopt;
  const auto previous = XSetErrorHandler(ignoreErrors);
  std::vector<X11WindowFrame> frames;
  collect(connection.get(), DefaultRootWindow(connection.get()), 1, frames);
  XSync(connection.get(), False);
  XSetErrorHandler(previous);
  return frames;
}

std::optional<X11WindowFrame> viewableX11Window(const std::string& display, const std::string& title) {
  const auto frames = x11WindowFrames(display);
  if (!frames) return std::nullopt;
  for (const auto& frame : *frames) {
    if (frame.viewable && frame.title == title) return frame;
  }
  return std::nullopt;
}

std::optional<X11WindowFrame> x11WorkArea(const std::string& display) {
  std::unique_ptr<Display, DisplayCloser> connection(XOpenDisplay(display.c_str()));
  if (!connection) return std::nullopt;
  Display* d = connection.get();
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<X11WindowFrame> area;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_WORKAREA", False), 0, 4, False,
                         XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
      data && format == 32 && items >= 4) {
    const auto* values = reinterpret_cast<const long*>(data);
    area = X11WindowFrame{"work area",
                          static_cast<int>(values[0]),
                          static_cast<int>(values[1]),
                          static_cast<int>(values[2]),
                          static_cast<int>(values[3]),
                          true,
                          false};
  }
  if (data) XFree(data);
  return area;
}

struct X11RootRequests::State {
  std::unique_ptr<Display, DisplayCloser> connection;
  std::vector<X11RootRequest> requests;
};

X11RootRequests::X11RootRequests(const std::string& display) {
  std::unique_ptr<Display, DisplayCloser> connection(XOpenDisplay(display.c_str()));
  if (!connection) return;
  XSelectInput(connection.get(), DefaultRootWindow(connection.get()), SubstructureNotifyMask);
  XSync(connection.get(), False);
  state_ = std::make_unique<State>();
  state_->connection = std::move(connection);
}

X11RootRequests::~X11RootRequests() = default;

std::vector<X11RootRequest> X11RootRequests::received() {
  if (!state_) return {};
  Display* d = state_->connection.get();
  // A round trip: everything the server had sent before it is queued here.
  XSync(d, False);
  while (XPending(d) > 0) {
    XEvent event{};
    XNextEvent(d, &event);
    if (event.type != ClientMessage || event.xclient.format != 32) continue;
    char* name = XGetAtomName(d, event.xclient.message_type);
    state_->requests.push_back({name ? name : "", event.xclient.window, event.xclient.data.l[0]});
    if (name) XFree(name);
  }
  return state_->requests;
}

}  // namespace orlune::testing
