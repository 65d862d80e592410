// A front the desktop cannot name (a Wayland compositor that names no
// window) is unobserved time, never the last window's; and where no key
// count is given, typing is not measured rather than absent.

#include <gtest/gtest.h>

#include "capture/engine/engine_harness.h"

namespace orlune::testing {
namespace {

FrontmostApp unseenFront() {
  FrontmostApp front;
  front.isUnseen = true;
  return front;
}

// The unobserved rows, one line each: cause, start and end relative to `t0`
// in seconds.
std::string unobservedRows(EngineHarness& h, std::int64_t t0) {
  return h.lines("SELECT cause || ' ' || ((start_ts - " + std::to_string(t0) +
                 ") / 1000) || ' ' || ((end_ts - " + std::to_string(t0) +
                 ") / 1000) AS t FROM day_events WHERE kind = 'unobserved' ORDER BY start_ts");
}

TEST(ActivityWatcherUnseen, AnUnseenFrontWaitsLikeAnotherApplicationThenBecomesAnUnseenGap) {
  EngineHarness h;
  h.watcher->start();
  const std::int64_t t0 = h.clock.nowMs();
  h.window("main.cpp");
  h.hold(10);

  // A glance shorter than the merge threshold stays inside the block.
  h.front = unseenFront();
  h.hold(5);
  h.app("Code", "com.microsoft.VSCode");
  h.hold(5);
  ASSERT_TRUE(h.watcher->currentBlock());
  EXPECT_EQ(h.watcher->currentBlock()->briefDepartureCount, 1);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks"), 0);

  // A longer stay ends the block where it began, and is unobserved until the
  // front can be named again.
  const std::int64_t unseenFrom = h.clock.nowMs() + 1'000;
  h.front = unseenFront();
  h.hold(90);
  EXPECT_FALSE(h.watcher->currentBlock());
  EXPECT_EQ(h.count("SELECT end_ts FROM blocks"), unseenFrom);
  // While it lasts the views show it as not recorded.
  const auto pending = h.watcher->pendingUnobservedIntervals();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].first, unseenFrom);
  EXPECT_EQ(pending[0].second, h.clock.nowMs());

  h.app("Code", "com.microsoft.VSCode");
  h.hold(3);
  EXPECT_EQ(unobservedRows(h, t0), "unseen 21 111\n");
  ASSERT_TRUE(h.watcher->currentBlock());
  EXPECT_EQ(h.watcher->currentBlock()->start, h.clock.nowMs() - 2'000);
  EXPECT_TRUE(h.watcher->pendingUnobservedIntervals().empty());
}

TEST(ActivityWatcherUnseen, AShortUnseenSpanRecordsNothingAndALongOneIsWrittenInPieces) {
  EngineHarness h;
  h.watcher->start();
  const std::int64_t t0 = h.clock.nowMs();
  h.window("main.cpp");
  h.hold(5);
  // 40 s: the block ends, the span is too short to be a gap.
  h.front = unseenFront();
  h.hold(40);
  h.app("Code", "com.microsoft.VSCode");
  h.hold(5);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks"), 1);
  EXPECT_EQ(unobservedRows(h, t0), "");

  // 12.5 minutes: pieces of five minutes, then the rest, without a hole.
  h.front = unseenFront();
  h.hold(20);  // the merge threshold
  h.hold(730);
  h.app("Code", "com.microsoft.VSCode");
  h.hold(2);
  EXPECT_EQ(unobservedRows(h, t0), "unseen 51 351\nunseen 351 651\nunseen 651 801\n");
}

TEST(ActivityWatcherUnseen, IdleTimeEndsTheSpanAtTheLastInputAndAStopEndsItAtTheStop) {
  EngineHarness h(kEngineMorning, "UTC", [](ActivityWatcherDependencies& deps) { deps.idleMinutes = 1; });
  h.watcher->start();
  const std::int64_t t0 = h.clock.nowMs();
  h.front = unseenFront();
  h.hold(200);
  // Away for a minute and a half: the span ended with the input.
  h.input.idle = 90.0;
  h.tick();
  EXPECT_EQ(unobservedRows(h, t0), "unseen 1 111\n");

  // Back, unseen again, and recording stops: the span ends there.
  h.input.idle = 0.0;
  h.hold(80);
  h.watcher->stop(UnobservedCause::pause);
  EXPECT_EQ(unobservedRows(h, t0), "unseen 1 111\nunseen 202 281\n");
}

TEST(ActivityWatcherTyping, WithoutAKeyCountTypingIsNotMeasuredNeverZero) {
  EngineHarness h;
  h.watcher->start();
  // A chat application: its work type is decided by the share of typing.
  h.app("Slack", "com.tinyspeck.slackmacgap");
  h.window("general");
  h.input.keys.reset();
  h.hold(30);
  // Another application and back, shorter than the merge threshold: brief
  // departures are still counted.
  h.app("Files", "org.gnome.Nautilus", 200);
  h.hold(4);
  h.app("Slack", "com.tinyspeck.slackmacgap");
  h.hold(10);
  // Keys counted again for the next block (an X11 window): measured there.
  h.input.keys = 10;
  h.app("Code", "com.microsoft.VSCode");
  h.window("main.cpp");
  h.hold(25);
  h.input.keys = 20;
  h.hold(10);
  h.watcher->stop(UnobservedCause::quit);

  EXPECT_EQ(h.lines("SELECT bundle_id || ' ' || typing_seconds || ' ' || engagement_signal_version || ' ' || "
                    "IFNULL(first_typing_offset_ms, 'none') || ' ' || brief_departure_count || ' ' || "
                    "IFNULL(work_type, 'none') AS t FROM blocks ORDER BY start_ts"),
            "com.tinyspeck.slackmacgap 0 2 none 1 Unclassified\n"
            "com.microsoft.VSCode 1 1 25000 0 Coding\n");
  // A block recorded so reads as having no typing onset at all.
  h.database.queue().read([&](Connection& db) {
    db.forEach("SELECT * FROM blocks WHERE bundle_id = 'com.tinyspeck.slackmacgap'", {}, [&](const Row& row) {
      const BlockRow block = BlockRow::decode(row);
      EXPECT_FALSE(block.typingMeasured());
      EXPECT_FALSE(block.engagement());
    });
  });
}

TEST(ActivityWatcherTyping, OneTickWithoutAKeyCountLeavesTheWholeBlockUnmeasured) {
  EngineHarness h;
  h.watcher->start();
  h.window("notes.txt");
  h.hold(5);
  h.input.keys = 3;
  h.hold(5);
  h.input.keys.reset();
  h.tick();
  h.input.keys = 4;
  h.hold(5);
  // A candidate whose ticks had no count opens a block without one.
  h.input.keys.reset();
  h.app("Files", "org.gnome.Nautilus", 200);
  h.window(std::nullopt);
  h.hold(25);
  h.input.keys = 4;
  h.hold(3);
  h.watcher->stop(UnobservedCause::quit);
  EXPECT_EQ(h.lines("SELECT bundle_id || ' ' || typing_seconds || ' ' || engagement_signal_version AS t "
                    "FROM blocks ORDER BY start_ts"),
            "com.microsoft.VSCode 0 2\norg.gnome.Nautilus 0 2\n");
}

}  // namespace
}  // namespace orlune::testing
