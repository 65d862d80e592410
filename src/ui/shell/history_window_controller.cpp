#include "ui/shell/history_window_controller.h"

#include <utility>

namespace orlune {

HistoryWindowController::HistoryWindowController(HistorySelectionStore& selection, bool onboardingIsPending,
                                                 Actions actions)
    : selection_(selection), onboardingIsPending_(onboardingIsPending), actions_(std::move(actions)) {}

void HistoryWindowController::show(std::optional<HistorySelection> selection) {
  if (selection) selection_.setCurrent(std::move(*selection));
  if (actions_.centerOnPointerScreen) actions_.centerOnPointerScreen();
  if (actions_.setActivationPolicy) actions_.setActivationPolicy(ActivationPolicy::regular);
  if (actions_.revealWindow) actions_.revealWindow();
}

void HistoryWindowController::windowWillClose() {
  if (!onboardingIsPending_) {
    if (actions_.setActivationPolicy) actions_.setActivationPolicy(ActivationPolicy::accessory);
    return;
  }
  onboardingIsPending_ = false;
  if (actions_.onIncompleteOnboardingClose) actions_.onIncompleteOnboardingClose();
}

}  // namespace orlune
