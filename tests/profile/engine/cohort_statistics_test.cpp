#include "profile/engine/cohort_statistics.h"

#include <gtest/gtest.h>

#include "settings/working_schedule.h"

namespace orlune {
namespace {

using namespace you_profile_cohorts;

struct MedianCase {
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  std::int64_t expected;
};

TEST(CohortStatisticsTest, WeightedMedianTable) {
  const std::vector<MedianCase> cases = {
      {{{10, 1}, {20, 1}}, 15},
      {{{10, 1}, {20, 1}, {30, 1}}, 20},
      {{{10, 3}, {20, 1}}, 10},
      {{{42, 5}}, 42},
      {{{10, 0}, {20, 0}}, 0},
      {{}, 0},
      {{{100, 1}, {201, 1}}, 150},
      {{{201, 1}, {100, 1}}, 150},         // sorted by value first
      {{{-3, 1}, {0, 1}}, -1},             // truncated toward zero
      {{{10, 1}, {999, 0}, {20, 3}}, 20},  // the zero weight takes no part
      {{{30, 1}, {10, 1}, {20, 1}, {40, 1}}, 25},
      {{{36'000'000, 5}, {43'200'000, 5}, {108'000'000, 5}}, 43'200'000},
      {{{INT64_MAX, 1}, {INT64_MAX - 2, 1}}, INT64_MAX - 1},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(weightedMedian(item.pairs), item.expected) << "pairs " << item.pairs.size();
  }
}

TEST(CohortStatisticsTest, WeightedMeanDropsLightPairs) {
  EXPECT_DOUBLE_EQ(weightedMean({}), 0);
  EXPECT_DOUBLE_EQ(weightedMean({{5, 0}, {7, -1}}), 0);
  EXPECT_DOUBLE_EQ(weightedMean({{2, 1}, {4, 3}, {100, 0}}), 3.5);
}

TEST(CohortStatisticsTest, SumIfAllPresent) {
  EXPECT_FALSE(sumIfAllPresent({}));
  EXPECT_FALSE(sumIfAllPresent({1, std::nullopt, 3}));
  EXPECT_EQ(sumIfAllPresent({1, 2, 3}), 6);
  EXPECT_EQ(sumIfAllPresent({0}), 0);
}

TEST(CohortStatisticsTest, PerStandardDayRoundsHalvesAwayFromZero) {
  EXPECT_EQ(perStandardDay(100, 0, 28'800'000), 0);
  EXPECT_EQ(perStandardDay(100, -5, 28'800'000), 0);
  EXPECT_EQ(perStandardDay(28'800'000, 28'800'000, 28'800'000), 28'800'000);
  EXPECT_EQ(perStandardDay(3, 2, 1), 2);    // 1.5 → 2
  EXPECT_EQ(perStandardDay(-3, 2, 1), -2);  // −1.5 → −2
  EXPECT_EQ(perStandardDay(1, 3, 1), 0);
  // Two days of 8 h holding 10 h in total: 5 h per standard day.
  EXPECT_EQ(perStandardDay(36'000'000, 57'600'000, 28'800'000), 18'000'000);
}

TEST(CohortStatisticsTest, StandardDayIsTheMeanScheduledDay) {
  WorkingSchedule none;
  EXPECT_EQ(standardDayMs(none), 28'800'000);
  EXPECT_EQ(standardDayMs(WorkingSchedule::defaultSchedule()), 28'800'000);

  WorkingSchedule shortFriday;
  for (const ISOWeekday day :
       {ISOWeekday::monday, ISOWeekday::tuesday, ISOWeekday::wednesday, ISOWeekday::thursday})
    shortFriday.ranges[day] = {540, 1020};
  shortFriday.ranges[ISOWeekday::friday] = {540, 780};
  EXPECT_EQ(standardDayMs(shortFriday), 25'920'000);

  WorkingSchedule oneMinute;
  oneMinute.ranges[ISOWeekday::sunday] = {0, 1};
  EXPECT_EQ(standardDayMs(oneMinute), 60'000);
}

}  // namespace
}  // namespace orlune
