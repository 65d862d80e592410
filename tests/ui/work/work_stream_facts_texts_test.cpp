#include "ui/work/work_stream_facts_texts.h"

#include <gtest/gtest.h>

#include "ui/work/work_roster_fixtures.h"

namespace orlune {
namespace {

using namespace work_testing;

StreamCardFacts factsWith(int items, int apps, int sites) {
  StreamCardFacts facts;
  for (int i = 0; i < items; ++i) facts.itemMs[i] = 1000;
  facts.appCount = apps;
  facts.siteCount = sites;
  return facts;
}

TEST(WorkStreamFactsTextsTest, ActivityFactCountsItemsAppsAndWebsites) {
  struct Case {
    int items, apps, sites;
    std::string text;
  };
  const std::vector<Case> cases = {
      {12, 3, 1, "12 observed items, across 3 apps and 1 website"},
      {1, 0, 2, "1 observed item, across 2 websites"},
      {4, 1, 0, "4 observed items, across 1 app"},
      {0, 0, 0, "0 observed items"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(workStreamActivityFactText(factsWith(c.items, c.apps, c.sites)), c.text);
  StreamCardFacts facts = factsWith(4, 1, 0);
  facts.totalMs = 0;
  EXPECT_EQ(workStreamTrackedLabel(), "TRACKED");
  EXPECT_EQ(workStreamActivityLabel(), "ACTIVITY");
  EXPECT_EQ(workStreamFactsAccessibilityLabel(facts), "Tracked 0s. Activity: 4 observed items, across 1 app");
}

TEST(WorkStreamFactsTextsTest, OnlyDormantCountsAsStopped) {
  EXPECT_TRUE(workStreamIsStopped(stream(1, "a", "dormant")));
  EXPECT_FALSE(workStreamIsStopped(stream(1, "a", "Dormant")));
  EXPECT_FALSE(workStreamIsStopped(stream(1, "a", " dormant")));
  EXPECT_FALSE(workStreamIsStopped(stream(1, "a", "active")));
}

TEST(WorkStreamFactsTextsTest, LegendShowsThreeEntriesAndTheHoveredOneBeyondThem) {
  StreamCardFacts facts;
  facts.activities = {{"Writing", 5, 40}, {"Coding", 4, 30}, {"Zero", 0, 0},
                      {"Reading", 2, 20}, {"Email", 1, 8},   {"Chat", 1, 2}};
  const auto texts = [](const std::vector<WorkStreamLegendEntry>& legend) {
    std::vector<std::string> out;
    for (const auto& e : legend) out.push_back(e.text + (e.emphasised ? "*" : ""));
    return out;
  };
  EXPECT_EQ(texts(workStreamLegend(facts, std::nullopt)),
            (std::vector<std::string>{"Writing 40%", "Coding 30%", "Reading 20%"}));
  EXPECT_EQ(texts(workStreamLegend(facts, "Coding")),
            (std::vector<std::string>{"Writing 40%", "Coding 30%*", "Reading 20%"}));
  EXPECT_EQ(texts(workStreamLegend(facts, "Email")),
            (std::vector<std::string>{"Writing 40%", "Coding 30%", "Reading 20%", "Email 8%*"}));
  EXPECT_EQ(workStreamLegendAccessibilityLabel(facts),
            "Writing 40%, Coding 30%, Zero 0%, Reading 20%, Email 8%, Chat 2%");

  StreamCardFacts zeros;
  zeros.activities = {{"A", 0, 0}, {"B", 0, 0}};
  EXPECT_TRUE(workStreamLegend(zeros, std::nullopt).empty());
  EXPECT_EQ(workStreamLegendAccessibilityLabel(zeros), "A 0%, B 0%");
}

TEST(WorkStreamFactsTextsTest, LeavingASegmentClearsOnlyItsOwnHover) {
  auto hovered = workStreamHoverAfterEnter("A");
  hovered = workStreamHoverAfterEnter("B");           // entered the next one first
  hovered = workStreamHoverAfterLeave(hovered, "A");  // then left the first
  EXPECT_EQ(hovered, "B");
  EXPECT_EQ(workStreamHoverAfterLeave(hovered, "B"), std::nullopt);
}

TEST(WorkStreamFactsTextsTest, MergeLineNamesStreamsByTheirNames) {
  std::map<std::string, StreamSummary> every;
  every["k-b"] = stream(2, "Budget");
  every["k-a"] = stream(1, "Atlas");
  EXPECT_EQ(workStreamMergedNames({"k-b", "k-a", "k-gone"}, every),
            (std::vector<std::string>{"Budget", "Atlas", "k-gone"}));

  struct Case {
    std::vector<std::string> names;
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{"a"}, "Merged with a"},
      {{"b", "a"}, "Merged with a and b"},
      {{"c", "a", "b"}, "Merged with a, b and c"},
      {{"b", "B", "a", "a"}, "Merged with B, a, a and b"},
  };
  for (const Case& c : cases) EXPECT_EQ(workStreamMergeLineText(c.names), c.text);
}

}  // namespace
}  // namespace orlune
