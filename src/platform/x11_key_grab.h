#pragma once

#include <memory>
#include <string>

namespace orlune {

class X11Connection;

// One key combination taken for the whole X11 desktop: the server sends
// its presses to this connection whatever window has the focus (the
// combination with Caps Lock or Num Lock on counts too). Main thread only.
class X11KeyGrab {
 public:
  // nullptr when the display cannot be opened, the key is unknown, or
  // another client already holds the combination. `keysym` is an X keysym
  // (XK_h); the modifiers are X modifier masks (ControlMask | ShiftMask).
  static std::unique_ptr<X11KeyGrab> grab(const std::string& displayName, unsigned long keysym,
                                          unsigned int modifiers);
  ~X11KeyGrab();
  X11KeyGrab(const X11KeyGrab&) = delete;
  X11KeyGrab& operator=(const X11KeyGrab&) = delete;

  // The connection's socket, to wait on for the server's events.
  int fd() const;
  // Reads every event the server sent; how many were presses of the
  // combination (a key held down repeats count once).
  int takePresses();

 private:
  X11KeyGrab(std::unique_ptr<X11Connection> connection, int keycode, unsigned int modifiers);
  std::unique_ptr<X11Connection> connection_;
  int keycode_;
  unsigned int modifiers_;
  bool down_ = false;
};

}  // namespace orlune
