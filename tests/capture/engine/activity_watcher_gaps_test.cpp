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
  EXPECT_EQ(h.text("SELECT value FROM meta WHERE key = 'captureHeartbeat'"),
            std::to_string(setBackTo + 1'000));
  EXPECT_NE(h.logText().find("Wall clock set back by 3599 s"), std::string::npos) << h.logText();
  EXPECT_NE(h.logText().find("Wall clock moved forward by 301 s"), std::string::npos) << h.logText();

  // Back a few seconds: time stands still for the engine until it passes.
  const std::int64_t before = h.clock.nowMs();
  h.clock.set(before - 5'000);
  h.tick();
  EXPECT_EQ(h.watcher->currentBlock()->end, before);
  h.hold(6);
  EXPECT_EQ(h.watcher->currentBlock()->end, before + 2'000);

  // Back forty seconds: more than a moment, a new time line again.
  const std::int64_t again = h.clock.nowMs();
  h.clock.set(again - 40'000);
  h.hold(3);
  ASSERT_TRUE(h.watcher->currentBlock());
  EXPECT_EQ(h.watcher->currentBlock()->start, again - 40'000 + 1'000);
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

// Every column of every stored block, one line each, in id order.
std::string storedBlocks(EngineHarness& h) {
  return h.lines(
      "SELECT id || '|' || start_ts || '|' || end_ts || '|' || day || '|' || IFNULL(window_title, '') || '|' "
      "|| "
      "typing_seconds || '|' || active_seconds || '|' || IFNULL(engagement_signal_version, '-') || '|' || "
      "IFNULL(work_type, '-') || '|' || IFNULL(thing_id, '-') AS t FROM blocks ORDER BY id");
}

std::string overlappingBlocks(EngineHarness& h) {
  return h.lines(
      "SELECT a.id || ' and ' || b.id AS t FROM blocks a JOIN blocks b ON a.id < b.id "
      "AND a.start_ts < b.end_ts AND b.start_ts < a.end_ts");
}

// The wall clock stepped back and forward by a minute, an hour and a day
// while files switch: what was stored before each step stays exactly as it
// was, recording goes on after each step, and no two blocks overlap. Where
// the new time runs into time already recorded, it is not stored again.
TEST(ActivityWatcherGaps, ClockStepsNeverChangeStoredBlocks) {
  EngineHarness h;
  h.watcher->start();
  int file = 0;
  h.window("a.cpp");
  recordSwitching(h, 90, 5, file);
  const std::int64_t minute = 60'000;
  const std::int64_t hour = 60 * minute;
  const std::int64_t day = 24 * hour;
  struct Step {
    std::int64_t by;
    bool intoRecordedTime;  // the ten minutes after it were (mostly) recorded before
  };
  // From 10:30, after ninety minutes: back to 10:29, on to 10:40, back to
  // 09:50 (recorded), on to 11:00, back to yesterday, on to today 11:20,
  // back to 10:30 (recorded after the first two steps).
  const Step steps[] = {{-minute, false}, {minute, false}, {-hour, true}, {hour, false},
                        {-day, false},    {day, false},    {-hour, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.by);
    const std::string before = storedBlocks(h);
    const std::int64_t lastID = h.count("SELECT MAX(id) FROM blocks");
    h.clock.set(h.clock.nowMs() + step.by);
    ASSERT_FALSE(recordSwitching(h, 10, 2, file).empty());
    EXPECT_EQ(storedBlocks(h).substr(0, before.size()), before);
    EXPECT_EQ(overlappingBlocks(h), "");
    // Stored after the step, unless the time was recorded already (then
    // only what the old blocks leave free, which the overlap check covers).
    const std::int64_t added = h.count("SELECT COUNT(*) FROM blocks WHERE id > " + std::to_string(lastID));
    if (!step.intoRecordedTime) {
      EXPECT_GE(added, 4);
    }
  }
  // The day keys follow each block's own start.
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks WHERE day <> strftime('%Y-%m-%d', start_ts / 1000, "
                    "'unixepoch')"),
            0);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks WHERE end_ts - start_ts < 1000"), 0);
}

// The hour after the clock went back an hour runs into the hour recorded
// under the old time: none of it is stored over the old blocks, and
// recording is stored again once the clock has passed where it was.
TEST(ActivityWatcherGaps, TheTimeAfterASetBackIsStoredOnlyWhereItIsFree) {
  EngineHarness h;
  h.watcher->start();
  int file = 0;
  h.window("a.cpp");
  recordSwitching(h, 70, 5, file);
  const std::int64_t setBackAt = h.clock.nowMs();
  const std::string before = storedBlocks(h);
  const std::int64_t lastID = h.count("SELECT MAX(id) FROM blocks");

  h.clock.set(setBackAt - 3'600'000);
  recordSwitching(h, 80, 5, file);
  EXPECT_EQ(storedBlocks(h).substr(0, before.size()), before);
  EXPECT_EQ(overlappingBlocks(h), "");
  // The old hour held every minute: the new time is stored from where the
  // old time ended.
  const std::string later = " FROM blocks WHERE id > " + std::to_string(lastID);
  EXPECT_EQ(h.count("SELECT MIN(start_ts)" + later), setBackAt);
  EXPECT_GE(h.count("SELECT COUNT(*)" + later), 3);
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
  EXPECT_EQ(
      h.logText(),
      "Recording cannot be saved: a write failed (sqlite 5); what is recorded waits in memory for up to "
      "60 minutes\n"
      "Unobserved write failed, attempt 1: 1 gaps pending (crash), sqlite 5\n"
      "Unobserved write failed, attempt 2: 1 gaps pending (crash), sqlite 5\n"
      "Unobserved write failed, attempt 4: 1 gaps pending (crash), sqlite 5\n"
      "Unobserved write recovered after 4 failed attempts\n"
      "Recording is saved again after 4 failed writes\n");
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
  // One line when saving fails, one when it works again: none per retry.
  EXPECT_EQ(
      h.logText(),
      "Recording cannot be saved: a write failed (sqlite 5); what is recorded waits in memory for up to "
      "60 minutes\n"
      "Recording is saved again after 3 failed writes\n");

  // A stop tries once more; what still fails stays queued for later.
  h.store.failBlocks = 2;
  h.watcher->stop(UnobservedCause::quit);
  EXPECT_EQ(h.watcher->pendingBlockCount(), 1u);
  h.watcher->start();
  h.tick();
  EXPECT_EQ(h.watcher->pendingBlockCount(), 0u);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks WHERE window_title = 'c.cpp'"), 1);
}

// Lines of the log that contain `text`.
int logLinesWith(EngineHarness& h, std::string_view text) {
  int found = 0;
  for (const auto& record : h.logs->records()) found += record.message.find(text) != std::string::npos;
  return found;
}

// The disk fills: every write fails. Closed blocks wait in memory, the
// engine says so once, and once there is space again everything waiting is
// written in order within seconds.
TEST(ActivityWatcherGaps, AFullDiskIsSaidOnceAndWhatWaitsIsWrittenWhenSpaceReturns) {
  EngineHarness h;
  h.watcher->start();
  h.window("a.cpp");
  h.hold(3);
  const std::int64_t filledAt = h.clock.nowMs();
  h.store.failCode = SQLITE_FULL;
  h.store.failBlocks = h.store.failUnobserved = h.store.failHeartbeat = h.store.failStopState = 1'000'000;
  int file = 0;
  const auto closed = recordSwitching(h, 10, 1, file);
  const CaptureSavingState failing = h.watcher->savingState();
  EXPECT_EQ(failing.problem, RecordingSaveProblem::diskFull);
  EXPECT_GE(failing.since, filledAt);
  EXPECT_EQ(failing.heldBlocks, closed.size());
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks"), 0);
  EXPECT_EQ(logLinesWith(h, "Recording cannot be saved: the disk is full (sqlite 13)"), 1) << h.logText();
  EXPECT_EQ(h.logs->records().size(), 1u) << h.logText();

  h.store.failBlocks = h.store.failUnobserved = h.store.failHeartbeat = h.store.failStopState = 0;
  h.hold(5);
  EXPECT_FALSE(h.watcher->savingState().failing());
  EXPECT_EQ(h.watcher->pendingBlockCount(), 0u);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks"), static_cast<std::int64_t>(closed.size()));
  EXPECT_EQ(overlappingBlocks(h), "");
  EXPECT_EQ(logLinesWith(h, "Recording is saved again after"), 1) << h.logText();
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM day_events WHERE kind = 'unobserved'"), 0);
}

// An outage longer than the hold: the last hour is written when space
// returns, and the time before it becomes one gap of unsaved time, never a
// silent loss.
TEST(ActivityWatcherGaps, PastTheHoldTheOldestTimeBecomesAnUnsavedGap) {
  EngineHarness h;
  h.watcher->start();
  h.window("a.cpp");
  h.tick();
  h.store.failCode = SQLITE_FULL;
  h.store.failBlocks = h.store.failUnobserved = h.store.failHeartbeat = h.store.failStopState = 1'000'000;
  int file = 0;
  const auto closed = recordSwitching(h, 90, 1, file);
  const std::int64_t now = h.clock.nowMs();
  const CaptureSavingState failing = h.watcher->savingState();
  ASSERT_TRUE(failing.heldFrom);
  EXPECT_GE(*failing.heldFrom, now - ActivityWatcher::kHeldBlocksMs - 60'000);
  EXPECT_GT(failing.givenUpMs, 28 * 60'000);
  EXPECT_EQ(logLinesWith(h, "its oldest time is kept as unsaved time"), 1) << h.logText();
  // The given-up time shows as one gap waiting to be written.
  const auto pending = h.watcher->pendingUnobservedIntervals();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_LE(pending[0].second, *failing.heldFrom);

  h.store.failBlocks = h.store.failUnobserved = h.store.failHeartbeat = h.store.failStopState = 0;
  h.hold(5);
  EXPECT_FALSE(h.watcher->savingState().failing());
  EXPECT_EQ(h.lines("SELECT cause || ' ' || (end_ts - start_ts > 28 * 60000) AS t FROM day_events "
                    "WHERE kind = 'unobserved'"),
            "unsaved 1\n");
  // Nothing recorded is lost without a trace: the gap ends where the
  // blocks written begin, and together they cover the whole outage.
  const std::int64_t gapEnd = h.count("SELECT end_ts FROM day_events WHERE kind = 'unobserved'");
  EXPECT_EQ(h.count("SELECT MIN(start_ts) FROM blocks"), gapEnd);
  EXPECT_GE(gapEnd, *failing.heldFrom);
  EXPECT_EQ(h.count("SELECT start_ts FROM day_events WHERE kind = 'unobserved'"), closed.front().first);
  EXPECT_NE(h.logText().find("minutes were kept as unsaved time"), std::string::npos) << h.logText();
}

TEST(ActivityWatcherGaps, AChangeOfProblemIsOneMoreLine) {
  EngineHarness h;
  h.watcher->start();
  h.window("a.cpp");
  h.hold(3);
  h.store.failCode = SQLITE_FULL;
  h.store.failBlocks = 1'000'000;
  h.window("b.cpp");
  h.hold(10);
  h.store.failCode = SQLITE_IOERR;
  h.hold(10);
  EXPECT_EQ(h.watcher->savingState().problem, RecordingSaveProblem::diskError);
  EXPECT_EQ(logLinesWith(h, "Recording still cannot be saved, now because the disk reported an error"), 1)
      << h.logText();
  EXPECT_EQ(h.logs->records().size(), 2u) << h.logText();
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
