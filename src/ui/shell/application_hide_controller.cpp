#include "ui/shell/application_hide_controller.h"

#include <utility>

namespace orlune {

ApplicationHideController::ApplicationHideController(bool onboardingCompleted,
                                                     std::function<void()> performHide)
    : onboardingCompleted_(onboardingCompleted), performHide_(std::move(performHide)) {}

void ApplicationHideController::refresh() {
  isHideEnabled_ = onboardingCompleted_ && statusItemInstalled_;
  if (menuItem_) menuItem_(isHideEnabled_);
}

void ApplicationHideController::hideApplication() {
  if (isHideEnabled_ && performHide_) performHide_();
}

}  // namespace orlune
