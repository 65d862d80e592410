#pragma once

#include <functional>

namespace orlune {

// The target of the main menu's "Hide Orlune" item. Hiding the application
// makes sense only once there is a tray item to come back through, so the
// item stays disabled until onboarding is complete and the tray item is
// installed; neither flag is ever cleared. Main thread only.
class ApplicationHideController {
 public:
  // `performHide` is what hiding does (the application hides every window).
  ApplicationHideController(bool onboardingCompleted, std::function<void()> performHide);

  bool onboardingCompleted() const { return onboardingCompleted_; }
  void setOnboardingCompleted(bool completed) { onboardingCompleted_ = completed; }
  bool statusItemInstalled() const { return statusItemInstalled_; }
  void setStatusItemInstalled(bool installed) { statusItemInstalled_ = installed; }
  bool isHideEnabled() const { return isHideEnabled_; }

  // The menu item, as a setter of its enabled state; clearing it (the item
  // went) leaves only the flag.
  void setMenuItem(std::function<void(bool enabled)> setEnabled) { menuItem_ = std::move(setEnabled); }
  void clearMenuItem() { menuItem_ = nullptr; }

  // Hide is enabled exactly when both flags are set; the item follows.
  void refresh();
  // The Hide item's action: hides only while enabled.
  void hideApplication();

 private:
  bool onboardingCompleted_;
  bool statusItemInstalled_ = false;
  bool isHideEnabled_ = false;
  std::function<void()> performHide_;
  std::function<void(bool)> menuItem_;
};

}  // namespace orlune
