#include "profile/claims/you_profile_record_days.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace orlune {
namespace {

YouProfileRecordHistory recordDaysHistory(const std::vector<std::pair<std::string, std::int64_t>>& days) {
  YouProfileRecordHistory history;
  for (const auto& [key, activeMs] : days) {
    YouProfileRecordHistory::Day day;
    day.day = key;
    day.facts.activeMs = activeMs;
    day.facts.longStretchesMs = {activeMs};
    history.days.push_back(day);
  }
  return history;
}

// The active days are the history's own days, in its order, never copies:
// each entry is the address of the history's day.
TEST(YouProfileRecordDaysTest, ActiveDaysPointIntoTheHistoryInItsOrder) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::int64_t>> days;
    std::vector<std::size_t> active;  // positions in the history
  };
  const std::vector<Case> cases = {
      {"none", {}, {}},
      {"all idle", {{"2024-03-04", 0}, {"2024-03-05", -5}}, {}},
      {"all active", {{"2024-03-04", 5}, {"2024-03-05", 6}}, {0, 1}},
      {"mixed",
       {{"2024-03-03", 0}, {"2024-03-04", 5}, {"2024-03-09", 0}, {"2024-03-10", 1}, {"2024-03-11", 7}},
       {1, 3, 4}},
      {"one key twice", {{"2024-03-04", 5}, {"2024-03-04", 0}, {"2024-03-04", 2}}, {0, 2}},
  };
  for (const Case& item : cases) {
    const YouProfileRecordHistory history = recordDaysHistory(item.days);
    const YouProfileRecordDays active = YouProfileRecordDays::active(history);
    ASSERT_EQ(active.size(), item.active.size()) << item.name;
    EXPECT_EQ(active.empty(), item.active.empty()) << item.name;
    std::vector<std::string> keys;
    for (std::size_t index = 0; index < item.active.size(); ++index) {
      EXPECT_EQ(&active[index], &history.days[item.active[index]]) << item.name << " " << index;
      keys.push_back(history.days[item.active[index]].day);
    }
    EXPECT_EQ(active.keys(), keys) << item.name;
    // The list reads as the copying form gives the days.
    const std::vector<YouProfileRecordHistory::Day> copied = YouProfileRecordHistory::activeDays(history);
    EXPECT_EQ(active, YouProfileRecordDays(copied)) << item.name;
    EXPECT_TRUE(std::equal(active.begin(), active.end(), copied.begin(), copied.end())) << item.name;
  }
}

// A list of days reads as a list of record days: the same days by address,
// front to back, through indexing, iteration and the standard algorithms.
TEST(YouProfileRecordDaysTest, AListOfDaysReadsAsOne) {
  const YouProfileRecordHistory history =
      recordDaysHistory({{"2024-03-04", 5}, {"2024-03-05", 0}, {"2024-03-06", 9}});
  const YouProfileRecordDays all(history.days);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(&all.front(), &history.days.front());
  EXPECT_EQ(&all.back(), &history.days.back());
  EXPECT_EQ(all.keys(), (std::vector<std::string>{"2024-03-04", "2024-03-05", "2024-03-06"}));
  std::size_t index = 0;
  for (const YouProfileRecordHistory::Day& day : all) EXPECT_EQ(&day, &history.days[index++]);
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(all.end() - all.begin(), 3);
  EXPECT_EQ(all.begin()[2].day, "2024-03-06");
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto& day) { return day.facts.activeMs > 0; }), 2);
  const auto longest = std::max_element(all.begin(), all.end(), [](const auto& a, const auto& b) {
    return a.facts.longStretchesMs < b.facts.longStretchesMs;
  });
  EXPECT_EQ(longest->day, "2024-03-06");

  // Equal lists hold equal days in the same order, wherever they live.
  const YouProfileRecordHistory copy = history;
  EXPECT_EQ(YouProfileRecordDays(copy.days), all);
  EXPECT_NE(YouProfileRecordDays::active(history), all);
  EXPECT_TRUE(YouProfileRecordDays().empty());
}

}  // namespace
}  // namespace orlune
