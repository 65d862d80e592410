#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace orlune {

class StatusPanelSurround;
class X11FocusInWatch;
class X11PanelHints;

// What the panel's content reports its preferred size to.
class StatusPanelSizeSink {
 public:
  virtual ~StatusPanelSizeSink() = default;
  virtual void preferredSizeChanged(double width, double height) = 0;
};

// Makes the panel's content (the Today panel), parented by the panel.
using StatusPanelContentFactory = std::function<QWidget*(StatusPanelSizeSink& sizes)>;

// The drop-down panel under the tray item: a frameless top-level window kept
// above others on every workspace and out of the taskbar, made once and
// hidden between showings. It opens focused with nothing inside focused.
// Main thread only.
class StatusPanel final : public QWidget {
 public:
  explicit StatusPanel(QWidget* content);
  ~StatusPanel() override;

  QWidget* content() const { return content_; }
  // Makes the native window with its window-manager hints now, so the first
  // showing only maps it.
  void prepareWindow();
  // Shows the panel in front of other windows and gives it the keyboard,
  // without focusing anything inside (on this turn and the next).
  void present();

  // The panel lost the keyboard to another window.
  std::function<void()> onDeactivated;
  // A press outside the panel that only its surround could see (on the
  // desktop or a compositor's own surfaces, under sway's or GNOME's window
  // manager, which tell it of no focus change there).
  std::function<void()> onPressedOutside;
  // Each paint (the benchmark's first frame).
  std::function<void()> onPainted;

 protected:
  bool event(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void clearInnerFocus();
  // Mapped beside the window manager (override-redirect).
  bool besideWindowManager() const;

  QWidget* content_;
  std::unique_ptr<X11PanelHints> hints_;
  // Under sway's and GNOME's window managers: what takes the clicks around
  // the panel.
  std::unique_ptr<StatusPanelSurround> surround_;
  bool hinted_ = false;
  // Activation asked of the window manager at the first paint after showing.
  bool activateWhenExposed_ = false;
  // On X11: whether the panel has had the keyboard since it was last shown.
  // Only then is a focus change away from it a loss; before, it is at most
  // the late word of the focus-out from its last hiding.
  std::unique_ptr<X11FocusInWatch> focusIns_;
  bool focusedSinceShown_ = true;
};

}  // namespace orlune
