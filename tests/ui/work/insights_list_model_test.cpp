#include "ui/work/insights_list_model.h"

#include <gtest/gtest.h>

#include "ui/work/work_period_control_model.h"

namespace orlune {
namespace {

TEST(InsightsListModelTest, SectionsFollowTheFiguresAndFlags) {
  EXPECT_EQ(insightsSections(false, true, false), (InsightsSections{true, std::nullopt}));
  EXPECT_EQ(insightsSections(true, true, true), (InsightsSections{true, InsightsSummaryInput{true, true}}));
  EXPECT_EQ(insightsSections(true, false, false),
            (InsightsSections{true, InsightsSummaryInput{false, false}}));
}

TEST(InsightsListModelTest, ATickAcrossMidnightMovesToday) {
  const Calendar berlin = *Calendar::inZone("Europe/Berlin");
  // 2024-03-05 22:59:59.9 UTC is 23:59:59.9 in Berlin; a minute later it is
  // the 6th there.
  const double beforeMidnight = 1709679599900.7;
  EXPECT_EQ(insightsTick(beforeMidnight, berlin), (InsightsTick{1709679599900, "2024-03-05"}));
  EXPECT_EQ(insightsTick(beforeMidnight + kInsightsTickMs, berlin),
            (InsightsTick{1709679659900, "2024-03-06"}));
  EXPECT_EQ(insightsTick(-0.5, Calendar::utc()).nowMs, 0);  // cut toward zero
}

TEST(InsightsListModelTest, PeriodLabels) {
  std::vector<std::string> labels;
  for (const StreamRosterPeriod period : kAllStreamRosterPeriods)
    labels.push_back(streamRosterPeriodTitle(period));
  EXPECT_EQ(labels, (std::vector<std::string>{"This week", "Last 2 weeks", "Last month", "Last 3 months",
                                              "All time"}));
}

}  // namespace
}  // namespace orlune
