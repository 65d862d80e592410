#include "ui/worksummary/work_summary_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/work/work_global_metrics.h"

namespace orlune {
namespace {

using namespace WorkSummaryPresentation;

WorkTimeOfDayMap mapWith(std::vector<std::pair<int, std::int64_t>> hours, std::int64_t unmapped = 0) {
  WorkTimeOfDayMap map;
  for (const auto& [hour, ms] : hours) map.hours[static_cast<std::size_t>(hour)].recordedMs = ms;
  map.unmappedRecordedMs = unmapped;
  return map;
}

TEST(WorkSummaryClockTest, PointsAndCurveFollowTheBusiestHour) {
  const std::vector<ClockPoint> none = clockPoints(WorkTimeOfDayMap());
  ASSERT_EQ(none.size(), 24u);
  for (const ClockPoint& p : none) EXPECT_EQ(p.radius, 0);

  const std::vector<ClockPoint> points = clockPoints(mapWith({{9, 3'600'000}, {10, 900'000}, {11, -5}}));
  EXPECT_EQ(points[9], (ClockPoint{9, 2 * std::numbers::pi * 9 / 24, 1.0}));
  EXPECT_DOUBLE_EQ(points[10].radius, 0.25);
  EXPECT_EQ(points[11].radius, 0);

  const std::vector<ClockCurveSample> curve = clockCurve(clockPoints(mapWith({{9, 100}})));
  ASSERT_EQ(curve.size(), 192u);
  // Through the hour's own radius at t = 0, overshoots cut to 0…1.
  EXPECT_DOUBLE_EQ(curve[9 * 8].value, 1.0);
  EXPECT_DOUBLE_EQ(curve[9 * 8].angle, 2 * std::numbers::pi * 9 / 24);
  EXPECT_GT(curve[9 * 8 + 4].value, 0);
  EXPECT_GT(curve[8 * 8 + 4].value, 0);
  for (const ClockCurveSample& s : curve) {
    EXPECT_GE(s.value, 0);
    EXPECT_LE(s.value, 1);
  }
  EXPECT_EQ(curve[11 * 8 + 4].value, 0);  // the undershoot past hour 10
  EXPECT_TRUE(clockCurve({ClockPoint{}, ClockPoint{}}).empty());
}

TEST(WorkSummaryClockTest, BusiestHoursAndSpokenDial) {
  EXPECT_EQ(busiestHours(mapWith({{14, 50}, {9, 50}, {10, 20}, {3, 10}, {4, 5}}).hours),
            (std::vector<int>{9, 14, 10}));
  EXPECT_TRUE(busiestHours(mapWith({{2, -4}}).hours).empty());

  const ClockHourLabeler labeler("en_US");
  EXPECT_EQ(labeler.label(0), "12 AM");
  EXPECT_EQ(labeler.label(13), "1 PM");
  EXPECT_EQ(ClockHourLabeler("de_DE").label(18), "18:00");
  EXPECT_EQ(clockHourLabel(6, "en_GB"), "06:00");

  EXPECT_EQ(clockAccessibilityLabel(WorkTimeOfDayMap().hours, 0, labeler),
            "Recorded time by hour of day: nothing recorded in this period");
  EXPECT_EQ(clockAccessibilityLabel(mapWith({{14, 50}, {9, 50}, {10, 20}}).hours, 800, labeler),
            "Recorded time by hour of day, < 1s in total. Most recorded: 9 AM, 2 PM, and 10 AM");
  EXPECT_EQ(clockRetainedHistoryNote(0), std::nullopt);
  EXPECT_EQ(
      clockRetainedHistoryNote(600'000),
      "10m from older days cannot be placed by hour after raw activity was pruned or its time zone was not "
      "recorded.");
}

TEST(WorkSummaryClockTest, DialGeometryAtTheHeadlineSize) {
  const ClockDialGeometry dial = clockDialGeometry(150, 150, 150);
  EXPECT_NEAR(dial.bandWidth, 22.96, 0.01);
  EXPECT_NEAR(dial.radius, 50.04, 0.01);
  EXPECT_NEAR(dial.cy - dial.labelCentre(0).y, 33.04, 0.01);
  EXPECT_NEAR(dial.labelCentre(6).x - dial.cx, 26.04, 0.01);
  EXPECT_NEAR(dial.labelCentre(12).y - dial.cy, 33.04, 0.01);
  EXPECT_NEAR(dial.cx - dial.labelCentre(18).x, 26.04, 0.01);
  const auto ticks = dial.ticks();
  ASSERT_EQ(ticks.size(), 24u);
  EXPECT_NEAR(ticks[0].to.y - ticks[0].from.y, -5, 1e-9);  // 7 long, ending 2 inside
  EXPECT_NEAR(ticks[0].from.y, 75 - (dial.radius - 7), 1e-9);
  EXPECT_NEAR(ticks[1].from.x - ticks[1].to.x, -2 * std::sin(2 * std::numbers::pi / 24), 1e-9);
  const auto outline = dial.outline({ClockCurveSample{0, 1}, ClockCurveSample{std::numbers::pi / 2, 0}});
  EXPECT_NEAR(outline[0].y, 75 - dial.radius - dial.bandWidth, 1e-9);
  EXPECT_NEAR(outline[1].x, 75 + dial.radius, 1e-9);
}

TEST(WorkSummaryClockTest, TheDialHoldsThePeriodWithTodayAdded) {
  WorkGlobalMetrics metrics;
  metrics.historicalTimeOfDay = mapWith({{9, 1000}}, 500);
  metrics.timeOfDay = mapWith({{9, 200}, {15, 300}});
  const WorkTimeOfDayMap period = workPeriodTimeOfDay(metrics);
  EXPECT_EQ(period.hours[9].recordedMs, 1200);
  EXPECT_EQ(period.hours[15].recordedMs, 300);
  EXPECT_EQ(period.unmappedRecordedMs, 500);
}

}  // namespace
}  // namespace orlune
