#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "capture/engine/live_capture_feed.h"
#include "capture/recording/recording_controller.h"

namespace orlune {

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
  };

  CaptureWiring(OrluneDatabase& database, DatabaseOpening& opening, MainExecutor& main,
                const UserFolders& folders, const Logger* logger, Options options);
  ~CaptureWiring();
  CaptureWiring(const CaptureWiring&) = delete;
  CaptureWiring& operator=(const CaptureWiring&) = delete;

  // Starts recording control, the event source and the live feed.
  void start();
  // Stops the live feed and the engine (cause "quit"), after any start or
  // stop already queued. Safe to call twice.
  void stopForQuit();

  RecordingController& recordingController();
  const std::optional<LiveCaptureSnapshot>& latestLive() const { return latestLive_; }

  struct Parts;

 private:
  std::unique_ptr<Parts> parts_;
  Options options_;
  std::optional<LiveCaptureSnapshot> latestLive_;
  bool stopped_ = false;
};

}  // namespace orlune
