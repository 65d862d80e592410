#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "capture/recording/screen_lock_notifications.h"

namespace orlune {

class MainExecutor;
class RepeatingLoop;

// Lock and unlock notices from a lock state the desktop backends keep
// current (logind's LockedHint, and screen savers' ActiveChanged taken only
// from the owner of their service name): the state is looked at on a loop of
// its own and every change reaches the handlers on the main thread. The
// state at registration is the starting point, never a notice.
class PolledScreenLockNotifications final : public ScreenLockNotifications {
 public:
  PolledScreenLockNotifications(std::function<bool()> locked, MainExecutor& main,
                                std::chrono::milliseconds interval = std::chrono::milliseconds(1000));
  ~PolledScreenLockNotifications() override;
  PolledScreenLockNotifications(const PolledScreenLockNotifications&) = delete;
  PolledScreenLockNotifications& operator=(const PolledScreenLockNotifications&) = delete;

  std::unique_ptr<ScreenLockRegistration> observe(std::function<void()> onLock,
                                                  std::function<void()> onUnlock) override;

  struct Shared;

 private:
  std::function<bool()> locked_;
  MainExecutor& main_;
  std::chrono::milliseconds interval_;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<RepeatingLoop> loop_;
};

}  // namespace orlune
