#pragma once

#include <functional>
#include <optional>

#include "ui/shell/history_selection_store.h"
#include "ui/shell/history_window_rules.h"

namespace orlune {

// Whether the application shows in the desktop's task switcher as a regular
// application or only in the tray. Linux has no Dock: the desktop's policy
// calls are recorded, windows show in the taskbar as they are.
enum class ActivationPolicy { accessory, regular };

// What the main window and the start-up window do, without the window
// itself: showing at a selection, the minimum size, and what closing means.
// The window system's side comes in as actions. Main thread only.
class HistoryWindowController {
 public:
  struct Actions {
    std::function<void(ActivationPolicy)> setActivationPolicy;
    std::function<void()> centerOnPointerScreen;
    std::function<void()> revealWindow;  // to the front, and focused
    // Closing the window while onboarding is unfinished: the application's
    // quit request.
    std::function<void()> onIncompleteOnboardingClose;
  };

  HistoryWindowController(HistorySelectionStore& selection, bool onboardingIsPending, Actions actions);

  // The content size the window opens at.
  WindowSize initialContentSize() const { return historyWindowInitialSize(onboardingIsPending_); }

  // Writes the selection (when given) before anything shows, centres the
  // window on the pointer's screen again, makes the application regular
  // and reveals the window.
  void show(std::optional<HistorySelection> selection = std::nullopt);
  WindowSize windowWillResize(WindowSize proposed) const { return historyWindowResize(proposed); }
  // After onboarding the application returns to the tray; during it,
  // closing quits (the flag is cleared first and the policy is left alone).
  void windowWillClose();

  bool onboardingIsPending() const { return onboardingIsPending_; }
  void setOnboardingIsPending(bool pending) { onboardingIsPending_ = pending; }
  HistorySelectionStore& selection() { return selection_; }

 private:
  HistorySelectionStore& selection_;
  bool onboardingIsPending_;
  Actions actions_;
};

}  // namespace orlune
