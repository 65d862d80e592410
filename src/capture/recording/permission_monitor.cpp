#include "capture/recording/permission_monitor.h"

#include <mutex>
#include <utility>

#include "base/main_executor.h"
#include "base/repeating_loop.h"

namespace orlune {

PermissionMonitor::PermissionMonitor(Dependencies dependencies)
    : deps_(std::move(dependencies)), self_(std::make_shared<PermissionMonitor*>(this)) {}

PermissionMonitor::~PermissionMonitor() {
  *self_ = nullptr;
  pollLoop_.reset();
}

void PermissionMonitor::changed() {
  if (onChange_) onChange_();
  const auto observers = observers_;
  for (const auto& entry : observers) entry.second();
}

PermissionMonitor::ObserverId PermissionMonitor::addObserver(std::function<void()> observer) {
  const ObserverId id = nextObserverId_++;
  observers_.emplace_back(id, std::move(observer));
  return id;
}

void PermissionMonitor::removeObserver(ObserverId id) {
  std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void PermissionMonitor::start() {
  if (pollLoop_) return;
  refreshNotificationPermission();
  refreshCalendarPermission();
  pollLoop_ = std::make_unique<RepeatingLoop>(
      RepeatingLoop::Options{deps_.pollInterval, std::chrono::milliseconds(0), "permission-poll"},
      [this](std::stop_token stop) { pollOnce(stop); });
}

void PermissionMonitor::setUpFrontWindowReports() {
  if (!deps_.setUpFrontWindowReports) return;
  if (deps_.runInBackground) {
    deps_.runInBackground(deps_.setUpFrontWindowReports);
  } else {
    deps_.setUpFrontWindowReports();
  }
}

void PermissionMonitor::stopPolling() {
  if (pollLoop_) pollLoop_->cancel();
}

void PermissionMonitor::pollOnce(std::stop_token stop) {
  const std::lock_guard lock(pollMutex_);
  // "Cannot tell" keeps what was known.
  bool blocked = polled_.accessibilityBlocked;
  if (stop.stop_requested()) return;
  if (const std::optional<bool> answer =
          deps_.readAccessibilityBlocked ? deps_.readAccessibilityBlocked() : std::nullopt) {
    blocked = *answer;
  } else if (stop.stop_requested()) {
    return;
  } else if (deps_.readAccessibilitySwitchedOn) {
    blocked = !deps_.readAccessibilitySwitchedOn();
  }
  if (stop.stop_requested()) return;
  const bool focus = deps_.readFocusActive && deps_.readFocusActive();
  if (stop.stop_requested()) return;
  const FrontWindowCoverage coverage =
      deps_.readFrontWindowCoverage ? deps_.readFrontWindowCoverage() : FrontWindowCoverage::complete;
  if (stop.stop_requested()) return;
  const PolledState polled{blocked, focus, coverage};
  // The main thread holds what was last posted: an unchanged answer has nothing to tell it.
  if (polled == polled_) return;
  polled_ = polled;
  std::weak_ptr<PermissionMonitor*> weak = self_;
  deps_.main->post([weak, polled] {
    auto self = weak.lock();
    if (!self || !*self) return;
    PermissionMonitor& monitor = **self;
    bool any = false;
    if (polled.accessibilityBlocked != monitor.accessibilityBlocked_) {
      monitor.accessibilityBlocked_ = polled.accessibilityBlocked;
      any = true;
    }
    if (polled.suppressedByFocus != monitor.suppressedByFocus_) {
      monitor.suppressedByFocus_ = polled.suppressedByFocus;
      any = true;
    }
    if (polled.frontWindowCoverage != monitor.frontWindowCoverage_) {
      monitor.frontWindowCoverage_ = polled.frontWindowCoverage;
      any = true;
    }
    if (any) monitor.changed();
  });
}

void PermissionMonitor::refreshNotificationPermission() {
  const std::int64_t generation = ++notificationGeneration_;
  std::weak_ptr<PermissionMonitor*> weak = self_;
  deps_.runInBackground([weak, generation, read = deps_.readNotificationPermission, main = deps_.main] {
    const NotificationPermissionState answer = read ? read() : NotificationPermissionState::unknown;
    main->post([weak, generation, answer] {
      auto self = weak.lock();
      if (!self || !*self) return;
      PermissionMonitor& monitor = **self;
      // A later refresh is under way: its answer is the one to show.
      if (monitor.notificationGeneration_ != generation || monitor.notificationPermission_ == answer) return;
      monitor.notificationPermission_ = answer;
      monitor.changed();
    });
  });
}

void PermissionMonitor::refreshCalendarPermission() {
  const std::int64_t generation = ++calendarGeneration_;
  std::weak_ptr<PermissionMonitor*> weak = self_;
  deps_.runInBackground([weak, generation, read = deps_.readCalendarPermission, main = deps_.main] {
    const CalendarPermissionState answer = read ? read() : CalendarPermissionState::unknown;
    main->post([weak, generation, answer] {
      auto self = weak.lock();
      if (!self || !*self) return;
      PermissionMonitor& monitor = **self;
      if (monitor.calendarGeneration_ != generation || monitor.calendarPermission_ == answer) return;
      monitor.calendarPermission_ = answer;
      monitor.changed();
    });
  });
}

void PermissionMonitor::openSettingsPane(std::string_view url) {
  if (deps_.openSettingsPane) deps_.openSettingsPane(url);
}

}  // namespace orlune
