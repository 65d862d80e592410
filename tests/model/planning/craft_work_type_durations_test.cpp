#include "model/planning/craft_work_type_durations.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace orlune {
namespace {

using WorkTypeEntries = std::vector<std::pair<WorkType, std::int64_t>>;

WorkTypeEntries entriesOf(const CraftWorkTypeDurations& durations) {
  return WorkTypeEntries(durations.begin(), durations.end());
}

TEST(CraftWorkTypeDurationsTest, ReadsLikeTheMapOfTheSameEntries) {
  const std::vector<std::vector<std::pair<WorkType, std::int64_t>>> cases = {
      {},
      {{WorkType::reading, 5}},
      {{WorkType::writing, 3}, {WorkType::coding, 7}},
      {{WorkType::watching, 1}, {WorkType::coding, 2}, {WorkType::reading, 3}, {WorkType::coding, 9}},
  };
  for (const auto& entries : cases) {
    std::map<WorkType, std::int64_t> map;
    CraftWorkTypeDurations durations;
    for (const auto& [type, ms] : entries) {
      EXPECT_EQ(durations.emplace(type, ms), map.emplace(type, ms).second);
    }
    EXPECT_EQ(entriesOf(durations), WorkTypeEntries(map.begin(), map.end()));
    EXPECT_EQ(durations.size(), map.size());
    EXPECT_TRUE(durations == map);
    EXPECT_EQ(CraftWorkTypeDurations(map), durations);
  }
}

TEST(CraftWorkTypeDurationsTest, CopiesAndMovesKeepEveryEntry) {
  const CraftWorkTypeDurations many = {{WorkType::reading, 1}, {WorkType::coding, 2}, {WorkType::writing, 3}};
  CraftWorkTypeDurations copy = many;
  EXPECT_EQ(copy, many);
  copy.emplace(WorkType::watching, 4);
  EXPECT_EQ(many.size(), 3u);  // the copy owns its own entries
  CraftWorkTypeDurations moved = std::move(copy);
  EXPECT_EQ(moved.size(), 4u);
  EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from value reads as empty
  EXPECT_EQ(entriesOf(copy), WorkTypeEntries{});
  CraftWorkTypeDurations one = {{WorkType::coding, 8}};
  one = many;
  EXPECT_EQ(one, many);
  one = CraftWorkTypeDurations{{WorkType::chatting, 5}};
  EXPECT_EQ(entriesOf(one), (WorkTypeEntries{{WorkType::chatting, 5}}));
}

}  // namespace
}  // namespace orlune
