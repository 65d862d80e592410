#include "app/quit_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orlune {
namespace {

// The sequence's world in one thread: what runs off the main thread waits in
// a queue of its own, as do the main thread's work and its timers.
struct QuitWorld {
  bool capture = true;
  bool engineHangs = false;
  std::vector<std::string> calls;
  std::deque<std::function<void()>> offMain;
  std::deque<std::function<void()>> onMain;
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;

  QuitSequence::Steps steps() {
    QuitSequence::Steps s;
    s.stopObservingTimeZone = [this] { calls.push_back("zone observer removed"); };
    s.captureRuns = [this] { return capture; };
    s.cancelLiveFeed = [this] { calls.push_back("live feed cancelled"); };
    s.storeQuitCause = [this] { calls.push_back("quit stored"); };
    s.stopEngine = [this] {
      calls.push_back("engine stopping");
      if (engineHangs) throw HungStop{};
      calls.push_back("engine stopped");
    };
    s.stopMeetingDetector = [this] { calls.push_back("meeting detector stopped"); };
    s.runOffMain = [this](std::function<void()> job) { offMain.push_back(std::move(job)); };
    s.runOnMain = [this](std::function<void()> job) { onMain.push_back(std::move(job)); };
    s.runOnMainAfter = [this](std::chrono::milliseconds delay, std::function<void()> job) {
      timers.emplace_back(delay, std::move(job));
    };
    s.terminate = [this] { calls.push_back("terminated"); };
    return s;
  }
  // A stop that never returns holds its thread: nothing after it runs.
  struct HungStop {};
  void runOffMainThread() {
    while (!offMain.empty()) {
      auto job = std::move(offMain.front());
      offMain.pop_front();
      try {
        job();
      } catch (const HungStop&) {
        calls.push_back("(stop hangs)");
      }
    }
  }
  void runMain() {
    while (!onMain.empty()) {
      auto job = std::move(onMain.front());
      onMain.pop_front();
      job();
    }
  }
};

TEST(QuitSequenceTest, WithCaptureEverythingStopsInOrderBeforeTheEnd) {
  QuitWorld world;
  QuitSequence quit(world.steps());
  quit.request();
  EXPECT_EQ(world.calls, (std::vector<std::string>{"zone observer removed", "live feed cancelled"}));
  EXPECT_FALSE(quit.finished());
  world.runOffMainThread();
  world.runMain();
  EXPECT_EQ(world.calls, (std::vector<std::string>{"zone observer removed", "live feed cancelled",
                                                   "quit stored", "engine stopping", "engine stopped",
                                                   "meeting detector stopped", "terminated"}));
  // The time limit firing later changes nothing.
  ASSERT_EQ(world.timers.size(), 1U);
  EXPECT_EQ(world.timers[0].first, std::chrono::milliseconds(3000));
  world.timers[0].second();
  EXPECT_FALSE(quit.cut());
  EXPECT_EQ(world.calls.back(), "terminated");
  EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "terminated"), 1);
}

TEST(QuitSequenceTest, WhileLaunchIsCatchingUpItEndsAtOnce) {
  QuitWorld world;
  world.capture = false;
  QuitSequence quit(world.steps());
  quit.request();
  EXPECT_EQ(world.calls, (std::vector<std::string>{"zone observer removed", "terminated"}));
  EXPECT_TRUE(world.offMain.empty());
  EXPECT_TRUE(world.timers.empty());
  EXPECT_TRUE(quit.finished());
}

TEST(QuitSequenceTest, AHungStopIsCutAtTheTimeLimitWithQuitAlreadyStored) {
  QuitWorld world;
  world.engineHangs = true;
  QuitSequence quit(world.steps());
  quit.request();
  // The off-main thread stores the cause, then hangs in the engine's stop.
  world.runOffMainThread();
  world.runMain();
  EXPECT_FALSE(quit.finished());
  ASSERT_EQ(world.timers.size(), 1U);
  world.timers[0].second();
  EXPECT_TRUE(quit.finished());
  EXPECT_TRUE(quit.cut());
  EXPECT_EQ(world.calls,
            (std::vector<std::string>{"zone observer removed", "live feed cancelled", "quit stored",
                                      "engine stopping", "(stop hangs)", "terminated"}));
}

TEST(QuitSequenceTest, EveryLaterRequestChangesNothing) {
  QuitWorld world;
  QuitSequence quit(world.steps());
  quit.request();
  quit.request();
  world.runOffMainThread();
  world.runMain();
  quit.request();
  EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "zone observer removed"), 1);
  EXPECT_EQ(std::count(world.calls.begin(), world.calls.end(), "terminated"), 1);
  EXPECT_EQ(world.offMain.size(), 0U);
}

// An end that cannot go back to the main loop (the display is gone) waits
// for the stops right where it is asked, whether or not a quit was already
// under way; the main loop's part never runs.
TEST(QuitSequenceTest, FinishingNowWaitsForTheStopsOnTheCallersThread) {
  for (const bool requestedBefore : {false, true}) {
    SCOPED_TRACE(requestedBefore);
    QuitWorld world;
    std::vector<std::thread> threads;
    QuitSequence::Steps steps = world.steps();
    steps.stopEngine = [&world] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      world.calls.push_back("engine stopped");
    };
    steps.runOffMain = [&threads](std::function<void()> job) { threads.emplace_back(std::move(job)); };
    QuitSequence quit(std::move(steps));
    if (requestedBefore) quit.request();
    EXPECT_TRUE(quit.finishNow());
    EXPECT_TRUE(quit.finished());
    EXPECT_FALSE(quit.cut());
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(world.calls,
              (std::vector<std::string>{"zone observer removed", "live feed cancelled", "quit stored",
                                        "engine stopped", "meeting detector stopped"}));
    EXPECT_EQ(threads.size(), 1U);
  }
}

}  // namespace
}  // namespace orlune
