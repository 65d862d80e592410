#pragma once

#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace orlune {

// The parts of `desktop` outside `panel`: the full-width bands above and
// below it and the pieces left and right of it, none empty, none
// overlapping the panel or each other.
std::vector<QRect> statusPanelSurroundingRects(const QRect& desktop, const QRect& panel);

// Clear windows around the open panel that take the clicks outside it, for
// a compositor that sends XWayland no pointer input while the pointer is
// over its own surfaces (the desktop, native Wayland windows): there a
// click elsewhere would reach the app no other way. Mapped beside the
// window manager and never given the keyboard; they leave the panel's own
// rectangle uncovered, so their stacking against it does not matter. Main
// thread only.
class StatusPanelSurround {
 public:
  StatusPanelSurround();
  ~StatusPanelSurround();
  StatusPanelSurround(const StatusPanelSurround&) = delete;
  StatusPanelSurround& operator=(const StatusPanelSurround&) = delete;

  // A press on one of them.
  std::function<void()> onPressed;

  // Covers the screens around the panel's frame (global coordinates).
  void surround(const QRect& panel);
  void hide();
  bool visible() const;

 private:
  std::array<std::unique_ptr<QWidget>, 4> pieces_;
};

}  // namespace orlune
