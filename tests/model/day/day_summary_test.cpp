#include "model/day/day_summary.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "model/day/work_mix.h"

namespace orlune {
namespace {

Block totalsBlock(std::int64_t start, std::int64_t end, std::string bundle,
                  std::optional<std::string> site = {}) {
  Block b;
  b.id = start;
  b.start = start;
  b.end = end;
  b.durationMs = std::max<std::int64_t>(0, end - start);
  b.bundleID = std::move(bundle);
  b.appName = b.bundleID;
  b.siteDomain = std::move(site);
  b.category = "Development";
  b.activityType = "app";
  b.workType = "Coding";
  return b;
}

TEST(DayTotals, NoBlocks) {
  const auto s = DaySummary::init("2024-03-04", {});
  EXPECT_EQ(s.day, "2024-03-04");
  EXPECT_EQ(s.totalActiveMs, 0);
  EXPECT_EQ(s.blockCount, 0);
  EXPECT_EQ(s.contextSwitches + s.withinAppSwitches, 0);
  EXPECT_EQ(s.longestFocusMs, 0);
  EXPECT_FALSE(s.firstStart);
  EXPECT_FALSE(s.lastEnd);
  EXPECT_TRUE(s.byCategory.empty() && s.byApp.empty() && s.byActivity.empty() && s.byWorkType.empty());
}

TEST(DayTotals, SwitchesFollowTheApplicationFirstThenKnownSites) {
  // browser without a site → site A: within-app; A → B: context switch;
  // B → another app on the same site B: context switch.
  const std::vector<Block> blocks{totalsBlock(0, 10, "browser"), totalsBlock(10, 20, "browser", "a.example"),
                                  totalsBlock(20, 30, "browser", "b.example"),
                                  totalsBlock(30, 40, "other", "b.example"),
                                  totalsBlock(40, 50, "other", "")};
  const auto s = DaySummary::init("d", blocks);
  EXPECT_EQ(s.withinAppSwitches, 2);  // the first pair and the empty site at the end
  EXPECT_EQ(s.contextSwitches, 2);
  EXPECT_EQ(s.contextSwitches + s.withinAppSwitches, s.blockCount - 1);
}

TEST(DayTotals, AppKeysForSitesPrivateWindowsAndPlainApplications) {
  auto privateBrowser = totalsBlock(0, 10, "org.mozilla.firefox");
  privateBrowser.appName = "Firefox (Private Mode)";
  EXPECT_EQ(DaySummary::appKey(privateBrowser), "private-app:org.mozilla.firefox");
  privateBrowser.siteDomain = "a.example";
  EXPECT_EQ(DaySummary::appKey(privateBrowser), "site:a.example");
  privateBrowser.siteDomain = "";
  EXPECT_EQ(DaySummary::appKey(privateBrowser), "private-app:org.mozilla.firefox");
  auto notABrowser = totalsBlock(0, 10, "com.editor");
  notABrowser.appName = "Editor (Private Mode)";
  EXPECT_EQ(DaySummary::appKey(notABrowser), "com.editor");
}

TEST(DayTotals, BreakdownsOrderByTimeThenFirstAppearanceAndShowTheLatestLabel) {
  auto a = totalsBlock(0, 100, "term");
  a.category = "Second";
  a.appName = "Terminal";
  a.appPath = "/usr/bin/term";
  auto b = totalsBlock(100, 200, "editor");
  b.category = "First";
  b.workType = "";
  auto c = totalsBlock(200, 250, "term");
  c.category = "Second";
  c.appName = "Claude Code";  // a terminal agent's block under the terminal's key
  c.workType = "coding";
  auto d = totalsBlock(250, 300, "editor");
  d.category = "First";
  d.workType = std::nullopt;
  const auto s = DaySummary::init("d", {a, b, c, d});
  EXPECT_EQ(s.byCategory, (std::vector<Total>{{"Second", 150}, {"First", 150}}));
  EXPECT_EQ(s.byWorkType, (std::vector<Total>{{"Coding", 100}, {"coding", 50}}));
  ASSERT_EQ(s.byApp.size(), 2u);
  EXPECT_EQ(s.byApp[0], (AppTotal{"Claude Code", 150, "Second", "term", "/usr/bin/term", std::nullopt}));
  EXPECT_EQ(s.totalActiveMs, 300);
  EXPECT_EQ(s.longestFocusMs, 100);
  EXPECT_EQ(s.firstStart, 0);
  EXPECT_EQ(s.lastEnd, 300);
  // Equality sees a 1 ms change.
  auto changed = d;
  changed.durationMs += 1;
  EXPECT_EQ(DaySummary::init("d", {a, b, c, d}), s);
  EXPECT_NE(DaySummary::init("d", {a, b, c, changed}), s);
}

TEST(DayTotals, AnAppTotalTakesEachTextFromTheLatestBlockThatHasIt) {
  // Under one key: the label, category and bundle of the latest block, the
  // app path of the latest block with one.
  auto first = totalsBlock(0, 10, "term");
  first.appPath = "/usr/bin/first";
  first.appName = "First";
  auto second = totalsBlock(10, 20, "term");
  second.appPath = "/usr/bin/second";
  second.category = "Later";
  auto third = totalsBlock(20, 30, "term");
  third.appName = "Third";
  const auto s = DaySummary::init("d", {first, second, third});
  ASSERT_EQ(s.byApp.size(), 1u);
  EXPECT_EQ(s.byApp[0], (AppTotal{"Third", 30, "Development", "term", "/usr/bin/second", std::nullopt}));
  // A site's key keeps the site of its blocks.
  const auto sites = DaySummary::init("d", {totalsBlock(0, 10, "browser", "a.example"), third});
  ASSERT_EQ(sites.byApp.size(), 2u);
  EXPECT_EQ(sites.byApp[0].siteDomain, "a.example");
  EXPECT_EQ(sites.byApp[1].siteDomain, std::nullopt);
}

TEST(DayTotals, JsonUsesTheFieldNamesAndLeavesAbsentValuesOut) {
  auto block = totalsBlock(5, 15, "browser", "a.example");
  const auto s = DaySummary::init("2024-03-04", {block});
  const nlohmann::json json = s;
  EXPECT_EQ(
      json.dump(),
      R"({"blockCount":1,"byActivity":[{"key":"app","ms":10}],"byApp":[{"bundleID":"browser","category":)"
      R"("Development","key":"browser","ms":10,"siteDomain":"a.example"}],"byCategory":[{"key":"Development",)"
      R"("ms":10}],"byWorkType":[{"key":"Coding","ms":10}],"contextSwitches":0,"day":"2024-03-04",)"
      R"("firstStart":5,"lastEnd":15,"longestFocusMs":10,"totalActiveMs":10,"withinAppSwitches":0})");
  EXPECT_EQ(json.get<DaySummary>(), s);
  const nlohmann::json empty = DaySummary::init("d", {});
  EXPECT_FALSE(empty.contains("firstStart"));
  EXPECT_EQ(empty.get<DaySummary>(), DaySummary::init("d", {}));
}

TEST(DayTotals, ZeroLengthBlocksGiveZeroTotalsAndZeroShares) {
  const auto s = DaySummary::init("d", {totalsBlock(10, 10, "a"), totalsBlock(20, 5, "b")});
  EXPECT_EQ(s.totalActiveMs, 0);
  const auto mix = WorkMix::init(s.byWorkType);
  ASSERT_EQ(mix.bands.size(), 4u);
  for (const auto& band : mix.bands) {
    EXPECT_EQ(band.durationMs, 0);
    EXPECT_EQ(band.share, 0.0);
  }
}

TEST(WorkMixBands, WorkTypesFallIntoTheirBands) {
  const auto mix = WorkMix::init({{"Meeting", 10},
                                  {"Chatting", 20},
                                  {"Coding", 30},
                                  {"Writing", 5},
                                  {"Designing", 5},
                                  {"Reading", 25},
                                  {"coding", 5},
                                  {"Listening", 0}});
  EXPECT_EQ(mix.durationMs(WorkMix::Kind::meetings), 10);
  EXPECT_EQ(mix.durationMs(WorkMix::Kind::messaging), 20);
  EXPECT_EQ(mix.durationMs(WorkMix::Kind::output), 40);
  EXPECT_EQ(mix.durationMs(WorkMix::Kind::intake), 30);
  EXPECT_DOUBLE_EQ(mix.bands[2].share, 0.4);
}

}  // namespace
}  // namespace orlune
