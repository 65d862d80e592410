#include "model/work/work_transition_counts.h"

#include <gtest/gtest.h>

#include "base/calendar.h"
#include "model/work/work_test_blocks.h"

namespace orlune {
namespace {

using namespace work_test;

Block transitionBlock(std::int64_t id, std::int64_t start, std::int64_t end,
                      std::optional<std::int64_t> thing, std::string bundle,
                      std::optional<std::string> site = std::nullopt,
                      std::optional<std::string> day = std::string("2024-03-04")) {
  return block({.id = id,
                .start = start,
                .end = end,
                .thing = thing,
                .day = std::move(day),
                .bundle = std::move(bundle),
                .site = std::move(site)});
}

TEST(WorkTransitionCounts, FewerThanTwoBlocksCountNothing) {
  EXPECT_EQ(
      WorkTransitionCounts::count(std::vector<Block>{}, ownership({}), "2024-03-04", "2024-03-04", utc()),
      WorkTransitionCounts());
  EXPECT_EQ(WorkTransitionCounts::count({transitionBlock(1, kMarch4, kMarch4 + 1, 1, "a")}, ownership({}),
                                        "2024-03-04", "2024-03-04", utc()),
            WorkTransitionCounts());
}

TEST(WorkTransitionCounts, GapsDecideHandoffsBreaksAndOverlaps) {
  const struct {
    std::int64_t gap;
    int handoffs;
    int broken;
    int overlapping;
  } cases[] = {{0, 1, 0, 0}, {2000, 1, 0, 0}, {2001, 0, 1, 0}, {-1, 0, 0, 1}};
  for (const auto& c : cases) {
    const auto counts =
        WorkTransitionCounts::count({transitionBlock(1, kMarch4, kMarch4 + 1000, 1, "a"),
                                     transitionBlock(2, kMarch4 + 1000 + c.gap, kMarch4 + 9000, 1, "a")},
                                    ownership({}), "2024-03-04", "2024-03-04", utc());
    EXPECT_EQ(counts.pairs, 1) << c.gap;
    EXPECT_EQ(counts.handoffs, c.handoffs) << c.gap;
    EXPECT_EQ(counts.brokenByGap, c.broken) << c.gap;
    EXPECT_EQ(counts.overlapping, c.overlapping) << c.gap;
    EXPECT_EQ(counts.appSiteTransitionsByDay.size(), static_cast<std::size_t>(c.handoffs)) << c.gap;
  }
}

TEST(WorkTransitionCounts, AppSiteKeysAndStreamSides) {
  Block codex = transitionBlock(5, kMarch4 + 400, kMarch4 + 500, 3, "org.gnome.Terminal");
  codex.terminalAgent = TerminalAgent::codex;
  const auto owned = ownership({{1, 10}, {2, 20}, {3, 20}});
  const std::vector<Block> blocks = {
      // Given out of order: paired by start, then id.
      transitionBlock(2, kMarch4 + 100, kMarch4 + 200, 2, "org.firefox", "github.com"),
      transitionBlock(1, kMarch4, kMarch4 + 100, 1, "org.chromium", " github.com "),  // same site
      transitionBlock(3, kMarch4 + 200, kMarch4 + 300, 1, "org.firefox", "  "),       // blank site: app key
      transitionBlock(4, kMarch4 + 300, kMarch4 + 400, std::nullopt, "org.firefox"),  // no thing
      codex,
      transitionBlock(6, kMarch4 + 500, kMarch4 + 600, 3, "org.gnome.Terminal"),
  };
  const auto counts = WorkTransitionCounts::count(blocks, owned, "2024-03-04", "2024-03-04", utc());
  EXPECT_EQ(counts.pairs, 5);
  EXPECT_EQ(counts.handoffs, 5);
  // 1→2 same site, stream switch; 2→3 site→app, stream switch; 3→4 same app,
  // unresolved; 4→5 app→agent, unresolved (no thing); 5→6 agent→app, same stream.
  EXPECT_EQ(counts.sameAppSite, 2);
  EXPECT_EQ(counts.appSiteTransitions, 3);
  EXPECT_EQ(counts.streamSwitches, 2);
  EXPECT_EQ(counts.sameStream, 1);
  EXPECT_EQ(counts.unresolved, 2);
  EXPECT_EQ(counts.appSiteTransitionsSwitchingStream, 1);
  EXPECT_EQ(counts.appSiteTransitionsWithinStream, 1);
  EXPECT_EQ(counts.appSiteTransitionsUnresolved, 1);
  EXPECT_EQ(counts.appSiteTransitionsByDay, (std::map<std::string, int>{{"2024-03-04", 3}}));
  EXPECT_EQ(WorkTransitionCounts::appSiteKey(blocks[1]), "site:github.com");
  EXPECT_EQ(WorkTransitionCounts::appSiteKey(blocks[2]), "app:org.firefox");
  EXPECT_EQ(WorkTransitionCounts::appSiteKey(codex), "agent:codex");
  EXPECT_EQ(WorkTransitionCounts::appSiteKey(transitionBlock(9, 0, 1, 1, "")), "app:");
  EXPECT_EQ(WorkTransitionCounts::appSiteKey(transitionBlock(9, 0, 1, 1, " b ")), "app: b ");
}

TEST(WorkTransitionCounts, PairsBelongToTheLaterBlocksDay) {
  const std::vector<Block> blocks = {
      transitionBlock(1, kMarch4 - 1000, kMarch4, 1, "a", std::nullopt, "2024-03-03"),
      transitionBlock(2, kMarch4, kMarch4 + 1000, 1, "a", std::nullopt, "2024-03-04"),
      // No stored day: the calendar's day of its start (2024-03-05 in UTC).
      transitionBlock(3, kMarch4 + 24 * kHour, kMarch4 + 24 * kHour + 10, 1, "b", std::nullopt, std::nullopt),
      transitionBlock(4, kMarch4 + 24 * kHour + 10, kMarch4 + 24 * kHour + 20, 1, "a", std::nullopt,
                      "2024-03-04"),
      transitionBlock(5, kMarch4 + 24 * kHour + 20, kMarch4 + 24 * kHour + 30, 1, "b", std::nullopt,
                      "2024-03-06"),
  };
  const auto counts = WorkTransitionCounts::count(blocks, ownership({}), "2024-03-04", "2024-03-05", utc());
  EXPECT_EQ(counts.pairs, 3);  // the pair into 2024-03-06 is not counted at all
  EXPECT_EQ(counts.handoffs, 2);
  EXPECT_EQ(counts.brokenByGap, 1);
  // 1→2 under 2024-03-04 with no change (0); 3→4 a stored day wins (change).
  EXPECT_EQ(counts.appSiteTransitionsByDay, (std::map<std::string, int>{{"2024-03-04", 1}}));
  EXPECT_EQ(counts.unresolved, 2);
}

}  // namespace
}  // namespace orlune
