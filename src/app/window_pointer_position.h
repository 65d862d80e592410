#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/pointer_position_ahead.h"
#include "ui/shell/history_window_rules.h"

namespace orlune {

// A screen as Qt scales it: its frame in logical pixels (whose top-left
// corner Qt keeps at the native one) and its device pixel ratio.
struct ScaledScreen {
  WindowFrame logical;
  double devicePixelRatio = 1;
};

// A point in the window system's own pixels as Qt's logical pixels: scaled
// about the top-left corner of the screen that holds it; unchanged on none.
WindowPoint logicalPointerPosition(const std::vector<ScaledScreen>& screens, WindowPoint native);

// Where the main window looks for the pointer on X11: asked ahead over a
// connection of its own, given in logical pixels. Nullptr on other window
// systems, whose pointer position Qt keeps itself.
class WindowPointerPosition {
 public:
  static std::unique_ptr<WindowPointerPosition> makeIfX11();
  WindowPointerPosition();

  // When the user asks for the window.
  void ask() { ahead_.ask(); }
  // When the window is shown.
  std::optional<WindowPoint> position();
  // Once it has been shown.
  void forget() { ahead_.forget(); }

 private:
  PointerPositionAhead ahead_;
};

}  // namespace orlune
