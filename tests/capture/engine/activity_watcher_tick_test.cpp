// The tick: folded poll requests, readings dropped mid-flight, away, idle,
// day changes, the terminal agent and degraded spans.

#include <gtest/gtest.h>

#include <future>

#include "capture/engine/engine_harness.h"

namespace orlune::testing {
namespace {

TEST(ActivityWatcherTick, RequestsDuringAReadingFoldIntoExactlyOneMore) {
  EngineHarness h;
  h.watcher->start();
  h.window("main.cpp");
  h.tick();
  ASSERT_EQ(h.watcher->readingsTaken(), 1);
  h.reader.duringRead = [&] {
    h.watcher->pollNow();
    h.watcher->pollNow();
    h.watcher->pollNow();
  };
  h.tick();
  EXPECT_EQ(h.watcher->readingsTaken(), 3);

  // The same from another thread while a reading waits on a reader.
  std::promise<void> inRead;
  std::promise<void> asked;
  h.reader.duringRead = [&] {
    inRead.set_value();
    asked.get_future().wait();
  };
  h.clock.advance(1'000);
  h.watcher->pollNow();
  inRead.get_future().wait();
  h.watcher->pollNow();
  h.watcher->pollNow();
  h.watcher->pollNow();
  asked.set_value();
  h.watcher->drain();
  EXPECT_EQ(h.watcher->readingsTaken(), 5);
}

TEST(ActivityWatcherTick, NoReadingWhileStopped) {
  EngineHarness h;
  h.tick();
  EXPECT_EQ(h.watcher->readingsTaken(), 0);
}

TEST(ActivityWatcherTick, ExclusionChangeDuringAReadingAbandonsItAndReadsOnceMore) {
  EngineHarness h;
  h.watcher->start();
  h.window("main.cpp");
  h.hold(5);
  const std::int64_t excludedAt = h.clock.nowMs() + 1'000;
  const int windowReadsBefore = h.reader.windowReads;
  h.reader.duringRead = [&] { h.watcher->setExcludedBundleIDs({"com.microsoft.VSCode"}); };
  h.tick();
  EXPECT_EQ(h.watcher->readingsTaken(), 7);
  EXPECT_EQ(h.reader.windowReads, windowReadsBefore + 1) << "the second reading stops at the exclusion";
  EXPECT_FALSE(h.watcher->currentBlock());
  EXPECT_EQ(h.count("SELECT end_ts FROM blocks"), excludedAt);

  // A change that leaves the open block alone still drops the reading.
  h.app("Files", "org.gnome.Nautilus", 200);
  h.hold(3);
  const std::int64_t endBefore = h.watcher->currentBlock()->end;
  h.reader.duringRead = [&] {
    h.clock.advance(500);
    h.watcher->setExcludedBundleIDs({"com.microsoft.VSCode", "org.example.other"});
  };
  h.tick();
  EXPECT_EQ(h.watcher->readingsTaken(), 12);
  EXPECT_EQ(h.watcher->currentBlock()->end, endBefore + 1'500);
}

// Exclusions read ahead (with the launch's other reads) stand for the
// stored list, which then is not read: the front application excluded
// there records nothing though the stored list is empty.
TEST(ActivityWatcherTick, ExclusionsReadAheadStandForTheStoredList) {
  EngineHarness h(kEngineMorning, "UTC", [](ActivityWatcherDependencies& deps) {
    deps.excludedBundleIDs = std::set<std::string>{"com.microsoft.VSCode"};
  });
  h.watcher->start();
  h.window("main.cpp");
  h.hold(3);
  EXPECT_FALSE(h.watcher->currentBlock());
  h.app("Files", "org.gnome.Nautilus", 200);
  h.hold(3);
  ASSERT_TRUE(h.watcher->currentBlock());
  EXPECT_EQ(h.watcher->currentBlock()->bundleID, "org.gnome.Nautilus");
}

TEST(ActivityWatcherTick, StopDuringAReadingDropsIt) {
  EngineHarness h;
  h.watcher->start();
  h.window("main.cpp");
  h.hold(3);
  h.reader.duringRead = [&] { h.watcher->stop(UnobservedCause::pause); };
  h.tick();
  EXPECT_FALSE(h.watcher->currentBlock());
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks"), 1);
  EXPECT_EQ(h.text("SELECT value FROM meta WHERE key = 'captureStopCause'"), "pause");
  h.tick();
  EXPECT_FALSE(h.watcher->currentBlock());
}

TEST(ActivityWatcherTick, AwayScreenClosesAfterTwentySecondsAndBreaksAfterThreeMinutes) {
  struct Case {
    int awaySeconds;
    std::int64_t blocks;
    std::int64_t breaks;
  };
  for (const Case c : {Case{19, 0, 0}, Case{25, 1, 0}, Case{200, 1, 1}}) {
    EngineHarness h;
    h.watcher->start();
    h.window("main.cpp");
    h.hold(10);
    const std::int64_t awayAt = h.clock.nowMs() + 1'000;
    h.front->isAway = true;
    h.hold(c.awaySeconds);
    h.front->isAway = false;
    h.tick();
    EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks"), c.blocks) << c.awaySeconds;
    EXPECT_EQ(h.count("SELECT COUNT(*) FROM day_events WHERE kind = 'break'"), c.breaks) << c.awaySeconds;
    if (c.blocks) {
      EXPECT_EQ(h.count("SELECT end_ts FROM blocks"), awayAt) << c.awaySeconds;
    }
    if (c.breaks) {
      EXPECT_EQ(h.count("SELECT start_ts FROM day_events WHERE kind = 'break'"), awayAt);
      EXPECT_EQ(h.count("SELECT end_ts FROM day_events WHERE kind = 'break'"), h.clock.nowMs());
    }
  }
}

TEST(ActivityWatcherTick, IdleClosesTheBlockUnlessMediaPlays) {
  for (const MediaActivity media : {MediaActivity::none, MediaActivity::audio, MediaActivity::video}) {
    EngineHarness h;
    h.watcher->start();
    h.window("talk.mkv");
    h.hold(310);
    h.media = media;
    h.input.idle = 300.0;
    h.tick();
    if (media == MediaActivity::none) {
      EXPECT_FALSE(h.watcher->currentBlock());
      EXPECT_EQ(h.count("SELECT end_ts FROM blocks"), h.clock.nowMs() - 300'000);
    } else {
      EXPECT_TRUE(h.watcher->currentBlock());
      EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks"), 0);
    }
  }
}

TEST(ActivityWatcherTick, DayRolloverWaitsForTheBlockThatCrossedMidnight) {
  // 23:59:50 UTC.
  EngineHarness h(kEngineMorning + 15 * 3'600'000LL - 10'000);
  h.watcher->start();
  h.window("main.cpp");
  h.hold(5);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM day_events WHERE kind = 'login'"), 1);
  h.hold(20);  // past midnight, same block
  EXPECT_EQ(h.rollovers, 0);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM day_events WHERE kind = 'login'"), 2);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM day_events WHERE kind = 'login' AND day = '2024-03-06'"), 1);
  h.window("other.cpp");
  h.tick();
  EXPECT_EQ(h.rollovers, 1);
  h.hold(30);
  EXPECT_EQ(h.rollovers, 1);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM day_events WHERE kind = 'login'"), 2);
}

TEST(ActivityWatcherTick, LoginRowOncePerDayAcrossRestarts) {
  EngineHarness h;
  h.watcher->start();
  h.hold(3);
  h.watcher->stop(UnobservedCause::pause);
  h.clock.advance(5'000);
  h.watcher->start();
  h.hold(3);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM day_events WHERE kind = 'login'"), 1);
  EXPECT_EQ(h.rollovers, 0);
}

TEST(ActivityWatcherTick, TerminalAgentReadsAreReused) {
  EngineHarness h;
  h.app("kitty", "net.kovidgoyal.kitty", 600);
  h.reader.terminalAgent = TerminalAgent::claudeCode;
  h.watcher->start();
  h.window("~/src/orlune");
  h.tick();
  EXPECT_EQ(h.reader.agentReads, 1);
  h.hold(29);
  EXPECT_EQ(h.reader.agentReads, 1) << "same title within 30 s";
  h.tick();
  EXPECT_EQ(h.reader.agentReads, 2) << "30 s later the screen is read again";
  h.window("~/src/other");
  h.tick();
  EXPECT_EQ(h.reader.agentReads, 3) << "a new title is read at once";
  h.window("~/src/third");
  h.tick(4'000);
  EXPECT_EQ(h.reader.agentReads, 3) << "within 5 s of a title-change read";
  EXPECT_EQ(h.watcher->currentBlock()->terminalAgent, TerminalAgent::claudeCode);
}

TEST(ActivityWatcherTick, AccessibilityBlockageLeavesADegradedSpan) {
  EngineHarness h;
  h.watcher->start();
  h.window("main.cpp");
  h.tick();
  const std::int64_t blockedAt = h.clock.nowMs() + 1'000;
  h.reader.accessibilityBlocked = true;
  h.hold(5);
  const auto open = h.watcher->openDegradedInterval();
  ASSERT_TRUE(open);
  EXPECT_EQ(open->first, blockedAt);
  EXPECT_EQ(open->second, h.clock.nowMs());
  h.reader.accessibilityBlocked = false;
  h.tick();
  EXPECT_FALSE(h.watcher->openDegradedInterval());
  EXPECT_EQ(h.lines("SELECT start_ts || '-' || end_ts AS t FROM day_events WHERE kind = 'degraded'"),
            std::to_string(blockedAt) + "-" + std::to_string(h.clock.nowMs()) + "\n");
}

TEST(ActivityWatcherTick, LiveBlockSettlesAtTheCandidate) {
  EngineHarness h;
  h.watcher->start();
  h.window("main.cpp");
  h.hold(5);
  auto live = h.watcher->liveBlock();
  ASSERT_TRUE(live);
  EXPECT_FALSE(live->settledEnd);
  EXPECT_TRUE(live->workType);
  EXPECT_EQ(live->category, std::string(categoryRawValue(Category::development)));
  h.app("Files", "org.gnome.Nautilus", 200);
  h.tick();
  live = h.watcher->liveBlock();
  ASSERT_TRUE(live);
  EXPECT_EQ(live->settledEnd, h.clock.nowMs());
  EXPECT_EQ(live->bundleID, "com.microsoft.VSCode");
}

}  // namespace
}  // namespace orlune::testing

namespace orlune::testing {
namespace {

TEST(ActivityWatcherLoop, TimedReadingsRunWhileStartedAndEndWithStop) {
  EngineHarness h(kEngineMorning, "UTC", [](ActivityWatcherDependencies& deps) {
    deps.runPollLoop = true;
    deps.pollInterval = std::chrono::milliseconds(5);
  });
  h.watcher->start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (h.watcher->readingsTaken() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GE(h.watcher->readingsTaken(), 3);
  h.watcher->stop(UnobservedCause::quit);
  const std::int64_t afterStop = h.watcher->readingsTaken();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(h.watcher->readingsTaken(), afterStop);

  // Started again, the loop comes back.
  h.watcher->start();
  const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (h.watcher->readingsTaken() < afterStop + 2 && std::chrono::steady_clock::now() < again) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GE(h.watcher->readingsTaken(), afterStop + 2);
}

}  // namespace
}  // namespace orlune::testing
