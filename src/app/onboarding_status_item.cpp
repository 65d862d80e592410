#include "app/onboarding_status_item.h"

#include "app/status_tray_icon.h"

namespace orlune {

OnboardingStatusItem::OnboardingStatusItem(StatusTrayIcon& tray, std::function<void()> onOpen)
    : tray_(tray), onOpen_(std::move(onOpen)) {}

OnboardingStatusItem::~OnboardingStatusItem() { remove(); }

void OnboardingStatusItem::show() {
  if (shown_) return;
  shown_ = true;
  tray_.setContextMenu(nullptr);
  tray_.setDimmed(false);
  tray_.setToolTip("Finish setting up Orlune");
  tray_.onLeftClick = [this] {
    if (onOpen_) onOpen_();
  };
  tray_.onRightClick = {};
  tray_.show();
}

void OnboardingStatusItem::remove() {
  if (!shown_) return;
  shown_ = false;
  tray_.onLeftClick = {};
  tray_.onRightClick = {};
}

}  // namespace orlune
