#include "capture/recording/permission_monitor.h"

#include <future>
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
      [this](std::stop_token) { pollOnce(); });
}

void PermissionMonitor::setUpFrontWindowReports() {
  if (!deps_.setUpFrontWindowReports) return;
  if (deps_.runInBackground) {
    deps_.runInBackground(deps_.setUpFrontWindowReports);
  } else {
    deps_.setUpFrontWindowReports();
  }
}

void PermissionMonitor::pollOnce() {
  // The two reads run side by side; the answers are stored in order.
  auto blocked = std::async(std::launch::async, [read = deps_.readAccessibilityBlocked,
                                                 switchedOn = deps_.readAccessibilitySwitchedOn] {
    std::optional<bool> answer = read ? read() : std::optional<bool>();
    if (!answer && switchedOn) answer = !switchedOn();
    return answer;
  });
  const bool focus = deps_.readFocusActive && deps_.readFocusActive();
  const FrontWindowCoverage coverage =
      deps_.readFrontWindowCoverage ? deps_.readFrontWindowCoverage() : FrontWindowCoverage::complete;
  const std::optional<bool> blockedAnswer = blocked.get();
  std::weak_ptr<PermissionMonitor*> weak = self_;
  deps_.main->post([weak, blockedAnswer, focus, coverage] {
    auto self = weak.lock();
    if (!self || !*self) return;
    PermissionMonitor& monitor = **self;
    bool any = false;
    if (blockedAnswer && *blockedAnswer != monitor.accessibilityBlocked_) {
      monitor.accessibilityBlocked_ = *blockedAnswer;
      any = true;
    }
    if (focus != monitor.suppressedByFocus_) {
      monitor.suppressedByFocus_ = focus;
      any = true;
    }
    if (coverage != monitor.frontWindowCoverage_) {
      monitor.frontWindowCoverage_ = coverage;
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
