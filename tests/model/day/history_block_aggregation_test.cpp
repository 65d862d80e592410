#include "model/day/history_block_aggregation.h"

#include <gtest/gtest.h>

#include "database/records/block.h"

namespace orlune {
namespace {

Block aggregationBlock(std::int64_t start, std::int64_t ms, std::string app, std::string bundle,
                       std::optional<std::string> site = std::nullopt,
                       std::optional<std::string> workType = std::string("Coding")) {
  Block b;
  b.id = start;
  b.start = start;
  b.end = start + ms;
  b.durationMs = ms;
  b.appName = std::move(app);
  b.bundleID = std::move(bundle);
  b.siteDomain = std::move(site);
  b.workType = std::move(workType);
  b.activityType = "app";
  return b;
}

TEST(HistoryBlockAggregation, EmptyHasNoBoundsAndNoLists) {
  const HistoryBlockAggregation aggregation({}, false);
  EXPECT_EQ(aggregation.totalMs(), 0);
  EXPECT_FALSE(aggregation.firstStart());
  EXPECT_FALSE(aggregation.lastEnd());
  EXPECT_TRUE(aggregation.contributions().browsers.empty());
  EXPECT_TRUE(aggregation.contributions().apps.empty());
  EXPECT_TRUE(aggregation.activityShares().empty());
  EXPECT_FALSE(aggregation.entities());
}

TEST(HistoryBlockAggregation, ContributorsFollowSiteAgentAndApplicationRules) {
  Block agent = aggregationBlock(40, 10, "Terminal", "org.gnome.Terminal");
  agent.terminalAgent = TerminalAgent::codex;
  const HistoryBlockAggregation aggregation(
      {aggregationBlock(0, 10, "Firefox", "org.mozilla.firefox", std::string(" github.com\n")),
       aggregationBlock(10, 10, "Firefox", "org.mozilla.firefox", std::string("  ")),
       aggregationBlock(20, 10, "  Notes App ", " "),
       aggregationBlock(30, 10, "Editor", " org.example.editor "), agent},
      false);
  const auto contributions = aggregation.contributions();
  ASSERT_EQ(contributions.browsers.size(), 1u);
  EXPECT_EQ(contributions.browsers[0],
            (HistoryContribution{HistoryContribution::Kind::browser, "github.com", "github.com", 10, 0}));
  std::vector<std::string> keys;
  std::vector<std::string> names;
  for (const auto& app : contributions.apps) {
    keys.push_back(app.key);
    names.push_back(app.name);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"org.mozilla.firefox", "notes app", "org.example.editor",
                                            "agent:codex"}));
  EXPECT_EQ(names, (std::vector<std::string>{"Firefox", "Notes App", "Editor", "Codex"}));
}

TEST(HistoryBlockAggregation, RepeatedSourcesKeepTheirOwnContributors) {
  // The same bundle with and without a coding agent, and a site met with and
  // without surrounding blanks, in alternation.
  std::vector<Block> blocks;
  for (int i = 0; i < 6; ++i) {
    Block terminal =
        aggregationBlock(100 - i * 10, 5, i == 0 ? "Later Name" : "Terminal", "org.gnome.Terminal");
    if (i % 2 == 1) terminal.terminalAgent = TerminalAgent::claudeCode;
    blocks.push_back(terminal);
    blocks.push_back(aggregationBlock(200 + i, 1, "Firefox", "org.mozilla.firefox",
                                      i % 2 ? std::string("docs.example") : std::string(" docs.example ")));
  }
  const auto contributions = HistoryBlockAggregation(blocks, false).contributions();
  ASSERT_EQ(contributions.browsers.size(), 1u);
  EXPECT_EQ(contributions.browsers[0].durationMs, 6);
  EXPECT_EQ(contributions.browsers[0].earliestStart, 200);
  ASSERT_EQ(contributions.apps.size(), 2u);
  EXPECT_EQ(contributions.apps[1],
            (HistoryContribution{HistoryContribution::Kind::app, "org.gnome.Terminal", "Terminal", 15, 60}));
  EXPECT_EQ(contributions.apps[0], (HistoryContribution{HistoryContribution::Kind::app, "agent:claude_code",
                                                        "Claude Code", 15, 50}));
}

TEST(HistoryContribution, ForBlockNamesTheSameContributorsTheAggregationCounts) {
  Block agent = aggregationBlock(0, 5, "Terminal", "org.gnome.Terminal", std::string(" "));
  agent.terminalAgent = TerminalAgent::claudeCode;
  const struct {
    Block block;
    HistoryContribution::Contributor expected;
  } cases[] = {
      {aggregationBlock(0, 5, "Firefox", "org.mozilla.firefox", std::string("\tdocs.example ")),
       {HistoryContribution::Kind::browser, "docs.example", "docs.example"}},
      {agent, {HistoryContribution::Kind::app, "agent:claude_code", "Claude Code"}},
      {aggregationBlock(0, 5, " Notes App ", "\n"),
       {HistoryContribution::Kind::app, "notes app", "Notes App"}},
      {aggregationBlock(0, 5, "Editor", " org.example.editor"),
       {HistoryContribution::Kind::app, "org.example.editor", "Editor"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HistoryContribution::forBlock(c.block), c.expected) << c.expected.key;
    const auto contributions = HistoryBlockAggregation({c.block}, false).contributions();
    const auto& list =
        c.expected.kind == HistoryContribution::Kind::browser ? contributions.browsers : contributions.apps;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].key, c.expected.key);
    EXPECT_EQ(list[0].name, c.expected.name);
  }
}

