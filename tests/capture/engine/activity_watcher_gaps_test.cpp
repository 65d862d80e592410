// Start, stop, heartbeat, gaps in observation, clocks and failed writes.

#include <gtest/gtest.h>

#include "capture/engine/engine_harness.h"
#include "capture/engine/observation_day_slices.h"

namespace orlune::testing {
namespace {

std::string unobservedRows(EngineHarness& h) {
  return h.lines(
      "SELECT day || ' ' || start_ts || '-' || end_ts || ' ' || IFNULL(cause, '-') AS t FROM day_events "
      "WHERE kind = 'unobserved' ORDER BY start_ts");
}

std::string gapRow(std::string_view day, std::int64_t start, std::int64_t end, std::string_view cause) {
  return std::string(day) + " " + std::to_string(start) + "-" + std::to_string(end) + " " +
         std::string(cause) + "\n";
}

TEST(ActivityWatcherGaps, StartLabelsTheGapSinceTheLastHeartbeat) {
  struct Case {
    std::int64_t afterMs;
    std::optional<CaptureStopState> stored;
    std::string cause;  // empty: no gap
  };
  const Case cases[] = {
      {50'000, CaptureStopState::runningState(), ""},
      {61'000, CaptureStopState::runningState(), "crash"},
      {61'000, std::nullopt, "-"},
      {600'000, CaptureStopState::stopped(UnobservedCause::quit), "quit"},
  };
  for (const Case& c : cases) {
    EngineHarness h;
    const std::int64_t heartbeat = h.clock.nowMs() - c.afterMs;
    h.realStore.writeCaptureHeartbeat(heartbeat);
    if (c.stored) h.realStore.writeCaptureStopState(*c.stored);
    const auto end = h.watcher->start();
    if (c.cause.empty()) {
      EXPECT_FALSE(end) << c.afterMs;
      EXPECT_EQ(unobservedRows(h), "");
    } else {
      EXPECT_EQ(end, h.clock.nowMs());
      EXPECT_EQ(unobservedRows(h), gapRow("2024-03-05", heartbeat, h.clock.nowMs(), c.cause)) << c.afterMs;
    }
    EXPECT_EQ(h.text("SELECT value FROM meta WHERE key = 'captureStopCause'"), "running");
    EXPECT_EQ(h.text("SELECT value FROM meta WHERE key = 'captureHeartbeat'"),
              std::to_string(h.clock.nowMs()));
  }
}

TEST(ActivityWatcherGaps, PauseWritesItsCauseAndTheNextStartRecordsIt) {
  for (const std::int64_t pauseMs : {600'000LL, 40'000LL}) {
    EngineHarness h;
    h.watcher->start();
    h.window("main.cpp");
    h.hold(5);
    h.watcher->stop(UnobservedCause::pause);
    const std::int64_t stoppedAt = h.clock.nowMs();
    EXPECT_EQ(h.text("SELECT value FROM meta WHERE key = 'captureStopCause'"), "pause");
    EXPECT_EQ(h.count("SELECT end_ts FROM blocks"), stoppedAt);
    h.clock.advance(pauseMs);
    h.watcher->start();
    EXPECT_EQ(unobservedRows(h),
              pauseMs > 60'000 ? gapRow("2024-03-05", stoppedAt, h.clock.nowMs(), "pause") : "");

    // A second stop writes nothing.
    h.watcher->stop(UnobservedCause::lock);
    const int heartbeats = h.store.heartbeatWrites;
    const int stopStates = h.store.stopStateWrites;
    h.watcher->stop(UnobservedCause::quit);
    EXPECT_EQ(h.store.heartbeatWrites, heartbeats);
    EXPECT_EQ(h.store.stopStateWrites, stopStates);
    EXPECT_EQ(h.text("SELECT value FROM meta WHERE key = 'captureStopCause'"), "lock");
  }
}

TEST(ActivityWatcherGaps, GapsSplitAtLocalMidnights) {
  const Calendar utc = Calendar::utc();
  const std::int64_t evening = kEngineMorning + 13 * 3'600'000LL;  // 22:00
  EXPECT_EQ(observationDaySlices(evening, evening + 4 * 3'600'000LL, utc).size(), 2u);
  EXPECT_EQ(observationDaySlices(evening, evening + 28 * 3'600'000LL, utc).size(), 3u);
  EXPECT_TRUE(observationDaySlices(evening, evening, utc).empty());

  // Across the spring change in New York: the middle day lasts 23 hours.
  const Calendar newYork = *Calendar::inZone("America/New_York");
  const auto start = static_cast<std::int64_t>(newYork.instantOf(2024, 3, 9, 22));
  const auto end = static_cast<std::int64_t>(newYork.instantOf(2024, 3, 11, 1));
  const auto slices = observationDaySlices(start, end, newYork, UnobservedCause::sleep);
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0].day, "2024-03-09");
  EXPECT_EQ(slices[1].day, "2024-03-10");
  EXPECT_EQ(slices[2].day, "2024-03-11");
  EXPECT_EQ(slices[0].end - slices[0].start, 2 * 3'600'000LL);
  EXPECT_EQ(slices[1].end - slices[1].start, 23 * 3'600'000LL);
  EXPECT_EQ(slices[2].end - slices[2].start, 1 * 3'600'000LL);
  EXPECT_EQ(slices[2].cause, UnobservedCause::sleep);

  // Through the engine: a crash gap over two midnights, three rows.
  EngineHarness h(evening + 28 * 3'600'000LL);
  h.realStore.writeCaptureHeartbeat(evening);
  h.realStore.writeCaptureStopState(CaptureStopState::runningState());
  h.watcher->start();
  EXPECT_EQ(
      h.lines("SELECT day || ' ' || cause AS t FROM day_events WHERE kind = 'unobserved' ORDER BY start_ts"),
      "2024-03-05 crash\n2024-03-06 crash\n2024-03-07 crash\n");
}

TEST(ActivityWatcherGaps, SleepIsSeenThroughTheMonotonicClock) {
  EngineHarness h;
  h.watcher->start();
  h.window("main.cpp");
  h.hold(10);
  h.input.idle = 4.0;
  h.tick();  // present until 4 s before this tick; presence never moves back
  const std::int64_t lastTick = h.clock.nowMs();
  h.input.idle = 0.0;
  h.clock.advance(600'000);  // asleep ten minutes: both clocks move
  h.tick();
  const std::int64_t woke = h.clock.nowMs();
  EXPECT_EQ(unobservedRows(h), gapRow("2024-03-05", lastTick, woke, "sleep"));
  EXPECT_EQ(h.count("SELECT end_ts FROM blocks"), lastTick - 1'000);
  ASSERT_TRUE(h.watcher->currentBlock());
  EXPECT_EQ(h.watcher->currentBlock()->start, woke);
}

TEST(ActivityWatcherGaps, WallClockJumpsNeverStopRecording) {
  EngineHarness h;
  h.watcher->start();
  h.window("main.cpp");
  h.hold(10);
  const std::int64_t lastTick = h.clock.nowMs();

  // Forward five minutes without a suspend: close at the last tick, no gap.
  h.clock.set(h.clock.nowMs() + 300'000);
  h.tick();
  EXPECT_EQ(h.count("SELECT end_ts FROM blocks"), lastTick);
  EXPECT_EQ(unobservedRows(h), "");
  h.hold(5);
  ASSERT_TRUE(h.watcher->currentBlock());

  // Back one hour: recording goes on in the new time at once.
  h.clock.set(h.clock.nowMs() - 3'600'000);
  const std::int64_t setBackTo = h.clock.nowMs();
  h.hold(5);
  auto block = h.watcher->currentBlock();
  ASSERT_TRUE(block);
  EXPECT_EQ(block->start, setBackTo + 1'000);
  EXPECT_EQ(block->end, setBackTo + 5'000);
  h.window("other.cpp");
  h.tick();
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks WHERE start_ts = " + std::to_string(setBackTo + 1'000) +
                    " AND end_ts = " + std::to_string(setBackTo + 6'000)),
            1);
  // What was recorded under the wrong clock no longer reaches past the new now.
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks WHERE end_ts > " + std::to_string(setBackTo + 6'000)), 0);
  EXPECT_EQ(h.text("SELECT value FROM meta WHERE key = 'captureHeartbeat'"),
            std::to_string(setBackTo + 1'000));

  // Back a few seconds: time stands still for the engine until it passes.
  const std::int64_t before = h.clock.nowMs();
  h.clock.set(before - 5'000);
  h.tick();
  EXPECT_EQ(h.watcher->currentBlock()->end, before);
  h.hold(6);
  EXPECT_EQ(h.watcher->currentBlock()->end, before + 2'000);
}

// Records `minutes` in ten-second readings, switching between two files every
// `switchEveryMinutes`, then switches once more to close the last block.
// Returns each block closed, as (start, end).
std::vector<std::pair<std::int64_t, std::int64_t>> recordSwitching(EngineHarness& h, int minutes,
                                                                   int switchEveryMinutes, int& file) {
  std::vector<std::pair<std::int64_t, std::int64_t>> closed;
  const auto switchFile = [&] {
    const auto open = h.watcher->currentBlock();
    h.window(++file % 2 == 0 ? "a.cpp" : "b.cpp");
    h.tick(10'000);
    if (open) closed.emplace_back(open->start, h.clock.nowMs());
  };
  for (int minute = 0; minute < minutes; minute += switchEveryMinutes) {
    for (int reading = 0; reading < switchEveryMinutes * 6 - 1; ++reading) h.tick(10'000);
    switchFile();
  }
  return closed;
}

TEST(ActivityWatcherGaps, TheHourAfterTheClockWentBackAnHourIsStoredInFull) {
  struct Case {
    std::string_view name;
    int switchEveryMinutes;  // after the clock went back
  };
  const Case cases[] = {{"a switch every five minutes", 5}, {"one file all hour", 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h;
    h.watcher->start();
    int file = 0;
    h.window("a.cpp");
    const auto before = recordSwitching(h, 70, 5, file);
    const std::int64_t setBackAt = h.clock.nowMs();

    h.clock.set(setBackAt - 3'600'000);
    const auto after = recordSwitching(h, 60, c.switchEveryMinutes, file);
    ASSERT_FALSE(after.empty());
    const std::int64_t newStart = after.front().first;
    const std::int64_t newEnd = after.back().second;
    // From the first reading after the set-back until the clock is back where it was.
    EXPECT_EQ(newStart, setBackAt - 3'600'000 + 10'000);
    EXPECT_EQ(newEnd, setBackAt);

    // Every block recorded in the new time holds its whole span, and nothing
    // recorded under the old time still overlaps it.
    std::string expected;
    for (const auto& [start, end] : after)
      expected += std::to_string(start) + "-" + std::to_string(end) + "\n";
    EXPECT_EQ(h.lines("SELECT start_ts || '-' || end_ts AS t FROM blocks WHERE end_ts > " +
                      std::to_string(newStart) + " AND start_ts < " + std::to_string(newEnd) +
                      " AND end_ts > start_ts ORDER BY start_ts"),
              expected);
    // What was recorded before the new time begins stays, cut where it begins.
    std::string kept;
    for (const auto& [start, end] : before) {
      if (start < newStart)
        kept += std::to_string(start) + "-" + std::to_string(std::min(end, newStart)) + "\n";
    }
    EXPECT_EQ(h.lines("SELECT start_ts || '-' || end_ts AS t FROM blocks WHERE start_ts < " +
                      std::to_string(newStart) + " AND end_ts > start_ts ORDER BY start_ts"),
              kept);
    EXPECT_EQ(h.watcher->boundaryTruncationCount(), 0);
  }
}

TEST(ActivityWatcherGaps, GapWritesRetryWithBackOffAndLog) {
  EngineHarness h;
  const std::int64_t heartbeat = h.clock.nowMs() - 120'000;
  h.realStore.writeCaptureHeartbeat(heartbeat);
  h.realStore.writeCaptureStopState(CaptureStopState::runningState());
  h.store.failUnobserved = 4;
  h.watcher->start();  // attempt 1
  EXPECT_EQ(h.watcher->pendingUnobservedIntervals().size(), 1u);
  // Attempts 2, 3, 4 and 5 come 1, 2, 4 and 8 s after the one before.
  h.hold(14);
  EXPECT_EQ(h.watcher->pendingUnobservedIntervals().size(), 1u);
  EXPECT_EQ(h.store.failUnobserved, 0);
  h.tick();
  EXPECT_TRUE(h.watcher->pendingUnobservedIntervals().empty());
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM day_events WHERE kind = 'unobserved' AND cause = 'crash'"), 1);
  EXPECT_EQ(h.logText(),
            "Unobserved write failed, attempt 1: 1 gaps pending (crash), sqlite 5\n"
            "Unobserved write failed, attempt 2: 1 gaps pending (crash), sqlite 5\n"
            "Unobserved write failed, attempt 4: 1 gaps pending (crash), sqlite 5\n"
            "Unobserved write recovered after 4 failed attempts\n");
}

TEST(ActivityWatcherGaps, RetryDelayStopsAtOneMinute) {
  EngineHarness h;
  h.realStore.writeCaptureHeartbeat(h.clock.nowMs() - 120'000);
  h.store.failUnobserved = 1'000;
  h.watcher->start();
  // 1+2+4+8+16+32 s, then 60 s each: attempts 7, 8 and 9 by 63 + 120 s.
  h.hold(63 + 120);
  EXPECT_EQ(h.store.failUnobserved, 1'000 - 9);
  EXPECT_NE(h.logText().find("attempt 8: 1 gaps pending (unlabelled)"), std::string::npos);
}

TEST(ActivityWatcherGaps, FailedBlockWritesAreKeptAndRetriedInOrder) {
  EngineHarness h;
  h.watcher->start();
  const std::int64_t base = h.clock.nowMs();
  h.store.failBlocks = 3;
  h.window("a.cpp");
  h.hold(3);
  h.window("b.cpp");
  h.hold(3);  // a.cpp fails (attempt 1)
  h.window("c.cpp");
  h.tick();  // b.cpp waits behind it; the retry is due: attempt 2
  EXPECT_EQ(h.watcher->pendingBlockCount(), 2u);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks"), 0);
  h.hold(3);  // attempt 3 two seconds later fails; the next is 4 s after it
  EXPECT_EQ(h.store.failBlocks, 0);
  h.hold(4);
  EXPECT_EQ(h.watcher->pendingBlockCount(), 0u);
  EXPECT_EQ(h.lines("SELECT window_title || ' ' || ((start_ts - " + std::to_string(base) +
                    ") / 1000) AS t FROM blocks ORDER BY id"),
            "a.cpp 1\nb.cpp 4\n");
  EXPECT_EQ(h.logText(),
            "Block write failed, attempt 1: 1 blocks pending, sqlite 5\n"
            "Block write failed, attempt 2: 1 blocks pending, sqlite 5\n"
            "Block write recovered after 3 failed attempts\n");

  // A stop tries once more; what still fails stays queued for later.
  h.store.failBlocks = 1;
  h.watcher->stop(UnobservedCause::quit);
  EXPECT_EQ(h.watcher->pendingBlockCount(), 1u);
  h.watcher->start();
  h.tick();
  EXPECT_EQ(h.watcher->pendingBlockCount(), 0u);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks WHERE window_title = 'c.cpp'"), 1);
}

TEST(ActivityWatcherGaps, HeartbeatAndStopStateCountOnlyOnceWritten) {
  EngineHarness h;
  h.store.failHeartbeat = 1;
  h.store.failStopState = 1;
  h.watcher->start();
  EXPECT_FALSE(h.database.text("SELECT value FROM meta WHERE key = 'captureHeartbeat'"));
  h.tick();  // both written again at once, not 30 s later
  EXPECT_EQ(h.store.heartbeatWrites, 2);
  EXPECT_EQ(h.text("SELECT value FROM meta WHERE key = 'captureHeartbeat'"), std::to_string(h.clock.nowMs()));
  EXPECT_EQ(h.text("SELECT value FROM meta WHERE key = 'captureStopCause'"), "running");
  h.hold(29);
  EXPECT_EQ(h.store.heartbeatWrites, 2);
  h.tick();
  EXPECT_EQ(h.store.heartbeatWrites, 3);
  EXPECT_EQ(h.store.stopStateWrites, 2) << "running is written once it is stored";

  // A stop whose cause cannot be written leaves "running": the next start
  // calls the gap a crash rather than trusting a cause never stored.
  h.store.failStopState = 1;
  h.watcher->stop(UnobservedCause::pause);
  EXPECT_EQ(h.text("SELECT value FROM meta WHERE key = 'captureStopCause'"), "running");
}

TEST(ActivityWatcherGaps, TimeZoneChangeMovesTheDayKeys) {
  // 20:00 UTC is already the next day in Tokyo.
  EngineHarness h(kEngineMorning + 11 * 3'600'000LL);
  h.watcher->start();
  h.window("a.cpp");
  h.hold(3);
  h.window("b.cpp");
  h.hold(3);
  h.zoneName = "Asia/Tokyo";
  h.watcher->timeZoneChanged();
  h.window("c.cpp");
  h.hold(3);
  EXPECT_EQ(h.lines("SELECT window_title || ' ' || day AS t FROM blocks ORDER BY start_ts"),
            "a.cpp 2024-03-05\nb.cpp 2024-03-06\n");
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM day_events WHERE kind = 'login' AND day = '2024-03-06'"), 1);

  // Without the notice, the new zone is found within a minute.
  h.zoneName = "America/Los_Angeles";
  h.hold(61);
  h.window("d.cpp");
  h.hold(3);
  EXPECT_EQ(h.text("SELECT day FROM blocks WHERE window_title = 'c.cpp'"), "2024-03-05");
}

TEST(ActivityWatcherGaps, NoTitleOrAddressReachesTheLog) {
  EngineHarness h;
  h.app("Google Chrome", "com.google.Chrome", 400);
  h.realStore.writeCaptureHeartbeat(h.clock.nowMs() - 120'000);
  h.store.failUnobserved = 2;
  h.store.failBlocks = 2;
  h.watcher->start();
  for (int i = 0; i < 4; ++i) {
    h.reader.tab = BrowserTabSample{"Secret plan " + std::to_string(i),
                                    "https://user:pw@private.example/doc" + std::to_string(i),
                                    BrowserPrivateMode::Status::regular};
    h.hold(3);
  }
  h.hold(10);
  h.watcher->stop(UnobservedCause::quit);
  const std::string log = h.logText();
  EXPECT_NE(log, "");
  for (const std::string_view secret : {"Secret", "private.example", "user:pw", "/doc"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace orlune::testing
