#include "model/work/work_roster_activity.h"

#include <gtest/gtest.h>

#include "model/work/stream_card_facts.h"
#include "model/work/work_item_icon.h"
#include "model/work/work_test_blocks.h"

namespace orlune {
namespace {

using namespace work_test;

TEST(WorkRosterActivity, CollectsDistinctTextsOfEachItemInOrder) {
  const auto owned = ownership({{1, 10}, {2, 10}});
  const std::map<std::int64_t, std::string> labels = {{1, "Q3 Plan"}};
  const std::vector<Block> blocks = {
      block({.id = 1,
             .start = 0,
             .end = 10,
             .thing = 1,
             .app = "Firefox",
             .site = "docs.example",
             .url = "https://docs.example/plans/q3?tab=2#top",
             .sourceApp = "firefox-esr"}),
      block({.id = 2,
             .start = 10,
             .end = 30,
             .thing = 1,
             .app = "Firefox",
             .site = "wiki.example",
             .url = "https://wiki.example/"}),
      block({.id = 3, .start = 30, .end = 40, .thing = 1, .app = "FIREFOX", .url = "not a url"}),
      // Not in the label map: the label is "" and the text starts with the app.
      block({.id = 4, .start = 40, .end = 45, .thing = 2, .app = "Éditeur"}),
      block({.id = 5, .start = 45, .end = 50, .app = "No thing"}),
  };
  const auto activity = WorkRosterActivity::byStream(blocks, owned, labels);
  ASSERT_EQ(activity.size(), 1u);
  const auto& items = activity.at(10);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0],
            (WorkRosterActivity{
                1, "Q3 Plan", "q3 plan\nfirefox\nfirefox-esr\ndocs.example\n/plans/q3\nwiki.example\nfirefox",
                40}));
  EXPECT_EQ(items[1], (WorkRosterActivity{2, "", "editeur", 5}));
}

TEST(WorkRosterActivity, AThingOwnedByTwoStreamsKeepsEachStreamsOwnTexts) {
  const auto owned = ownership({}, {{1, 10, 0, 99}, {1, 20, 100, 199}}, {1});
  const std::vector<Block> blocks = {
      block({.id = 1, .start = 0, .end = 50, .thing = 1, .app = "Editor"}),
      block({.id = 2, .start = 100, .end = 120, .thing = 1, .app = "Terminal"}),
      block({.id = 3, .start = 90, .end = 110, .thing = 1, .app = "Unowned"}),
  };
  const auto activity = WorkRosterActivity::byStream(blocks, owned, {});
  EXPECT_EQ(activity.at(10), (std::vector<WorkRosterActivity>{{1, "", "editor", 50}}));
  EXPECT_EQ(activity.at(20), (std::vector<WorkRosterActivity>{{1, "", "terminal", 20}}));
}

TEST(WorkRosterActivity, ALabelEqualToAnotherTextIsKeptOnceAndFirst) {
  const auto owned = ownership({{1, 10}, {2, 10}});
  const std::vector<Block> blocks = {
      block({.id = 1, .start = 0, .end = 10, .thing = 1, .app = "Mail", .site = "Inbox"}),
      block({.id = 2, .start = 10, .end = 20, .thing = 2, .app = "Notes"}),
  };
  const auto activity = WorkRosterActivity::byStream(blocks, owned, {{1, "Inbox"}, {2, ""}});
  EXPECT_EQ(activity.at(10),
            (std::vector<WorkRosterActivity>{{1, "Inbox", "inbox\nmail", 10}, {2, "", "notes", 10}}));
}

// The labels of a much longer history than the blocks' (looked up item by
// item rather than by walking the whole map) give the same items.
TEST(WorkRosterActivity, ALabelMapFarLargerThanTheItemsGivesTheSameLabels) {
  const auto owned = ownership({{5, 10}, {500, 10}, {999, 20}});
  const std::vector<Block> blocks = {
      block({.id = 1, .start = 0, .end = 10, .thing = 5, .app = "Mail"}),
      block({.id = 2, .start = 10, .end = 20, .thing = 500, .app = "Notes"}),
      block({.id = 3, .start = 20, .end = 30, .thing = 999, .app = "Shell"}),
  };
  std::map<std::int64_t, std::string> many;
  for (std::int64_t thing = 0; thing < 998; ++thing) many.emplace(thing, "Item " + std::to_string(thing));
  const std::map<std::int64_t, std::string> few = {{5, "Item 5"}, {500, "Item 500"}};
  const auto activity = WorkRosterActivity::byStream(blocks, owned, many);
  EXPECT_EQ(activity, WorkRosterActivity::byStream(blocks, owned, few));
  EXPECT_EQ(activity.at(10), (std::vector<WorkRosterActivity>{{5, "Item 5", "item 5\nmail", 10},
                                                              {500, "Item 500", "item 500\nnotes", 10}}));
  EXPECT_EQ(activity.at(20), (std::vector<WorkRosterActivity>{{999, "", "shell", 10}}));
}

TEST(WorkRosterActivity, NothingOwnedGivesAnEmptyMap) {
  EXPECT_TRUE(WorkRosterActivity::byStream({}, ownership({{1, 10}}), {}).empty());
  EXPECT_TRUE(WorkRosterActivity::byStream({block({.id = 1, .start = 0, .end = 1, .thing = 7})},
                                           ownership({{1, 10}}), {})
                  .empty());
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

using namespace work_test;

// Thing ids far apart (or negative) are looked up by hash instead of a table:
// both ways give the same results.
TEST(WorkRosterActivity, ThingIdsOfAnySizeGiveTheSameResults) {
  const std::int64_t huge = 5'000'000'000;
  for (const std::int64_t offset : {std::int64_t{0}, huge, -huge}) {
    const auto owned = ownership({{offset + 1, 10}, {offset + 2, 20}});
    const std::vector<Block> blocks = {
        block({.id = 1, .start = 0, .end = 10, .thing = offset + 1, .day = "2024-03-04", .app = "A"}),
        block({.id = 2, .start = 10, .end = 30, .thing = offset + 2, .day = "2024-03-04", .app = "B"}),
        block({.id = 3, .start = 30, .end = 40, .thing = offset + 1, .day = "2024-03-04", .app = "C"}),
        block({.id = 4, .start = 30, .end = 35, .thing = offset + 2, .day = "2024-03-04", .app = "D"}),
    };
    const auto activity = WorkRosterActivity::byStream(blocks, owned, {});
    EXPECT_EQ(activity.at(10), (std::vector<WorkRosterActivity>{{offset + 1, "", "a\nc", 20}})) << offset;
    EXPECT_EQ(activity.at(20), (std::vector<WorkRosterActivity>{{offset + 2, "", "b\nd", 25}})) << offset;
    const auto facts = StreamCardFacts::byStream(blocks, owned, "2024-03-04", "2024-03-04", utc());
    EXPECT_EQ(facts.at(10).itemMs, (std::map<std::int64_t, std::int64_t>{{offset + 1, 20}})) << offset;
    // The latest sighting wins; on equal starts the block listed first.
    const auto sightings = WorkItemIconSighting::latestByThing(blocks);
    EXPECT_EQ(sightings.at(offset + 1).icon.appName, "C") << offset;
    EXPECT_EQ(sightings.at(offset + 2).icon.appName, "D") << offset;
    EXPECT_EQ(sightings.at(offset + 2).start, 30) << offset;
  }
}

}  // namespace
}  // namespace orlune