TEST(HistoryBlockAggregation, ContributionOrderBreaksEveryTie) {
  // Equal time: earlier first start first; equal starts: name; equal names: id.
  const HistoryBlockAggregation aggregation(
      {aggregationBlock(5, 10, "Zed", "b.zed"), aggregationBlock(0, 10, "Same", "b.two"),
       aggregationBlock(0, 10, "Same", "b.one"), aggregationBlock(0, 10, "Alpha", "b.alpha"),
       aggregationBlock(9, 30, "Long", "b.long")},
      false);
  std::vector<std::string> keys;
  for (const auto& app : aggregation.contributions().apps) keys.push_back(app.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"b.long", "b.alpha", "b.one", "b.two", "b.zed"}));
}

TEST(HistoryBlockAggregation, ContributionIsNamedAfterItsEarliestBlock) {
  const HistoryBlockAggregation later(
      {aggregationBlock(10, 5, "Newer Name", "b.app"), aggregationBlock(0, 5, "Older Name", "b.app"),
       aggregationBlock(20, 5, "Latest", "b.app")},
      false);
  EXPECT_EQ(later.contributions().apps.at(0).name, "Older Name");
  EXPECT_EQ(later.contributions().apps.at(0).durationMs, 15);
  const HistoryBlockAggregation tie(
      {aggregationBlock(0, 5, "Beta", "b.app"), aggregationBlock(0, 5, "Alpha", "b.app")}, false);
  EXPECT_EQ(tie.contributions().apps.at(0).name, "Alpha");
}

TEST(HistoryBlockAggregation, ActivitySharesRoundAndOrder) {
  const struct {
    std::vector<Block> blocks;
    std::vector<HistoryActivityShare> expected;
  } cases[] = {
      // 1 ms each of three activities: 33 % each, by earliest start.
      {{aggregationBlock(2, 1, "a", "a", std::nullopt, std::string("Writing")),
        aggregationBlock(1, 1, "a", "a", std::nullopt, std::string("Reading")),
        aggregationBlock(3, 1, "a", "a", std::nullopt, std::string("Coding"))},
       {{"Reading", 1, 33}, {"Writing", 1, 33}, {"Coding", 1, 33}}},
      // A total of 0: every percentage 0, ordered by start then label.
      {{aggregationBlock(5, 0, "a", "a", std::nullopt, std::string("Writing")),
        aggregationBlock(5, 0, "a", "a", std::nullopt, std::string("Coding"))},
       {{"Coding", 0, 0}, {"Writing", 0, 0}}},
      // Halves round away from zero: 1 of 8 is 12.5 %.
      {{aggregationBlock(0, 1, "a", "a", std::nullopt, std::string("Chat")),
        aggregationBlock(1, 7, "a", "a", std::nullopt, std::string("code"))},
       {{"Coding", 7, 88}, {"Chatting", 1, 13}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HistoryBlockAggregation(c.blocks, false).activityShares(), c.expected);
}

TEST(HistoryBlockAggregation, PresentEmptyWorkTypeWinsOverActivityType) {
  Block empty = aggregationBlock(0, 10, "a", "a", std::nullopt, std::string(""));
  empty.activityType = "reading";
  Block absent = aggregationBlock(10, 10, "a", "a", std::nullopt, std::nullopt);
  absent.activityType = "reading";
  const auto shares = HistoryBlockAggregation({empty, absent}, false).activityShares();
  EXPECT_EQ(shares, (std::vector<HistoryActivityShare>{{"Other", 10, 50}, {"Reading", 10, 50}}));
}

TEST(HistoryBlockAggregation, EntitiesAreKeptOnlyWhenAskedAndTrimmed) {
  Block titled = aggregationBlock(0, 10, "a", "a");
  titled.entity = "  Plan \n";
  Block blank = aggregationBlock(10, 10, "a", "a");
  blank.entity = " \t";
  const HistoryBlockAggregation with({titled, blank, titled}, true);
  ASSERT_TRUE(with.entities());
  EXPECT_EQ(with.entities()->size(), 1u);
  EXPECT_EQ(with.entities()->at("Plan"), 20);
  EXPECT_FALSE(HistoryBlockAggregation({titled, blank}, false).entities());
  EXPECT_EQ(with.firstStart(), 0);
  EXPECT_EQ(with.lastEnd(), 20);
}

}  // namespace
}  // namespace orlune
