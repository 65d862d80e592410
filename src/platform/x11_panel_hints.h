#pragma once

#include <memory>

namespace orlune {

class X11Connection;

// The window-manager hints of a drop-down panel hanging from the tray: typed
// as a drop-down menu, kept above other windows, on every workspace, and out
// of the taskbar and the pager. Uses its own connection to the display of
// $DISPLAY; does nothing without one.
class X11PanelHints {
 public:
  X11PanelHints();
  ~X11PanelHints();
  X11PanelHints(const X11PanelHints&) = delete;
  X11PanelHints& operator=(const X11PanelHints&) = delete;

  bool available() const { return connection_ != nullptr; }
  // Before the window is first mapped: its type and states as properties.
  void applyBeforeMap(unsigned long window);
  // After mapping: the same states asked of the window manager, and the
  // window's activation asked for as a pager would (which focus-stealing
  // prevention lets through).
  void applyAfterMap(unsigned long window);

 private:
  std::unique_ptr<X11Connection> connection_;
};

}  // namespace orlune
