#include <gtest/gtest.h>

#include "base/calendar.h"
#include "profile/daily_facts/you_profile_analytics.h"

namespace orlune::YouProfileAnalytics {
namespace {

constexpr std::int64_t kIvMinute = 60'000;
constexpr std::int64_t kIvHour = 3'600'000;

Activity ivActivity(std::int64_t start, std::int64_t end, std::optional<std::int64_t> stream = std::nullopt) {
  Activity a;
  a.interval = {start, end};
  a.streamID = stream;
  return a;
}

TEST(YouProfileIntervals, MergeIntersectAndSubtractTouchingAndEmptyIntervals) {
  EXPECT_EQ(mergedIntervals({{10, 20}, {0, 10}, {5, 5}, {30, 25}}), (Intervals{{0, 20}}));
  EXPECT_EQ(mergedIntervals({{0, 10}, {2, 4}, {11, 12}}), (Intervals{{0, 10}, {11, 12}}));
  EXPECT_TRUE(intersection({{0, 10}}, {{10, 20}}).empty());
  EXPECT_EQ(intersection({{0, 10}, {20, 30}}, {{5, 25}}), (Intervals{{5, 10}, {20, 25}}));
  EXPECT_EQ(subtracting({{0, 20}}, {{10, 20}}), (Intervals{{0, 10}}));
  EXPECT_EQ(subtracting({{0, 100}}, {{10, 20}, {15, 30}, {90, 120}}), (Intervals{{0, 10}, {30, 90}}));
  EXPECT_EQ(subtracting({{0, 10}, {20, 30}}, {{5, 25}}), (Intervals{{0, 5}, {25, 30}}));
  EXPECT_EQ(subtracting({{0, 10}}, {{3, 3}, {8, 2}}), (Intervals{{0, 10}}));
  EXPECT_EQ(total({{0, 10}, {5, 15}, {20, 20}, {40, 30}}), 15);
  EXPECT_EQ(total({}), 0);
}

TEST(YouProfileIntervals, HalfHourTotalsWithACalendarFollowLocalWallClock) {
  const auto berlin = Calendar::inZone("Europe/Berlin");
  ASSERT_TRUE(berlin);
  const auto at = [&](int y, int mo, int d, int h, int mi) {
    return static_cast<std::int64_t>(berlin->instantOf(y, mo, d, h, mi));
  };
  // 09:20–10:10 local: 10 minutes in slot 18, 30 in 19, 10 in 20.
  {
    const auto totals =
        halfHourTotals({{at(2025, 6, 2, 9, 20), at(2025, 6, 2, 10, 10)}}, at(2025, 6, 2, 0, 0), berlin);
    EXPECT_EQ(totals[18], 10 * kIvMinute);
    EXPECT_EQ(totals[19], 30 * kIvMinute);
    EXPECT_EQ(totals[20], 10 * kIvMinute);
  }
  // Spring forward (2025-03-30, 23 hours): 01:30 to one real hour later is
  // 03:30 local; 02:00–03:00 does not exist.
  {
    const std::int64_t start = at(2025, 3, 30, 1, 30);
    const auto totals = halfHourTotals({{start, start + kIvHour}}, at(2025, 3, 30, 0, 0), berlin);
    EXPECT_EQ(totals[3], 30 * kIvMinute);
    EXPECT_EQ(totals[4], 0);
    EXPECT_EQ(totals[5], 0);
    EXPECT_EQ(totals[6], 30 * kIvMinute);
  }
  // Fall back (2025-10-26, 25 hours): the repeated 02:00–03:00 fills slots
  // 4 and 5 twice; a whole day sums to 25 hours.
  {
    const auto day = berlin->dayInterval(static_cast<double>(at(2025, 10, 26, 12, 0)));
    const auto start = static_cast<std::int64_t>(day.start);
    const auto end = static_cast<std::int64_t>(day.end);
    ASSERT_EQ(end - start, 25 * kIvHour);
    const auto totals = halfHourTotals({{start, end}}, start, berlin);
    EXPECT_EQ(totals[4], 60 * kIvMinute);
    EXPECT_EQ(totals[5], 60 * kIvMinute);
    EXPECT_EQ(totals[6], 30 * kIvMinute);
    EXPECT_EQ(totals[47], 30 * kIvMinute);
    std::int64_t sum = 0;
    for (auto ms : totals) sum += ms;
    EXPECT_EQ(sum, 25 * kIvHour);
    // Without the calendar the same day counts half hours from its start:
    // everything from 23.5 hours on lands in slot 47.
    const auto plain = halfHourTotals({{start, end}}, start, std::nullopt);
    EXPECT_EQ(plain[4], 30 * kIvMinute);
    EXPECT_EQ(plain[47], 90 * kIvMinute);
  }
}

TEST(YouProfileIntervals, HalfHourTotalsWithoutACalendarClampToTheFirstAndLastSlot) {
  const std::int64_t w = 1'000 * kIvHour;
  const auto totals = halfHourTotals({{w - 2 * kIvHour, w + 10 * kIvMinute},
                                      {w + 47 * kIvHour / 2, w + 26 * kIvHour},
                                      {w + 45 * kIvMinute, w + 75 * kIvMinute},
                                      {w + 5, w + 5}},
                                     w, std::nullopt);
  EXPECT_EQ(totals[0], 2 * kIvHour + 10 * kIvMinute);
  EXPECT_EQ(totals[1], 15 * kIvMinute);
  EXPECT_EQ(totals[2], 15 * kIvMinute);
  EXPECT_EQ(totals[47], 150 * kIvMinute);
}

TEST(YouProfileIntervals, SegmentsClipActivitiesToEachStretchAndKeepEmptyStretches) {
  const Activities activities{ivActivity(0, 100, 1), ivActivity(150, 151, 2), ivActivity(199, 260, 3)};
  const auto segments = segmentActivities(activities, {{200, 300}, {50, 150}, {400, 500}});
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0], (Activities{ivActivity(50, 100, 1)}));
  EXPECT_EQ(segments[1], (Activities{ivActivity(200, 260, 3)}));
  EXPECT_TRUE(segments[2].empty());
}

