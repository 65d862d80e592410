#include "platform/x11_key_grab.h"

#include <X11/Xlib.h>

#include "platform/x11_connection.h"

namespace orlune {

namespace {

// The lock modifiers a grab must also cover: Caps Lock, and Num Lock as
// most keymaps place it.
constexpr unsigned int kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

}  // namespace

std::unique_ptr<X11KeyGrab> X11KeyGrab::grab(const std::string& displayName, unsigned long keysym,
                                             unsigned int modifiers) {
  auto connection = X11Connection::open(displayName);
  if (!connection) return nullptr;
  Display* display = connection->display();
  const int keycode = XKeysymToKeycode(display, keysym);
  if (keycode == 0) return nullptr;
  const std::uint64_t errorsBefore = X11Connection::protocolErrors();
  for (const unsigned int locks : kLockVariants) {
    XGrabKey(display, keycode, modifiers | locks, connection->root(), False, GrabModeAsync, GrabModeAsync);
  }
  connection->sync();
  // A combination another client holds answers with an access error.
  if (X11Connection::protocolErrors() != errorsBefore) {
    for (const unsigned int locks : kLockVariants)
      XUngrabKey(display, keycode, modifiers | locks, connection->root());
    connection->sync();
    return nullptr;
  }
  return std::unique_ptr<X11KeyGrab>(new X11KeyGrab(std::move(connection), keycode, modifiers));
}

X11KeyGrab::X11KeyGrab(std::unique_ptr<X11Connection> connection, int keycode, unsigned int modifiers)
    : connection_(std::move(connection)), keycode_(keycode), modifiers_(modifiers) {}

X11KeyGrab::~X11KeyGrab() {
  if (connection_->isDead()) return;
  for (const unsigned int locks : kLockVariants) {
    XUngrabKey(connection_->display(), keycode_, modifiers_ | locks, connection_->root());
  }
  connection_->sync();
}

int X11KeyGrab::fd() const { return connection_->fd(); }

int X11KeyGrab::takePresses() {
  if (connection_->isDead()) return 0;
  Display* display = connection_->display();
  int presses = 0;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == KeyPress && static_cast<int>(event.xkey.keycode) == keycode_) {
      if (!down_) ++presses;
      down_ = true;
    } else if (event.type == KeyRelease && static_cast<int>(event.xkey.keycode) == keycode_) {
      down_ = false;
    }
  }
  return presses;
}

}  // namespace orlune
