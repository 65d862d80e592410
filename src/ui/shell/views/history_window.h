#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "ui/shell/history_window_controller.h"

namespace orlune {

// The main window's frame, also the start-up window's: a top-level window
// titled "Orlune" holding one content widget, opening at the controller's
// size, never smaller than 970 × 700, centred on the pointer's screen each
// time it is shown (its place before that is the window system's). Closing it goes through the controller.
class HistoryWindow final : public QWidget {
 public:
  struct Options {
    bool onboardingIsPending = false;
    std::function<void(ActivationPolicy)> setActivationPolicy;
    std::function<void()> onIncompleteOnboardingClose;
    // Brings the window to the front and focuses it; default: raise and
    // activate through the window system.
    std::function<void(QWidget&)> revealWindow;
    // Where the pointer is, in logical pixels, each time the window is
    // shown; default: asked of the window system there and then.
    std::function<std::optional<WindowPoint>()> pointerPosition;
  };

  HistoryWindow(QWidget* content, HistorySelectionStore& selection, Options options);

  HistoryWindowController& controller() { return *controller_; }
  // Centres the window in the visible part of the screen under the pointer
  // (else its own, else the primary screen), keeping its size.
  void centerOnPointerScreen();
  // Clears the onboarding flag, returns to the full content size and
  // closes the window.
  void closeAfterCatchingUp();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<HistoryWindowController> controller_;
  std::function<std::optional<WindowPoint>()> pointerPosition_;
};

// The standard reveal: shown, raised and activated.
void revealHistoryWindow(QWidget& window);

}  // namespace orlune
