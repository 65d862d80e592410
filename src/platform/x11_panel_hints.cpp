#include "platform/x11_panel_hints.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

#include "platform/x11_connection.h"

namespace orlune {

namespace {

void panelHintsClientMessage(X11Connection& connection, unsigned long window, const char* type,
                             std::initializer_list<long> data) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = connection.atom(type);
  event.xclient.format = 32;
  int index = 0;
  for (long value : data) event.xclient.data.l[index++] = value;
  XSendEvent(connection.display(), connection.root(), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

std::string windowManagerName(X11Connection& connection) {
  const auto check =
      connection.windowProperty(connection.root(), connection.atom("_NET_SUPPORTING_WM_CHECK"));
  if (!check) return {};
  return connection.windowTitle(*check).value_or(std::string());
}

}  // namespace

PanelWindowing panelWindowingFor(std::string_view windowManagerName) {
  if (windowManagerName == "wlroots wm") return PanelWindowing::overrideRedirect;
  if (windowManagerName == "GNOME Shell" || windowManagerName == "Mutter" ||
      windowManagerName.starts_with("Mutter ("))
    return PanelWindowing::normalWindow;
  return PanelWindowing::dropDownMenu;
}

X11PanelHints::X11PanelHints() : connection_(X11Connection::open("")) {
  if (connection_) windowing_ = panelWindowingFor(windowManagerName(*connection_));
}

X11PanelHints::~X11PanelHints() = default;

void X11PanelHints::applyBeforeMap(unsigned long window) {
  if (!connection_ || window == 0) return;
  X11Connection& c = *connection_;
  Display* display = c.display();
  const Atom type =
      c.atom(windowing_ == PanelWindowing::dropDownMenu ? "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"
                                                        : "_NET_WM_WINDOW_TYPE_NORMAL");
  XChangeProperty(display, window, c.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  const Atom states[] = {c.atom("_NET_WM_STATE_ABOVE"), c.atom("_NET_WM_STATE_STICKY"),
                         c.atom("_NET_WM_STATE_SKIP_TASKBAR"), c.atom("_NET_WM_STATE_SKIP_PAGER")};
  XChangeProperty(display, window, c.atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states), 4);
  const long everyDesktop = 0xFFFFFFFF;
  XChangeProperty(display, window, c.atom("_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&everyDesktop), 1);
  XFlush(display);
}

void X11PanelHints::applyAfterMap(unsigned long window) {
  // A window beside the window manager is asked nothing of it.
  if (!connection_ || window == 0 || windowing_ == PanelWindowing::overrideRedirect) return;
  X11Connection& c = *connection_;
  const long add = 1;
  const long source = 2;  // a pager or taskbar: not subject to focus-stealing prevention
  panelHintsClientMessage(c, window, "_NET_WM_STATE",
                          {add, static_cast<long>(c.atom("_NET_WM_STATE_ABOVE")),
                           static_cast<long>(c.atom("_NET_WM_STATE_STICKY")), source});
  panelHintsClientMessage(c, window, "_NET_WM_STATE",
                          {add, static_cast<long>(c.atom("_NET_WM_STATE_SKIP_TASKBAR")),
                           static_cast<long>(c.atom("_NET_WM_STATE_SKIP_PAGER")), source});
  panelHintsClientMessage(c, window, "_NET_WM_DESKTOP", {0xFFFFFFFFL, source});
  panelHintsClientMessage(c, window, "_NET_ACTIVE_WINDOW", {source, CurrentTime, 0});
  XFlush(c.display());
}

}  // namespace orlune
