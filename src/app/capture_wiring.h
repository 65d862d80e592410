#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "app/capture_thresholds.h"
#include "capture/engine/live_capture_feed.h"
#include "capture/recording/permission_monitor.h"
#include "capture/recording/recording_controller.h"
#include "platform/application_identity.h"
#include "things/category.h"
#include "things/visited_page.h"

namespace orlune {

class AppIconCache;
class AXReader;
class DatabaseOpening;
class Logger;
class MainExecutor;
class OrluneDatabase;
struct UserFolders;

// Capture as the app runs it: the desktop readers (X11 front window and
// input counters, the login manager's and screen savers' lock state, the
// accessibility tree, browser sessions, the audio server), the capture
// engine over the database, recording control with its permission models,
// the immediate readings on front-window changes, meeting detection, and the
// live state published to the views once a second. Built and started on the
// main thread once the database is open; `stopForQuit` ends capture with the
// cause "quit" before the process exits.
class CaptureWiring {
 public:
  struct Options {
    // Asks the user whether to switch assistive technologies on; `answer`
    // runs on the main thread with the user's choice. Absent: never asked.
    std::function<void(std::function<void(bool)> answer)> askToEnableAccessibility;
    // The live state for the views; absent: kept only in latestLive().
    std::function<void(const LiveCaptureSnapshot&)> onLiveState;
    // Runs on capture's thread when the recorded day rolls over; absent:
    // nothing.
    std::function<void()> onDayRollover;
    // The site services' callbacks, called on capture's thread; absent:
    // sites stay as they are recorded.
    std::function<void(const std::string& domain, const std::string& url)> ensureFavicon;
    std::function<void(const std::string& domain)> ensureSiteCategory;
    std::function<std::optional<Category>(std::string_view domain)> lookupSiteCategory;
    std::function<void(const VisitedPage&)> ensurePageCategory;
    std::function<std::optional<Category>(const VisitedPage&)> lookupPageCategory;
    // The applications' icons, kept by the application's environment; absent:
    // none are kept.
    AppIconCache* appIcons = nullptr;
    // Whether the calendars can be read, asked off the main thread; absent:
    // not determined.
    std::function<CalendarPermissionState()> readCalendarPermission;
    // The idle and merge thresholds as already read; absent: read from the
    // stored settings when capture is built.
    std::optional<CaptureThresholds> thresholds;
    // The excluded applications as already read; absent: read when capture
    // is built.
    std::optional<std::set<std::string>> excludedBundleIDs;
    // The desktop's applications as already read (readApplications);
    // absent: read when capture is built.
    std::optional<ApplicationIdentityResolver> applications;
    // Whether the desktop trusts accessibility reads, as already read off
    // the main thread (readAccessibilityTrust); absent: asked when capture
    // is built.
    std::optional<bool> accessibilityTrusted;
  };

  // The desktop's applications from their desktop entries, on any thread.
  static ApplicationIdentityResolver readApplications();
  // Whether the desktop trusts accessibility reads, asked over the session
  // bus; on any thread but the main one.
  static bool readAccessibilityTrust();

  CaptureWiring(OrluneDatabase& database, DatabaseOpening& opening, MainExecutor& main,
                const UserFolders& folders, const Logger* logger, Options options);
  ~CaptureWiring();
  CaptureWiring(const CaptureWiring&) = delete;
  CaptureWiring& operator=(const CaptureWiring&) = delete;

  // The permission poll.
  void startPermissionMonitor();
  // The meeting detector's scan.
  void startMeetingScan();
  // The live state for the views, published once a second.
  void startLiveFeed();
  // How often, while recording waits for accessibility, the bus is asked
  // whether it was switched on.
  static constexpr std::chrono::milliseconds kAccessibilitySwitchInterval{500};

  // Recording control, which starts the engine when it may; from the
  // stored state read ahead when given. While it waits for accessibility,
  // accessibility switched on is noticed within a second, with no window
  // open.
  void startRecording(const std::optional<RecordingController::StoredState>& stored = std::nullopt);
  // Immediate readings on front-window changes.
  void startEventSource();

  // Stops the live feed and the engine (cause "quit"), after any start or
  // stop already queued. Safe to call twice.
  void stopForQuit();
  // The quit sequence's steps, in its order: the live feed and the polls
  // that ask the bus (main thread, without waiting for a poll under way),
  // then off the main thread the engine with the cause "quit" (closing the
  // open block) and the meeting detector. Each may be called once more.
  void stopLiveFeed();
  void stopEngineForQuit();
  void stopMeetingDetector();
  // Writes what capture holds now, whatever its retry time (the journal
  // takes writes again); any thread.
  void retryHeldWrites();
  // The host's time zone changed: day keys follow the new zone from now on.
  void timeZoneChanged();

  RecordingController& recordingController();
  PermissionMonitor& permissionMonitor();
  const std::optional<LiveCaptureSnapshot>& latestLive() const { return latestLive_; }

  struct Parts;

 private:
  void watchAccessibilitySwitch();

  std::unique_ptr<Parts> parts_;
  Options options_;
  std::optional<LiveCaptureSnapshot> latestLive_;
  bool stopped_ = false;
  std::atomic<bool> engineStopped_{false};
};

}  // namespace orlune
