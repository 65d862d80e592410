#include "profile/claims/you_profile_day_ms.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace orlune {
namespace {

using DayMsEntries = std::vector<std::pair<std::string, std::int64_t>>;

DayMsEntries entriesOf(const YouProfileDayMs& days) { return {days.begin(), days.end()}; }
DayMsEntries entriesOf(const std::map<std::string, std::int64_t>& days) { return {days.begin(), days.end()}; }

// A step applied to the list and to a map alike: a day set (or added to) or
// erased.
struct DayMsStep {
  enum class Kind { set, add, erase } kind;
  std::string day;
  std::int64_t ms = 0;
};

TEST(YouProfileDayMsTest, StepsLeaveTheDaysAMapWouldHold) {
  using K = DayMsStep::Kind;
  struct Case {
    const char* name;
    std::vector<DayMsStep> steps;
  };
  const std::vector<Case> cases = {
      {"ascending days", {{K::set, "2024-01-01", 1}, {K::set, "2024-01-02", 2}, {K::set, "2024-01-09", 3}}},
      {"out of order",
       {{K::set, "2024-01-09", 3},
        {K::set, "2024-01-01", 1},
        {K::set, "2024-01-05", 2},
        {K::set, "2023-12-31", 4}}},
      {"a day set again keeps the last",
       {{K::set, "2024-01-02", 2}, {K::set, "2024-01-03", 3}, {K::set, "2024-01-02", 7}}},
      {"sums on a day and a new one",
       {{K::add, "2024-01-02", 2}, {K::add, "2024-01-02", 5}, {K::add, "2024-01-01", 1}}},
      {"erasing a day, the last, the first and one not there",
       {{K::set, "2024-01-01", 1},
        {K::set, "2024-01-02", 2},
        {K::set, "2024-01-03", 3},
        {K::set, "2024-01-04", 4},
        {K::erase, "2024-01-02"},
        {K::erase, "2024-01-04"},
        {K::erase, "2024-01-01"},
        {K::erase, "2024-02-01"},
        {K::erase, "2023-01-01"}}},
      {"erased and set again",
       {{K::set, "2024-01-01", 1}, {K::erase, "2024-01-01"}, {K::set, "2024-01-01", 9}}},
      {"keys of other lengths order as text",
       {{K::set, "b", 1}, {K::set, "a", 2}, {K::set, "ab", 3}, {K::set, "", 4}, {K::set, "aa", 5}}},
  };
  for (const auto& item : cases) {
    YouProfileDayMs days;
    std::map<std::string, std::int64_t> map;
    for (const auto& step : item.steps) {
      switch (step.kind) {
        case K::set:
          days[step.day] = step.ms;
          map[step.day] = step.ms;
          break;
        case K::add:
          days[step.day] += step.ms;
          map[step.day] += step.ms;
          break;
        case K::erase:
          days.erase(step.day);
          map.erase(step.day);
          break;
      }
    }
    EXPECT_EQ(entriesOf(days), entriesOf(map)) << item.name;
    EXPECT_EQ(days.size(), map.size()) << item.name;
    for (const auto& [day, ms] : map) {
      ASSERT_NE(days.find(day), days.end()) << item.name << " " << day;
      EXPECT_EQ(days.at(day), ms) << item.name << " " << day;
    }
    days.shrinkToFit();
    EXPECT_EQ(entriesOf(days), entriesOf(map)) << item.name;
  }
}

TEST(YouProfileDayMsTest, MadeFromEntriesAsAMapIsAndComparesByItsDays) {
  const YouProfileDayMs days{{"2024-01-03", 3}, {"2024-01-01", 1}, {"2024-01-03", 9}, {"2024-01-02", 2}};
  const std::map<std::string, std::int64_t> map{
      {"2024-01-03", 3}, {"2024-01-01", 1}, {"2024-01-03", 9}, {"2024-01-02", 2}};
  EXPECT_EQ(entriesOf(days), entriesOf(map));
  EXPECT_EQ(days, (YouProfileDayMs{{"2024-01-01", 1}, {"2024-01-02", 2}, {"2024-01-03", 3}}));
  EXPECT_NE(days, (YouProfileDayMs{{"2024-01-01", 1}, {"2024-01-02", 2}, {"2024-01-03", 9}}));
  EXPECT_EQ(days.find("2024-01-04"), days.end());
  EXPECT_EQ(days.find("2024-01-00"), days.end());
  EXPECT_THROW(static_cast<void>(days.at("2024-01-04")), std::out_of_range);
  EXPECT_TRUE(YouProfileDayMs().empty());
}

}  // namespace
}  // namespace orlune
