#pragma once

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace orlune {

// How long the main loop's turns take, to check that nothing blocks it. A
// turn runs from the loop's waking up (its poll returning) to its next
// poll, so waiting for events does not count, nor does the launch before
// the loop first runs. Every 10 s the longest turn of that stretch goes to
// the standard error ("main loop: longest turn 12 ms in the last 10 s"), and
// the longest of the whole run when the app is about to quit; SIGUSR1 asks
// for the longest since the last such mark ("main loop: longest turn 9 ms
// since the last mark"), so that a benchmark can time its phases. Made only when
// the environment asks for it (ORLUNE_MAIN_LOOP_PROBE=1); one at a time.
//
// The app's loop runs on GLib's default main context: the probe wraps that
// context's poll function while it exists.
//
// Once the database is open (watchDatabase) each report also tells how often
// the main thread used it and the longest it waited for its turn there
// ("database on the main thread: 2 uses, longest wait 0 ms, longest use
// 1 ms"), which should be never; with ORLUNE_MAIN_LOOP_PROBE=trace each such
// use also prints the stack that made it, and so does a turn that runs 30,
// 100 and 300 ms; each turn over 16 ms is then told with the time the main
// thread spent on a processor in it ("main loop: a turn of 60 ms (9 ms on
// the CPU)"), which tells waiting (locks, other threads' turn on the cores)
// from work.
class OrluneDatabase;

class MainLoopProbe {
 public:
  static std::unique_ptr<MainLoopProbe> startIfAsked();

  MainLoopProbe();
  ~MainLoopProbe();
  MainLoopProbe(const MainLoopProbe&) = delete;
  MainLoopProbe& operator=(const MainLoopProbe&) = delete;

  // Watches the main thread's uses of the database's writer and readers
  // from now on, until the probe goes.
  void watchDatabase(OrluneDatabase& database);

  // Called by the poll wrapper around each poll of the loop.
  void enteringPoll();
  void leftPoll();

 private:
  struct DatabaseUses {
    qint64 count = 0;
    double longestWaitMs = 0;
    double longestUseMs = 0;
    void add(double waitMs, double useMs);
  };
  void noteDatabaseUse(std::chrono::nanoseconds waited, std::chrono::nanoseconds held);
  void startStallWatch();
  std::string describe(const DatabaseUses& uses) const;

  QElapsedTimer turn_;
  QTimer reports_;
  qint64 longestInStretch_ = 0;
  qint64 longest_ = 0;
  qint64 longestSinceMark_ = 0;
  std::unique_ptr<QSocketNotifier> marks_;
  bool tracing_ = false;
  // With tracing: the main thread's processor time when the turn began.
  double turnCpuMs_ = 0;
  // With tracing: when the running turn began (0 while polling), its number,
  // and the thread that prints the main thread's stack in a long one.
  std::atomic<std::int64_t> turnBeganNs_{0};
  std::atomic<std::uint64_t> turnNumber_{0};
  std::jthread stallWatch_;
  bool watchingDatabase_ = false;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  DatabaseUses usesInStretch_;
  DatabaseUses usesSinceMark_;
  DatabaseUses uses_;
};

}  // namespace orlune
