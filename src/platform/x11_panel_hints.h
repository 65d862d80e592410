#pragma once

#include <memory>
#include <string_view>

namespace orlune {

class X11Connection;

// How the panel meets the window manager. Most honour a drop-down menu's own
// position and size and give it the keyboard when asked. GNOME's (mutter)
// never gives the keyboard to a window typed as a menu, so there the panel
// is typed as a normal window (without frame, above the others), placed
// where it asks all the same. The XWayland window manager of wlroots
// compositors (sway and its kin) tiles every window whose type it does not
// float and centres those it floats, whatever they ask; there the panel
// bypasses it (override-redirect, placed where it asks) and is typed as a
// normal window, the kind wlroots gives the keyboard when it appears.
enum class PanelWindowing { dropDownMenu, normalWindow, overrideRedirect };

// The windowing for the window manager of this name (_NET_WM_NAME of its
// _NET_SUPPORTING_WM_CHECK window; empty when none runs).
PanelWindowing panelWindowingFor(std::string_view windowManagerName);

// The window-manager hints of a drop-down panel hanging from the tray: typed
// as its window manager needs (above), kept above other windows, on every workspace, and out
// of the taskbar and the pager. Uses its own connection to the display of
// $DISPLAY; does nothing without one.
class X11PanelHints {
 public:
  X11PanelHints();
  ~X11PanelHints();
  X11PanelHints(const X11PanelHints&) = delete;
  X11PanelHints& operator=(const X11PanelHints&) = delete;

  bool available() const { return connection_ != nullptr; }
  // What the running window manager needs, read when made.
  PanelWindowing windowing() const { return windowing_; }
  // Before the window is first mapped: its type and states as properties.
  void applyBeforeMap(unsigned long window);
  // After mapping: the same states asked of the window manager, and the
  // window's activation asked for as a pager would (which focus-stealing
  // prevention lets through).
  void applyAfterMap(unsigned long window);

 private:
  std::unique_ptr<X11Connection> connection_;
  PanelWindowing windowing_ = PanelWindowing::dropDownMenu;
};

}  // namespace orlune
