#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capture/front_window_coverage.h"
#include "services/notifications/local_notification_center.h"

namespace orlune {

class MainExecutor;
class RepeatingLoop;

enum class CalendarPermissionState : std::uint8_t { unknown, notDetermined, granted, denied };

// The summary of the desktop permissions the pages show: whether
// accessibility reads are blocked, whether notifications and calendars may
// be used, whether a do-not-disturb mode holds notifications back, and how
// much of what is in front the desktop names. Accessibility, do-not-disturb
// and the front windows' coverage are read once a second on a loop of their
// own, which tells the main thread only when an answer changed; the two
// authorisations at start and on request. State lives on the
// main thread. It never changes recording.
class PermissionMonitor {
 public:
  struct Dependencies {
    MainExecutor* main = nullptr;
    // Runs one job off the main thread (the authorisation reads).
    std::function<void(std::function<void()>)> runInBackground;
    // true blocked, false not blocked, nullopt cannot tell.
    std::function<std::optional<bool>()> readAccessibilityBlocked;
    // Whether the desktop's accessibility is switched on: what tells while
    // the reads cannot (no other app's window read yet). Absent: blocked
    // until a read tells.
    std::function<bool()> readAccessibilitySwitchedOn;
    std::function<NotificationPermissionState()> readNotificationPermission;
    std::function<CalendarPermissionState()> readCalendarPermission;
    std::function<bool()> readFocusActive;
    // How much of what is in front the desktop names; absent: everything.
    std::function<FrontWindowCoverage()> readFrontWindowCoverage;
    std::function<void(std::string_view url)> openSettingsPane;
    // Sets up what names the windows in front where the desktop needs
    // something of the app's own for it (GNOME's Shell extension); runs off
    // the main thread. Absent: nothing to set up.
    std::function<void()> setUpFrontWindowReports;
    std::chrono::milliseconds pollInterval{1000};
  };

  static constexpr std::string_view kCalendarSettingsURL =
      "x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars";

  explicit PermissionMonitor(Dependencies dependencies);
  ~PermissionMonitor();
  PermissionMonitor(const PermissionMonitor&) = delete;
  PermissionMonitor& operator=(const PermissionMonitor&) = delete;

  // Starts the poll once; later calls do nothing.
  void start();
  void refreshNotificationPermission();
  void refreshCalendarPermission();
  void openSettingsPane(std::string_view url);
  // The user asked for the windows in front to be named (Settings ›
  // Permissions, onboarding); the coverage follows within seconds.
  void setUpFrontWindowReports();
  bool canSetUpFrontWindowReports() const { return static_cast<bool>(deps_.setUpFrontWindowReports); }
  // One polled refresh of accessibility, do-not-disturb and the coverage,
  // off the main thread (the poll loop's body); posts to the main thread
  // only when the answers differ from the last ones posted. Once `stop` is
  // asked, the reads not yet made are skipped and nothing is posted: each
  // read may wait on the bus, and a quit does not wait for them.
  void pollOnce(std::stop_token stop = {});
  // Any thread, without waiting: the poll makes no further read (a read
  // under way ends the poll after it) and does not run again. The quit asks
  // for it first, so that the teardown does not wait on the bus.
  void stopPolling();

  bool accessibilityBlocked() const { return accessibilityBlocked_; }
  NotificationPermissionState notificationPermission() const { return notificationPermission_; }
  CalendarPermissionState calendarPermission() const { return calendarPermission_; }
  bool notificationsSuppressedByFocus() const { return suppressedByFocus_; }
  FrontWindowCoverage frontWindowCoverage() const { return frontWindowCoverage_; }
  bool isPolling() const { return pollLoop_ != nullptr; }
  // Called on the main thread after any published value changes.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
  // Further observers of the published values (the pages that show them),
  // told on the main thread after onChange.
  using ObserverId = std::uint64_t;
  ObserverId addObserver(std::function<void()> observer);
  void removeObserver(ObserverId id);

 private:
  // The polled answers as last posted to the main thread.
  struct PolledState {
    bool accessibilityBlocked = true;
    bool suppressedByFocus = false;
    FrontWindowCoverage frontWindowCoverage = FrontWindowCoverage::complete;
    bool operator==(const PolledState&) const = default;
  };

  void changed();

  Dependencies deps_;
  bool accessibilityBlocked_ = true;
  NotificationPermissionState notificationPermission_ = NotificationPermissionState::unknown;
  CalendarPermissionState calendarPermission_ = CalendarPermissionState::unknown;
  bool suppressedByFocus_ = false;
  FrontWindowCoverage frontWindowCoverage_ = FrontWindowCoverage::complete;
  std::int64_t notificationGeneration_ = 0;
  std::int64_t calendarGeneration_ = 0;
  std::function<void()> onChange_;
  std::vector<std::pair<ObserverId, std::function<void()>>> observers_;
  ObserverId nextObserverId_ = 1;
  std::shared_ptr<PermissionMonitor*> self_;
  // The poll's own: guarded, as the poll may also run on request.
  std::mutex pollMutex_;
  PolledState polled_;
  // Last: stopped first, so no poll outlives the state above.
  std::unique_ptr<RepeatingLoop> pollLoop_;
};

}  // namespace orlune
