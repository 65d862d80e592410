#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

namespace orlune {

// How long the main loop's turns take, to check that nothing blocks it. A
// turn runs from the loop's waking up (its poll returning) to its next
// poll, so waiting for events does not count, nor does the launch before
// the loop first runs. Every 10 s the longest turn of that stretch goes to
// the standard error ("main loop: longest turn 12 ms in the last 10 s"), and
// the longest of the whole run when the app is about to quit. Made only when
// the environment asks for it (ORLUNE_MAIN_LOOP_PROBE=1); one at a time.
//
// The app's loop runs on GLib's default main context: the probe wraps that
// context's poll function while it exists.
class MainLoopProbe {
 public:
  static std::unique_ptr<MainLoopProbe> startIfAsked();

  MainLoopProbe();
  ~MainLoopProbe();
  MainLoopProbe(const MainLoopProbe&) = delete;
  MainLoopProbe& operator=(const MainLoopProbe&) = delete;

  // Called by the poll wrapper around each poll of the loop.
  void enteringPoll();
  void leftPoll();

 private:
  QElapsedTimer turn_;
  QTimer reports_;
  qint64 longestInStretch_ = 0;
  qint64 longest_ = 0;
};

}  // namespace orlune
