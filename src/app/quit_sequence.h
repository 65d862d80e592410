#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace orlune {

// The one way the application ends, whatever asked for it (the Quit item,
// SIGTERM, SIGINT, SIGHUP, the session manager, the login manager's
// shutdown, closing the window during onboarding). In order: the time-zone
// observation stops; without capture (before launch has wired it) the
// application ends at once; otherwise the live feed stops, and off the main
// thread "quit" is stored as the capture's stop cause, the engine stops
// (closing the open block) and then the meeting detector, after which the
// application ends. A stop that hangs is cut after kStopTimeLimit: "quit"
// was stored first, so only the open block is lost.
class QuitSequence {
 public:
  static constexpr std::chrono::milliseconds kStopTimeLimit{3000};

  struct Steps {
    std::function<void()> stopObservingTimeZone;
    std::function<bool()> captureRuns;  // the engine and the meeting detector exist
    std::function<void()> cancelLiveFeed;
    std::function<void()> storeQuitCause;  // off the main thread
    std::function<void()> stopEngine;      // off the main thread; closes the open block
    std::function<void()> stopMeetingDetector;
    std::function<void(std::function<void()>)> runOffMain;
    std::function<void(std::function<void()>)> runOnMain;
    std::function<void(std::chrono::milliseconds, std::function<void()>)> runOnMainAfter;
    std::function<void()> terminate;  // ends the event loop; called once
  };

  explicit QuitSequence(Steps steps);
  ~QuitSequence();
  QuitSequence(const QuitSequence&) = delete;
  QuitSequence& operator=(const QuitSequence&) = delete;

  // Main thread. Later requests while one runs change nothing.
  void request();
  // For an end that cannot go back to the main loop (the display is gone
  // and the toolkit ends the process as soon as it returns): makes the
  // request when none was made, then waits on this thread until the stops
  // have run, or until the time limit of the request has passed. True when
  // the stops ended; the caller ends the process.
  bool finishNow();
  bool requested() const { return requested_; }
  bool finished() const { return finished_; }
  // The stops did not end within the time limit: what they hold is left
  // to the end of the process.
  bool cut() const { return cut_; }

 private:
  void finish(bool cut);

  Steps steps_;
  std::chrono::steady_clock::time_point requestedAt_;
  std::shared_future<void> stopsDone_;
  bool requested_ = false;
  bool finished_ = false;
  bool cut_ = false;
  std::shared_ptr<QuitSequence*> self_;
};

}  // namespace orlune
