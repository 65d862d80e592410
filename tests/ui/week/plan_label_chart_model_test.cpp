#include "ui/week/plan_label_chart_model.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

PlanLabelChartRow chartRow(PlanChartKey key, std::int64_t planned, std::int64_t elapsed,
                           std::int64_t onPlan) {
  return {key, planned, elapsed, onPlan, 1};
}

TEST(PlanLabelChartModelTest, RowsByTense) {
  const Localizer english;
  const std::map<std::int64_t, std::string> names = {{1, "Coding"}, {2, ""}};
  const std::vector<PlanLabelChartRow> rows = {
      chartRow(PlanChartKey::label(1), 7'200'000, 3'600'000, 5'400'000),
      chartRow(PlanChartKey::label(2), 3'600'000, 0, 0),  // an empty name: no row
      chartRow(PlanChartKey::label(3), 3'600'000, 0, 0),  // no name: no row
      chartRow(PlanChartKey::focusHolds(), 45'000, 30'000, 0),
  };
  struct Case {
    PlanWeekTense tense;
    std::vector<PlanLabelChartModel::Row> rows;
  };
  const Case cases[] = {
      {PlanWeekTense::past,
       {{PlanChartKey::label(1), "Coding", 7'200'000, 5'400'000, "1h 30m of 2h · 75%",
         "2h planned, 1h 30m of it went to what you planned, 75 percent"},
        {PlanChartKey::focusHolds(), "Focus holds", 45'000, 0, "0m of 0m · 0%",
         "0m planned, 0m of it went to what you planned, 0 percent"}}},
      {PlanWeekTense::current,
       {{PlanChartKey::label(1), "Coding", 7'200'000, 3'600'000, "1h of 2h",
         "2h planned, 1h of it already behind you"},
        {PlanChartKey::focusHolds(), "Focus holds", 45'000, 30'000, "0m of 0m",
         "0m planned, 0m of it already behind you"}}},
      {PlanWeekTense::upcoming,
       {{PlanChartKey::label(1), "Coding", 7'200'000, 0, "2h", "2h planned"},
        {PlanChartKey::focusHolds(), "Focus holds", 45'000, 0, "0m", "0m planned"}}},
  };
  for (const Case& c : cases) {
    const PlanLabelChartModel model = PlanLabelChartModel::make(rows, c.tense, names, english);
    EXPECT_EQ(model.tense, c.tense);
    EXPECT_EQ(model.rows, c.rows);
  }
  // Planned time of zero in a past week: 0 percent, no darker part.
  const auto zero = PlanLabelChartModel::Row::make(chartRow(PlanChartKey::label(1), 0, 0, 0), names,
                                                   PlanWeekTense::past, english);
  ASSERT_TRUE(zero.has_value());
  EXPECT_EQ(zero->value, "0m of 0m · 0%");
  EXPECT_EQ(planLabelChartCaption(PlanWeekTense::upcoming, english), "Hours planned for each label.");
  EXPECT_EQ(planLabelChartCaption(PlanWeekTense::past, english),
            "Hours planned for each label. The darker part went to what you planned.");
  EXPECT_EQ(planChartDurationText(59'999, english), "0m");
  EXPECT_EQ(planChartDurationText(60'000, english), "1m");
}

}  // namespace
}  // namespace orlune
