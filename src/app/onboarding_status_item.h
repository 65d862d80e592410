#pragma once

#include <functional>

namespace orlune {

class StatusTrayIcon;

// The tray item while first-run onboarding is unfinished: the same icon, a
// tooltip inviting the user to finish setting up, and one action: a click
// opens onboarding in the main window. No menu. Main thread only.
class OnboardingStatusItem {
 public:
  OnboardingStatusItem(StatusTrayIcon& tray, std::function<void()> onOpen);
  ~OnboardingStatusItem();
  OnboardingStatusItem(const OnboardingStatusItem&) = delete;
  OnboardingStatusItem& operator=(const OnboardingStatusItem&) = delete;

  // Puts the item in the tray; a second call does nothing.
  void show();
  // Takes the item's handlers off the tray (the everyday item follows).
  void remove();
  bool shown() const { return shown_; }

 private:
  StatusTrayIcon& tray_;
  std::function<void()> onOpen_;
  bool shown_ = false;
};

}  // namespace orlune
