#include "ui/worksummary/work_summary_comparison.h"

#include <gtest/gtest.h>

#include "ui/worksummary/work_summary_presentation.h"

namespace orlune {
namespace {

using namespace WorkSummaryPresentation;
using Omission = WorkPeriodComparison::Omission;

WorkPeriodComparison comparison(std::optional<StreamRosterPeriod> period, std::optional<Omission> omission,
                                std::optional<int> expected, int measured, int windowDays) {
  WorkPeriodComparison c;
  c.period = period;
  WorkPeriodComparison::Window window;
  window.omission = omission;
  window.measuredDayCount = measured;
  c.windows = {WorkPeriodComparison::Window{}, window};
  c.expectedMeasured = expected;
  c.windowDays = windowDays;
  return c;
}

TEST(WorkSummaryComparisonTest, CaptionSaysWhatIsComparedOrWhyNot) {
  using P = StreamRosterPeriod;
  WorkPeriodComparison noWindows;
  noWindows.period = P::month;
  struct Case {
    const char* name;
    WorkPeriodComparison comparison;
    std::string caption;
  };
  const std::vector<Case> cases = {
      {"all time", comparison(P::all, std::nullopt, 7, 7, 7), "No earlier period to compare"},
      {"no period", comparison(std::nullopt, std::nullopt, 7, 7, 7), "No earlier period to compare"},
      {"no window", noWindows, "No earlier period to compare"},
      {"retention", comparison(P::month, Omission::retention, 30, 30, 30),
       "Not compared: the previous 30 days lost detail to retention"},
      {"no evidence", comparison(P::threeMonths, Omission::noEvidence, 90, 0, 90),
       "Not compared: nothing recorded in the previous 90 days"},
      {"two weeks 12 vs 7", comparison(P::twoWeeks, std::nullopt, 12, 7, 14),
       "Not compared: 12 against 7 measured days"},
      {"two weeks 12 vs 8", comparison(P::twoWeeks, std::nullopt, 12, 8, 14), "vs previous 2 weeks"},
      {"this week 7 vs 5", comparison(P::thisWeek, std::nullopt, 7, 5, 7), "vs last week"},
      {"this week 7 vs 4", comparison(P::thisWeek, std::nullopt, 7, 4, 7),
       "Not compared: 7 against 4 measured days"},
      {"month off by 9", comparison(P::month, std::nullopt, 30, 21, 30), "vs previous 30 days"},
      {"month off by 10", comparison(P::month, std::nullopt, 30, 20, 30),
       "Not compared: 30 against 20 measured days"},
      {"no expected count", comparison(P::month, std::nullopt, std::nullopt, 2, 30), "vs previous 30 days"},
  };
  for (const Case& c : cases) EXPECT_EQ(mixComparisonCaption(c.comparison), c.caption) << c.name;

  EXPECT_EQ(workNotComparedReason(comparison(P::twoWeeks, std::nullopt, 12, 7, 14)),
            (WorkNotComparedReason{WorkNotComparedReason::Kind::measuredDays, 12, 7}));
  EXPECT_EQ(workNotComparedReason(comparison(P::twoWeeks, std::nullopt, 12, 8, 14)), std::nullopt);
}

TEST(WorkSummaryComparisonTest, ChangeTextsUseTheMinusSignAndMiddleDot) {
  struct Case {
    std::int64_t deltaMs;
    std::optional<int> points;
    std::string text;
  };
  const std::vector<Case> cases = {
      {59'999, std::nullopt, "Same time"},
      {-59'999, 2, "Same time \u00B7 +2 pts"},
      {60'000, std::nullopt, "+1m"},
      {-60'000, std::nullopt, "\u22121m"},
      {3'900'000, 0, "+1h 5m \u00B7 same share"},
      {2'700'000, -4, "+45m \u00B7 \u22124 pts"},
      {-720'000, -12, "\u221212m \u00B7 \u221212 pts"},
      {INT64_MIN, std::nullopt, "\u2212" + WorkSummaryPresentation::durationText(INT64_MAX)},
  };
  for (const Case& c : cases) EXPECT_EQ(mixChangeText(c.deltaMs, c.points), c.text) << c.deltaMs;

  using M = WorkPeriodComparison::Movement;
  EXPECT_EQ(mixChangeAccessibilityText(M{0, std::nullopt}, StreamRosterPeriod::thisWeek),
            "same time from the last week");
  EXPECT_EQ(mixChangeAccessibilityText(M{3'900'000, 3}, StreamRosterPeriod::thisWeek),
            "up 1h 5m, share up 3 points from the last week");
  EXPECT_EQ(mixChangeAccessibilityText(M{-120'000, -2}, StreamRosterPeriod::month),
            "down 2m, share down 2 points from the previous 30 days");
  EXPECT_EQ(mixChangeAccessibilityText(M{-120'000, 0}, StreamRosterPeriod::month),
            "down 2m, same share from the previous 30 days");
  EXPECT_EQ(mixChangeAccessibilityText(std::nullopt, StreamRosterPeriod::month),
            "not compared with the period before");
  EXPECT_EQ(mixChangeAccessibilityText(M{60'000, 1}, StreamRosterPeriod::all), std::nullopt);
  EXPECT_EQ(mixChangeAccessibilityText(M{60'000, 1}, std::nullopt), std::nullopt);
}

TEST(WorkSummaryComparisonTest, SparklineKeepsGapsInPlaceAndNeverBridgesThem) {
  EXPECT_EQ(sparklinePoints({std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.2}), std::nullopt);
  EXPECT_EQ(sparklinePoints({}), std::nullopt);

  const auto points = sparklinePoints({0.1, std::nullopt, 0.3, 0.2, 0.4});
  ASSERT_TRUE(points);
  ASSERT_EQ(points->size(), 5u);
  EXPECT_EQ((*points)[1], (SparklinePoint{0, 0, true}));
  EXPECT_DOUBLE_EQ((*points)[0].x, 0);
  EXPECT_DOUBLE_EQ((*points)[0].y, 0.25);
  EXPECT_DOUBLE_EQ((*points)[2].x, 0.5);
  EXPECT_DOUBLE_EQ((*points)[4].y, 1);

  // 56 × 14: the first point alone, then a line through the last three and
  // the dot on the last at the top inset.
  const SparklineGeometry geometry = sparklineGeometry({0.1, std::nullopt, 0.3, 0.2, 0.4}, 56, 14);
  ASSERT_EQ(geometry.runs.size(), 2u);
  EXPECT_EQ(geometry.runs[0].size(), 1u);
  EXPECT_EQ(geometry.runs[1].size(), 3u);
  ASSERT_TRUE(geometry.dot);
  EXPECT_DOUBLE_EQ(geometry.dot->x, 54.5);
  EXPECT_DOUBLE_EQ(geometry.dot->y, 1.5);

  const SparklineGeometry flat = sparklineGeometry({0.0, 0.0, 0.0}, 56, 14);
  ASSERT_EQ(flat.runs.size(), 1u);
  for (const auto& p : flat.runs[0]) EXPECT_DOUBLE_EQ(p.y, 12.5);

  const SparklineGeometry openEnd = sparklineGeometry({0.1, 0.2, std::nullopt}, 56, 14);
  EXPECT_FALSE(openEnd.dot);
  ASSERT_EQ(openEnd.runs.size(), 1u);
  EXPECT_DOUBLE_EQ(openEnd.runs[0].back().x, 1.5 + 0.5 * 53);
}

}  // namespace
}  // namespace orlune
