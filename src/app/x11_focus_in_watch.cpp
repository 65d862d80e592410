#include "app/x11_focus_in_watch.h"

#include <xcb/xproto.h>

#include <QCoreApplication>
#include <utility>

namespace orlune {

X11FocusInWatch::X11FocusInWatch(unsigned long window, std::function<void()> onFocusIn)
    : window_(window), onFocusIn_(std::move(onFocusIn)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FocusInWatch::~X11FocusInWatch() = default;  // the base leaves the application's filters

bool X11FocusInWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_FOCUS_IN) return false;
  const auto* focusIn = static_cast<const xcb_focus_in_event_t*>(message);
  // Grabs move no focus, and a pointer-root focus names the window under
  // the pointer, not the focused one.
  if (focusIn->event != window_ || focusIn->detail == XCB_NOTIFY_DETAIL_POINTER ||
      focusIn->mode == XCB_NOTIFY_MODE_GRAB || focusIn->mode == XCB_NOTIFY_MODE_UNGRAB)
    return false;
  if (onFocusIn_) onFocusIn_();
  return false;
}

}  // namespace orlune
