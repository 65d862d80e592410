// How readings extend, replace and close the open block, and the rows the
// closed blocks leave.

#include <gtest/gtest.h>

#include "base/application_id.h"
#include "capture/engine/engine_harness.h"

namespace orlune::testing {
namespace {

// Blocks as "start-end app title" lines relative to a base time (seconds).
std::string blockLines(EngineHarness& h, std::int64_t base) {
  const std::string b = std::to_string(base);
  return h.lines(
      "SELECT ((start_ts - " + b + ") / 1000) || '-' || ((end_ts - " + b +
      ") / 1000) || ' ' || app_name || ' ' || IFNULL(window_title, '-') AS t FROM blocks ORDER BY start_ts");
}

TEST(ActivityWatcherBlocks, ShortVisitStaysInsideTheBlockAsBriefDeparture) {
  EngineHarness h;
  const std::int64_t base = h.clock.nowMs();
  h.watcher->start();
  h.window("main.cpp - orlune");
  h.hold(10);  // Code from 1 s
  h.app("Files", "org.gnome.Nautilus", 200);
  h.window("Downloads");
  h.hold(19);  // visit from 11 s, last seen at 29 s
  h.app("Code", "com.microsoft.VSCode");
  h.window("main.cpp - orlune");
  h.tick();  // back at 30 s
  auto block = h.watcher->currentBlock();
  ASSERT_TRUE(block);
  EXPECT_EQ(block->start, base + 1'000);
  EXPECT_EQ(block->briefDepartureCount, 1);
  EXPECT_EQ(block->briefDepartureDurationMs, 19'000);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks"), 0);

  // A visit that reaches the merge threshold ends the block where it began.
  h.app("Files", "org.gnome.Nautilus", 200);
  h.window("Downloads");
  h.hold(21);  // from 31 s; matures at 51 s
  EXPECT_EQ(blockLines(h, base), "1-31 Code main.cpp - orlune\n");
  block = h.watcher->currentBlock();
  ASSERT_TRUE(block);
  EXPECT_EQ(block->bundleID, "org.gnome.Nautilus");
  EXPECT_EQ(block->start, base + 31'000);
  EXPECT_EQ(h.text("SELECT brief_departure_count || '/' || brief_departure_duration_ms FROM blocks"),
            "1/19000");
}

TEST(ActivityWatcherBlocks, DepartureIsMeasuredFromTheLastCandidate) {
  EngineHarness h;
  h.watcher->start();
  h.window("notes.md - orlune");
  h.hold(5);
  h.app("Files", "org.gnome.Nautilus", 200);
  h.hold(5);
  h.app("Terminal", "org.gnome.Terminal", 300);
  h.hold(5);  // C since its first tick; 15 s away in all, 5 s of C
  h.app("Code", "com.microsoft.VSCode");
  h.tick();
  const auto block = h.watcher->currentBlock();
  ASSERT_TRUE(block);
  EXPECT_EQ(block->bundleID, "com.microsoft.VSCode");
  EXPECT_EQ(block->briefDepartureCount, 1);
  EXPECT_EQ(block->briefDepartureDurationMs, 5'000);
}

TEST(ActivityWatcherBlocks, CandidateAfterIdleMarksTheEndedBlockPulled) {
  for (const double idle : {1.999, 2.0}) {
    EngineHarness h;
    h.watcher->start();
    h.window("a.txt");
    h.hold(3);
    h.app("Files", "org.gnome.Nautilus", 200);
    h.input.idle = idle;
    h.tick();
    h.input.idle = 0.0;
    h.hold(20);
    EXPECT_EQ(h.count("SELECT ended_pulled FROM blocks"), idle >= 2.0 ? 1 : 0) << idle;
  }
}

TEST(ActivityWatcherBlocks, SwitchesInsideOneApplicationCloseAtOnceAndCountAsRapidFromTheFourth) {
  EngineHarness h;
  h.app("Google Chrome", "com.google.Chrome", 400);
  h.watcher->start();
  const std::int64_t base = h.clock.nowMs();
  for (int page = 1; page <= 6; ++page) {
    h.reader.tab =
        BrowserTabSample{"Page " + std::to_string(page), "https://example.org/p" + std::to_string(page),
                         BrowserPrivateMode::Status::regular};
    h.hold(3);
  }
  EXPECT_EQ(blockLines(h, base),
            "1-4 Google Chrome Page 1\n4-7 Google Chrome Page 2\n7-10 Google Chrome Page 3\n"
            "10-13 Google Chrome Page 4\n13-16 Google Chrome Page 5\n");
  EXPECT_EQ(h.lines("SELECT work_type AS t FROM blocks ORDER BY start_ts"),
            "Unclassified\nUnclassified\nUnclassified\nSearching\nSearching\n");
  EXPECT_EQ(h.text("SELECT site_domain FROM blocks LIMIT 1"), "example.org");
}

TEST(ActivityWatcherBlocks, BlindSpellUpToTwentySecondsStaysOneBlock) {
  EngineHarness h;
  h.watcher->start();
  const std::int64_t base = h.clock.nowMs();
  h.window("report.odt");
  h.hold(5);
  h.window(std::nullopt);
  h.hold(15);
  h.window("report.odt");
  h.hold(5);
  const auto block = h.watcher->currentBlock();
  ASSERT_TRUE(block);
  EXPECT_EQ(block->start, base + 1'000);
  EXPECT_FALSE(block->blindSince);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks"), 0);
}

TEST(ActivityWatcherBlocks, LongerBlindSpellEndsTheBlockWhereTheTitleVanished) {
  EngineHarness h;
  h.watcher->start();
  const std::int64_t base = h.clock.nowMs();
  h.window("report.odt");
  h.hold(5);  // 1–5 s
  h.window(std::nullopt);
  h.hold(22);  // blind from 6 s; at 27 s more than 20 s have passed
  h.window("report.odt");
  h.tick();  // 28 s: the title-less block closes at once
  EXPECT_EQ(blockLines(h, base), "1-6 Code report.odt\n6-28 Code -\n");
}

TEST(ActivityWatcherBlocks, LateTitleRefreshesTheBlockKeepingItsStart) {
  EngineHarness h;
  h.app("Google Chrome", "com.google.Chrome", 400);
  h.reader.tab = BrowserTabSample{"Old page", "https://example.org/old", BrowserPrivateMode::Status::regular};
  h.watcher->start();
  const std::int64_t base = h.clock.nowMs();
  h.hold(3);
  h.reader.tab = BrowserTabSample{"Old page", "https://example.org/new", BrowserPrivateMode::Status::regular};
  h.tick();  // 4 s: navigated, the old title still shows
  auto block = h.watcher->currentBlock();
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->titleFromPreviousPage);
  EXPECT_EQ(block->start, base + 4'000);
  h.reader.tab = BrowserTabSample{"New page", "https://example.org/new", BrowserPrivateMode::Status::regular};
  h.input.keys = 5;
  h.hold(3);
  block = h.watcher->currentBlock();
  ASSERT_TRUE(block);
  EXPECT_EQ(block->start, base + 4'000);
  EXPECT_EQ(block->windowTitle, "New page");
  EXPECT_FALSE(block->titleFromPreviousPage);
  EXPECT_EQ(block->activeSeconds, 4);
}

TEST(ActivityWatcherBlocks, PrivacyUpgradeRefreshesWithoutCountingATick) {
  EngineHarness h;
  h.app("Google Chrome", "com.google.Chrome", 400);
  h.reader.tab = BrowserTabSample{std::nullopt, std::nullopt, BrowserPrivateMode::Status::indeterminate};
  h.watcher->start();
  const std::int64_t base = h.clock.nowMs();
  h.hold(3);
  h.reader.tab = BrowserTabSample{"Docs", "https://example.org/docs", BrowserPrivateMode::Status::regular};
  h.tick();
  const auto block = h.watcher->currentBlock();
  ASSERT_TRUE(block);
  EXPECT_EQ(block->start, base + 1'000);
  EXPECT_EQ(block->privacy, BrowserPrivateMode::Status::regular);
  EXPECT_EQ(block->url, "https://example.org/docs");
  EXPECT_EQ(block->activeSeconds, 0);
}

TEST(ActivityWatcherBlocks, PrivateWindowStoresZeroCountersAndNoWorkType) {
  EngineHarness h;
  h.app("Google Chrome", "com.google.Chrome", 400);
  h.reader.tab =
      BrowserTabSample{"Secret", "https://example.org/secret", BrowserPrivateMode::Status::privateMode};
  h.watcher->start();
  for (int i = 0; i < 6; ++i) {
    h.input.keys = *h.input.keys + 3;
    h.input.clipboard = *h.input.clipboard + 1;
    h.tick();
  }
  EXPECT_FALSE(h.watcher->currentBlock()->engagementSignalVersion);
  h.app("Code", "com.microsoft.VSCode");
  h.window("main.cpp");
  h.hold(21);
  EXPECT_EQ(h.text("SELECT app_name || '|' || IFNULL(window_title, '-') || '|' || IFNULL(url, '-') || '|' || "
                   "typing_seconds || active_seconds || media_seconds || video_seconds || '|' || "
                   "IFNULL(work_type, '-') || '|' || IFNULL(engagement_signal_version, '-') || '|' || "
                   "IFNULL(brief_departure_count, '-') || '|' || IFNULL(terminal_program, '-') FROM blocks"),
            "Google Chrome (Private Mode)|-|-|0000|-|-|-|-");
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM copy_edges"), 0);
}

TEST(ActivityWatcherBlocks, BlocksShorterThanASecondAndOwnWindowsAreNotStored) {
  EngineHarness h;
  h.watcher->start();
  h.window("a.txt");
  h.tick();
  h.window("b.txt");
  h.tick(999);  // a.txt lasted 999 ms
  h.window("c.txt");
  h.tick(1'000);  // b.txt lasted 1,000 ms
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks"), 1);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM things"), 1);
  EXPECT_EQ(h.text("SELECT window_title FROM blocks"), "b.txt");

  for (const auto& [name, bundle] :
       {std::pair<std::string, std::string>{"Orlune", "org.example.other"},
        std::pair<std::string, std::string>{"Panel", std::string(kApplicationId)}}) {
    h.app(name, bundle, 500);
    h.window("Today");
    h.hold(25);
    EXPECT_FALSE(h.watcher->liveBlock());
    h.app("Code", "com.microsoft.VSCode");
    h.window("c.txt");
    h.hold(25);
  }
  EXPECT_EQ(
      h.count("SELECT COUNT(*) FROM blocks WHERE bundle_id = 'org.example.other' OR app_name = 'Panel'"), 0);
}

TEST(ActivityWatcherBlocks, TerminalRowsNameTheProjectOrTheProgram) {
  EngineHarness h;
  h.app("kitty", "net.kovidgoyal.kitty", 600);
  h.watcher->start();
  h.window("notes.md (vim)");
  h.hold(3);
  h.reader.terminalAgent = TerminalAgent::codex;
  h.window("codex ~/src/orlune");
  h.hold(3);
  h.app("Code", "com.microsoft.VSCode");
  h.hold(21);
  EXPECT_EQ(h.lines("SELECT IFNULL(terminal_tool, '-') || '|' || IFNULL(terminal_program, '-') AS t "
                    "FROM blocks ORDER BY start_ts"),
            "-|vim\ncodex|-\n");
  // The stored title is the thing's label, or none when the thing is the
  // terminal application itself.
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks b JOIN things t ON t.id = b.thing_id "
                    "WHERE (t.kind = 'app' AND b.window_title IS NOT NULL) OR "
                    "(t.kind <> 'app' AND b.window_title IS NOT t.label)"),
            0);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM blocks WHERE thing_id IS NULL"), 0);
}

TEST(ActivityWatcherBlocks, CategoryOverrideMadeWhileOpenAppliesAtFinish) {
  EngineHarness h;
  h.watcher->start();
  h.window("main.cpp");
  h.hold(3);
  EXPECT_EQ(h.watcher->currentBlock()->category, Category::development);
  h.mapping.apps["com.microsoft.vscode"] = Category::documentation;
  h.window("other.cpp");
  h.tick();
  EXPECT_EQ(h.text("SELECT category FROM blocks"), std::string(categoryRawValue(Category::documentation)));
}

TEST(ActivityWatcherBlocks, CopyLinksTheCopiedThingToTheNextThing) {
  EngineHarness h;
  h.watcher->start();
  h.window("/home/me/a.txt", "/home/me/a.txt");
  h.hold(3);
  h.input.clipboard = 7;
  h.tick();  // a copy in a.txt
  h.window("/home/me/a.txt", "/home/me/a.txt");
  h.hold(2);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM copy_edges"), 0);
  h.window("/home/me/b.txt", "/home/me/b.txt");
  h.tick();
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM copy_edges"), 1);
  const std::string fromKey = h.text("SELECT from_key FROM copy_edges");
  const std::string toKey = h.text("SELECT to_key FROM copy_edges");
  EXPECT_NE(fromKey, toKey);
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM things WHERE identity_key IN (SELECT from_key FROM copy_edges)"),
            1);
  EXPECT_EQ(h.text("SELECT day FROM copy_edges"), "2024-03-05");

  // A copy whose destination never comes within a minute is dropped.
  h.input.clipboard = 8;
  h.tick();
  h.hold(61);
  h.window("/home/me/c.txt", "/home/me/c.txt");
  h.tick();
  EXPECT_EQ(h.count("SELECT COUNT(*) FROM copy_edges"), 1);
}

TEST(ActivityWatcherBlocks, TwoReadingsWithin900MsCountOneSecond) {
  EngineHarness h;
  h.watcher->start();
  h.window("main.cpp");
  h.tick();
  h.tick(1'000);
  h.tick(600);
  EXPECT_EQ(h.watcher->currentBlock()->activeSeconds, 2);
}

TEST(ActivityWatcherBlocks, FirstBlockTakesTheSieveAnchorsOnce) {
  EngineHarness h;
  h.reader.sieveAnchors = {"zeta", "alpha", "alpha"};
  h.watcher->start();
  h.window("main.cpp");
  h.tick();
  const auto block = h.watcher->currentBlock();
  ASSERT_TRUE(block);
  EXPECT_TRUE(std::is_sorted(block->thingAnchors.begin(), block->thingAnchors.end()));
  EXPECT_EQ(std::count(block->thingAnchors.begin(), block->thingAnchors.end(), "alpha"), 1);
  EXPECT_EQ(std::count(block->thingAnchors.begin(), block->thingAnchors.end(), "zeta"), 1);
  h.window("other.cpp");
  h.tick();
  const auto next = h.watcher->currentBlock();
  EXPECT_EQ(std::count(next->thingAnchors.begin(), next->thingAnchors.end(), "zeta"), 0);
}

}  // namespace
}  // namespace orlune::testing
