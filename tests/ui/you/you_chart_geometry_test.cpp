#include "ui/you/you_chart_geometry.h"

#include <gtest/gtest.h>

#include <limits>

#include "ui/you/preview/you_preview_data.h"

namespace orlune {
namespace {

using V = std::vector<std::optional<std::int64_t>>;
constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();

TEST(YouTrendGeometry, LinesAndDotsPerCase) {
  struct Case {
    const char* name;
    V values;
    double width;
    std::vector<YouPolyline> lines;
  };
  // Plot area: 2.5 inset on a 105 × 72 canvas → x 2.5…102.5, y 2.5…69.5.
  const Case cases[] = {
      {"no points", {}, 105, {}},
      {"no values", {std::nullopt, std::nullopt}, 105, {}},
      {"one point", {7}, 105, {{{52.5, 69.5}}}},
      {"equal values lie on the bottom", {5, 5}, 105, {{{2.5, 69.5}, {102.5, 69.5}}}},
      {"low to high", {0, 10, 5}, 105, {{{2.5, 69.5}, {52.5, 2.5}, {102.5, 36}}}},
      {"a gap splits the line", {0, std::nullopt, 10}, 105, {{{2.5, 69.5}}, {{102.5, 2.5}}}},
      {"an isolated week",
       {std::nullopt, 4, std::nullopt, 8, 8},
       105,
       {{{27.5, 69.5}}, {{77.5, 2.5}, {102.5, 2.5}}}},
      {"narrow canvas", {1, 2, 3}, 4, {{{2.5, 69.5}, {2.5, 36}, {2.5, 2.5}}}},
  };
  for (const auto& c : cases) {
    const auto geometry = youTrendGeometry(c.values, c.width, 72);
    EXPECT_EQ(geometry.lines, c.lines) << c.name;
    std::size_t valued = 0;
    for (const auto& v : c.values) valued += v.has_value();
    EXPECT_EQ(geometry.dots.size(), valued) << c.name;
  }
}

TEST(YouTrendGeometry, ExtremeValuesDoNotOverflow) {
  const auto geometry = youTrendGeometry(V{kMin, 0, kMax}, 105, 72);
  ASSERT_EQ(geometry.lines.size(), 1u);
  const auto& line = geometry.lines[0];
  EXPECT_DOUBLE_EQ(line[0].y, 69.5);
  EXPECT_NEAR(line[1].y, 36, 1e-6);
  EXPECT_DOUBLE_EQ(line[2].y, 2.5);
}

TEST(YouTrendGeometry, SampleTrendFallsAcrossTheWeeks) {
  const auto geometry = youTrendGeometry(YouPreviewData::dayStartTrend(), 300, 72);
  ASSERT_EQ(geometry.lines.size(), 1u);
  EXPECT_EQ(geometry.lines[0].front(), (PointF{2.5, 2.5}));
  EXPECT_EQ(geometry.lines[0].back(), (PointF{297.5, 69.5}));
}

TEST(YouPlanVsRecordGeometry, ScaleAndRuns) {
  YouProfilePlanVsRecordCopy chart;
  EXPECT_EQ(youPlanVsRecordScale(chart), 1);
  chart.weeks = {{"a", 0, 1}, {"b", std::nullopt, std::nullopt}};
  EXPECT_EQ(youPlanVsRecordScale(chart), 1);  // below 2
  chart.weeks = {{"a", 10, 20}, {"b", 5, 4}};
  EXPECT_EQ(youPlanVsRecordScale(chart), 20);  // the recorded maximum counts too
  chart.weeks.push_back({"c", kMax, std::nullopt});
  EXPECT_EQ(youPlanVsRecordScale(chart), static_cast<double>(kMax));

  // Inner area 2…102 × 2…70 on 104 × 72.
  EXPECT_EQ(youPlanVsRecordLines({20, std::nullopt, 10, 0}, 20, 104, 72),
            (std::vector<YouPolyline>{{{2, 2}}, {{2 + 100.0 * 2 / 3, 36}, {102, 70}}}));
  EXPECT_EQ(youPlanVsRecordLines({5}, 20, 104, 72), (std::vector<YouPolyline>{{{52, 53}}}));
  EXPECT_TRUE(youPlanVsRecordLines({}, 1, 104, 72).empty());
  EXPECT_TRUE(youPlanVsRecordLines({std::nullopt}, 1, 104, 72).empty());
  EXPECT_EQ(youPlanVsRecordLines({0}, 1, 2, 2), (std::vector<YouPolyline>{{{1, 2}}}));
}

TEST(YouPlanVsRecordGeometry, SampleBreaksBothLinesAtTheEmptyWeek) {
  const auto geometry = youPlanVsRecordGeometry(YouPreviewData::planVsRecord(), 400, 72);
  ASSERT_EQ(geometry.planned.size(), 2u);
  ASSERT_EQ(geometry.recorded.size(), 2u);
  EXPECT_EQ(geometry.planned[0].size(), 3u);
  EXPECT_EQ(geometry.planned[1].size(), 5u);
  EXPECT_EQ(geometry.planned[0][1].y, 2);  // 12 hours is the largest value
}

TEST(YouWeekStripGeometry, CellsOpacitiesAndRadii) {
  YouProfileWeekStripCopy strip;
  EXPECT_EQ(youWeekStripScale(strip), 1);
  strip.columns = {{ISOWeekday::monday, "Mon", {0, 1}}};
  EXPECT_EQ(youWeekStripScale(strip), 1);
  const auto faint = youWeekStripCells({0, 1}, 1, 10, 72);
  ASSERT_EQ(faint.size(), 2u);
  EXPECT_FALSE(faint[0].selectionOpacity);  // Hairline
  EXPECT_EQ(faint[1].selectionOpacity, 1.0);
  EXPECT_EQ(faint[0].rect, (RectF{0, 0.5, 10, 35}));
  EXPECT_EQ(faint[0].cornerRadius, 2);

  const auto scaled = youWeekStripCells({100, 1, 10000}, 10000, 10, 72);
  EXPECT_NEAR(*scaled[0].selectionOpacity, 0.208, 1e-9);
  EXPECT_NEAR(*scaled[1].selectionOpacity, 0.20008, 1e-9);
  EXPECT_EQ(scaled[2].selectionOpacity, 1.0);

  const auto dense = youWeekStripCells(std::vector<std::int64_t>(48, 0), 1, 10, 72);
  ASSERT_EQ(dense.size(), 48u);
  EXPECT_DOUBLE_EQ(dense[1].rect.y, 1.5 + 0.375);
  EXPECT_DOUBLE_EQ(dense[1].rect.height, 0.75);
  EXPECT_DOUBLE_EQ(dense[1].cornerRadius, 0.375);
  EXPECT_TRUE(youWeekStripCells({}, 1, 10, 72).empty());
}

TEST(YouWeekStripGeometry, SampleStripSharesItsLargestValue) {
  const auto& strip = YouPreviewData::meetingWeekStrip();
  ASSERT_EQ(strip.columns.size(), 7u);
  EXPECT_EQ(youWeekStripScale(strip), 1'800'000);
  const auto thursday = youWeekStripCells(strip.columns[3].values, youWeekStripScale(strip), 20, 72);
  EXPECT_NEAR(*thursday[28 - 19].selectionOpacity, 0.2 + 0.8 * 0.75, 1e-9);
  for (const auto& cell : youWeekStripCells(strip.columns[6].values, 1'800'000, 20, 72))
    EXPECT_FALSE(cell.selectionOpacity);
}

}  // namespace
}  // namespace orlune