TEST(YouProfileIntervals, FocusRunsChainGapsOfThreeMinutesAndNeedFifteen) {
  struct Case {
    const char* name;
    Activities activities;
    Intervals runs;
  };
  const std::int64_t gap = 180'000;
  const std::vector<Case> cases{
      {"gap of exactly 3 minutes joins",
       {ivActivity(0, 6 * kIvMinute), ivActivity(6 * kIvMinute + gap, 12 * kIvMinute + gap)},
       {{0, 12 * kIvMinute + gap}}},
      {"gap one millisecond longer splits into two short chains",
       {ivActivity(0, 8 * kIvMinute), ivActivity(8 * kIvMinute + gap + 1, 14 * kIvMinute + gap + 1)},
       {}},
      {"exactly 15 minutes is a run", {ivActivity(0, 900'000)}, {{0, 900'000}}},
      {"one millisecond short is none", {ivActivity(0, 899'999)}, {}},
      {"overlapping activities merge first",
       {ivActivity(0, 10 * kIvMinute), ivActivity(5 * kIvMinute, 16 * kIvMinute)},
       {{0, 16 * kIvMinute}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(focusRuns({c.activities}), c.runs) << c.name;
  }
  // Runs never join across segments (a meeting splits them).
  EXPECT_TRUE(
      focusRuns({{ivActivity(0, 10 * kIvMinute)}, {ivActivity(10 * kIvMinute, 20 * kIvMinute)}}).empty());
}

TEST(YouProfileIntervals, ModesCountOverlapsFullyAndStreamsCountOnce) {
  Activities activities{ivActivity(0, 100, 7), ivActivity(50, 150, 7), ivActivity(0, 10)};
  activities[1].mode = ActivityMode::intake;
  activities[2].mode = ActivityMode::messaging;
  EXPECT_EQ(modeSummary(activities), (ModeSummary{0, 10, 0, 200}));
  const Segments segments{{ivActivity(0, 1, 7), ivActivity(1, 2)},
                          {ivActivity(5, 6, 7), ivActivity(6, 7, 8)}};
  EXPECT_EQ(streamSummary(segments, {{0, 900'000}, {1'000'000, 3'000'000}}),
            (StreamSummary{2, 2, 2'000'000}));
  EXPECT_EQ(streamSummary({}, {}), (StreamSummary{0, 0, 0}));
}

}  // namespace
}  // namespace orlune::YouProfileAnalytics
