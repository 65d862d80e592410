#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

namespace orlune {

// How long the main loop's turns take, to check that nothing blocks it: a
// precise timer asks to run every 5 ms and notes how late it comes, which is
// how long the loop was kept by the turn before. Every 10 s the longest of
// that stretch goes to the standard error ("main loop: longest turn 12 ms in
// the last 10 s"), and the longest of the whole run when the probe goes.
// Measuring starts with the loop's first turn, so the launch before it does
// not count. Made only when the environment asks for it
// (ORLUNE_MAIN_LOOP_PROBE=1).
class MainLoopProbe {
 public:
  static std::unique_ptr<MainLoopProbe> startIfAsked();

  MainLoopProbe();
  ~MainLoopProbe();
  MainLoopProbe(const MainLoopProbe&) = delete;
  MainLoopProbe& operator=(const MainLoopProbe&) = delete;

 private:
  void tick();

  QTimer timer_;
  QElapsedTimer sinceTick_;
  QElapsedTimer sinceReport_;
  qint64 longestInStretch_ = 0;
  qint64 longest_ = 0;
};

}  // namespace orlune
