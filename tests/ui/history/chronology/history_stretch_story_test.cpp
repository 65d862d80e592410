#include "ui/history/chronology/history_stretch_story.h"

#include <gtest/gtest.h>

#include "ui/history/chronology/chronology_test_data.h"
#include "ui/history/chronology/history_episode_phrasing.h"

namespace orlune {
namespace {

using namespace chronology_test;

HistoryStretchStoryInput input(std::int64_t total, std::map<std::string, std::int64_t> activities,
                               std::map<std::string, std::int64_t> entities = {}) {
  return {total, std::move(activities), std::move(entities)};
}

TEST(HistoryStretchStoryTest, SharesSentenceAndRemainderFollowTheActivities) {
  struct Case {
    const char* name;
    HistoryStretchStoryInput input;
    std::vector<HistoryActivityShare> shares;
    std::optional<HistoryActivityRemainder> remainder;
  };
  const std::vector<Case> cases = {
      {"two activities",
       input(900'000, {{"Coding", 600'000}, {"Reading", 300'000}}),
       {{"Coding", 600'000, 67}, {"Reading", 300'000, 33}},
       std::nullopt},
      {"five activities: three named and two in the remainder",
       input(1'000, {{"A", 400}, {"B", 300}, {"C", 200}, {"D", 60}, {"E", 40}}),
       {{"A", 400, 40}, {"B", 300, 30}, {"C", 200, 20}},
       HistoryActivityRemainder{2, 100, 10}},
      {"equal times by name",
       input(200, {{"Coding", 100}, {"Chatting", 100}}),
       {{"Chatting", 100, 50}, {"Coding", 100, 50}},
       std::nullopt},
      {"a remainder under half a percent is none",
       input(1'000, {{"A", 500}, {"B", 300}, {"C", 196}, {"D", 4}}),
       {{"A", 500, 50}, {"B", 300, 30}, {"C", 196, 20}},
       std::nullopt},
      {"half a percent rounds up to one",
       input(1'000, {{"A", 500}, {"B", 300}, {"C", 195}, {"D", 5}}),
       {{"A", 500, 50}, {"B", 300, 30}, {"C", 195, 20}},
       HistoryActivityRemainder{1, 5, 1}},
      {"no total: no percentages and no remainder",
       input(0, {{"A", 5}, {"B", 4}, {"C", 3}, {"D", 2}}),
       {{"A", 5, 0}, {"B", 4, 0}, {"C", 3, 0}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    const HistoryStretchStoryValue story = historyStretchStory(c.input, 7);
    EXPECT_EQ(story.activities, c.shares) << c.name;
    EXPECT_EQ(story.remainder, c.remainder) << c.name;
    EXPECT_FALSE(story.subtitle.empty()) << c.name;
  }
}

TEST(HistoryStretchStoryTest, TheSentenceNamesTheLargestActivityAndTheTwoLargestItems) {
  const auto story = historyStretchStory(input(900'000, {{"Coding", 600'000}, {"Reading", 300'000}},
                                               {{"Plan", 100}, {"Spec", 300}, {"Notes", 200}}),
                                         11);
  EXPECT_EQ(story.subtitle, HistoryEpisodePhrasing::sentence({"Spec", "Notes"}, "Coding", true, 11));

  // Dominant from exactly half the total; one millisecond less is not.
  struct Case {
    std::int64_t largest;
    bool dominant;
  };
  for (const Case& c : {Case{500, true}, Case{499, false}}) {
    const auto s = historyStretchStory(
        input(1'000, {{"Coding", c.largest}, {"Reading", 300}, {"Chatting", 700 - c.largest}}), 2);
    EXPECT_EQ(s.subtitle, HistoryEpisodePhrasing::sentence({}, "Coding", c.dominant, 2)) << c.largest;
  }
  // Items alone tell no story.
  EXPECT_EQ(historyStretchStory(input(1'000, {}, {{"Plan", 1'000}}), 3), HistoryStretchStoryValue{});
}

TEST(HistoryStretchStoryTest, BlocksCountForTheirWorkTypeOrActivityAndTheirTrimmedItem) {
  Block typed = block(1, 0, 10, "Editor", "Coding");
  typed.entity = "  Launch plan\n";
  Block untyped = block(2, 10, 15, "Browser", "");
  untyped.workType.reset();
  untyped.activityType = "Reading";
  untyped.entity = "   ";
  const auto fromBlocks = historyStretchStoryFromBlocks({typed, untyped}, 5);
  const auto expected =
      historyStretchStory(input(15 * kMinute, {{"Coding", 10 * kMinute}, {"Reading", 5 * kMinute}},
                                {{"Launch plan", 10 * kMinute}}),
                          5);
  EXPECT_EQ(fromBlocks, expected);
}

}  // namespace
}  // namespace orlune
