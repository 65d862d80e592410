#include "ui/plan/craft_content_model.h"

#include <gtest/gtest.h>

#include "craft_plan_fixtures.h"
#include "ui/plan/craft_clock_texts.h"

namespace orlune {
namespace {

using namespace plan_testing;

TEST(CraftCanvasBlockStateTest, RawValuesStatusTextsAndKindNames) {
  const Localizer english;
  struct Case {
    CraftCanvasBlockState state;
    const char* raw;
    const char* status;
  };
  const Case cases[] = {
      {CraftCanvasBlockState::scheduled, "scheduled", "Scheduled"},
      {CraftCanvasBlockState::proposedOut, "proposedOut", "Move from here"},
      {CraftCanvasBlockState::proposedIn, "proposedIn", "Move here"},
      {CraftCanvasBlockState::proposedHold, "proposedHold", "Proposed hold"},
      {CraftCanvasBlockState::staged, "staged", "Waiting for meeting move"},
      {CraftCanvasBlockState::written, "written", "Added to Calendar"},
      {CraftCanvasBlockState::failed, "failed", "Could not add"},
      {CraftCanvasBlockState::unknown, "unknown", "Needs reconciliation"},
      {CraftCanvasBlockState::unavailable, "unavailable", "No longer available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(rawValue(c.state), c.raw);
    EXPECT_EQ(craftCanvasBlockStateFromRaw(c.raw), c.state);
    EXPECT_EQ(craftCanvasBlockStatusText(c.state, english), c.status);
  }
  EXPECT_EQ(craftCanvasBlockStateFromRaw("Written"), std::nullopt);
  EXPECT_EQ(craftCanvasBlockStateFromRaw(""), std::nullopt);

  EXPECT_EQ(craftBlockKindName(CraftCanvasBlockKind::oneOnOne, english), "1:1 meeting");
  EXPECT_EQ(craftBlockKindName(CraftCanvasBlockKind::group, english), "group meeting");
  EXPECT_EQ(craftBlockKindName(CraftCanvasBlockKind::reminder, english), "reminder");
  EXPECT_EQ(craftBlockKindName(CraftCanvasBlockKind::orluneHold, english), "focus hold");

  // A translation is looked up by the English text.
  Localizer german;
  german.addTranslation("Move here", "Hierher verschieben");
  EXPECT_EQ(craftCanvasBlockStatusText(CraftCanvasBlockState::proposedIn, german), "Hierher verschieben");
}

TEST(CraftCanvasBlockModelTest, PlanLineJoinsLabelAndHowItWent) {
  const Localizer english;
  CraftCanvasBlockModel block;
  EXPECT_EQ(craftPlanLine(block, english), std::nullopt);
  block.planStatus = PlanBlockStatus::upcoming;
  EXPECT_EQ(craftPlanLine(block, english), "Still to come");
  block.planLabelName = "Coding";
  block.planStatus = PlanBlockStatus::kept;
  EXPECT_EQ(craftPlanLine(block, english), "Coding · Kept");
  block.planStatus = std::nullopt;
  EXPECT_EQ(craftPlanLine(block, english), "Coding");
  EXPECT_EQ(planBlockStatusText(PlanBlockStatus::partly, english), "Partly kept");
  EXPECT_EQ(planBlockStatusText(PlanBlockStatus::missed, english), "Missed");
}

TEST(CraftClockTextsTest, CanvasHourLabelsAndRailLabels) {
  const std::pair<double, const char*> canvas[] = {
      {540, "9 AM"},    {570.9, "9:30 AM"}, {0, "12 AM"},
      {720, "12 PM"},   {1500, "1 AM"},     {779.9, "12:59 PM"},
      {1440, "12 AM"},  {-60, "11 PM"},     {-0.5, "11:59 PM"},
      {810, "1:30 PM"}, {1e300, "12 AM"},   {std::numeric_limits<double>::quiet_NaN(), "12 AM"},
  };
  for (const auto& [minute, label] : canvas) EXPECT_EQ(craftCanvasHourLabel(minute), label) << minute;

  const std::pair<std::int64_t, const char*> rail[] = {
      {0, "12 AM"},
      {540, "9 AM"},
      {570, "9 AM"},
      {720, "12 PM"},
      {1020, "5 PM"},
      {1440, "12 AM"},
      {1500, "1 AM"},
      // A negative minute wraps forward instead of reading "-1 AM".
      {-60, "11 PM"},
      {-1, "11 PM"},
  };
  for (const auto& [minute, label] : rail) EXPECT_EQ(craftHourLabel(minute), label) << minute;
}

CraftReviewGroupModel reviewGroup(std::string day, std::vector<std::int64_t> ids,
                                  std::vector<std::int64_t> moves) {
  CraftReviewGroupModel group;
  group.id = "group-" + day;
  group.sourceDay = std::move(day);
  group.proposalIDs = std::move(ids);
  group.moveProposalIDs = std::move(moves);
  return group;
}

CraftContentModel threeGroups() {
  CraftContentModel model;
  model.weekStart = kPlanWeekStart;
  model.mode = CraftReviewMode::of(CraftReviewMode::Kind::review);
  model.reviewGroups = {reviewGroup("2025-03-03", {1, 2}, {1}), reviewGroup("2025-03-04", {3, 4, 5}, {3, 4}),
                        reviewGroup("2025-03-05", {6}, {})};
  model.days.push_back({"2025-03-03", "Monday", "Mar 3", {}, std::nullopt, {}});
  return model;
}

TEST(CraftContentModelTest, TheCursorIsClampedByEveryReader) {
  CraftContentModel model = threeGroups();
  struct Case {
    std::int64_t cursor;
    const char* day;
    std::set<std::int64_t> active;
  };
  const Case cases[] = {{-3, "2025-03-03", {1, 2}},
                        {0, "2025-03-03", {1, 2}},
                        {1, "2025-03-04", {3, 4, 5}},
                        {2, "2025-03-05", {6}},
                        {99, "2025-03-05", {6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    model.cursor = c.cursor;
    EXPECT_EQ(model.initialSelectedDay(), c.day);
    EXPECT_EQ(model.currentReviewDay(), c.day);
    EXPECT_EQ(model.activeProposalIDs(), c.active);
  }

  // Committed: nothing under review, but the page still opens on the cursor's day.
  model.mode = CraftReviewMode::of(CraftReviewMode::Kind::committed);
  model.cursor = 1;
  EXPECT_EQ(model.currentReviewDay(), std::nullopt);
  EXPECT_TRUE(model.activeProposalIDs().empty());
  EXPECT_EQ(model.initialSelectedDay(), "2025-03-04");

  // No groups: the first column, else the week's start.
  model.mode = CraftReviewMode::of(CraftReviewMode::Kind::review);
  model.reviewGroups.clear();
  EXPECT_EQ(model.initialSelectedDay(), "2025-03-03");
  EXPECT_EQ(model.currentReviewDay(), std::nullopt);
  model.days.clear();
  model.weekStart = "2025-03-10";
  EXPECT_EQ(model.initialSelectedDay(), "2025-03-10");
}

TEST(CraftContentModelTest, MoveNumbersCountWithinEachSuggestionAndTheLaterWins) {
  CraftContentModel model = threeGroups();
  EXPECT_EQ(model.moveNumbersByProposalID(), (std::map<std::int64_t, std::int64_t>{{1, 1}, {3, 1}, {4, 2}}));
  // An id listed second in one group and first in a later one wears 1.
  model.reviewGroups = {reviewGroup("a", {7, 8}, {7, 8}), reviewGroup("b", {8}, {8})};
  EXPECT_EQ(model.moveNumbersByProposalID(), (std::map<std::int64_t, std::int64_t>{{7, 1}, {8, 1}}));
}

CraftCanvasDayModel dayWithWindow(double startMinute, double endMinute, int allDay = 0) {
  CraftCanvasDayModel day;
  day.day = "2025-03-03";
  day.blocks.push_back(planBlock("timed", startMinute + 30, endMinute - 30));
  for (int i = 0; i < allDay; ++i) {
    CraftCanvasBlockModel block = planBlock("all-day-" + std::to_string(i), 0, 1440);
    block.isAllDay = true;
    day.blocks.push_back(block);
  }
  return day;
}

TEST(CraftContentModelTest, EstimatedHeightByWidth) {
  CraftContentModel model;
  model.days = {dayWithWindow(480, 960)};  // a 480-minute window: 80 + 448 per column
  model.labelChart = PlanLabelChartModel{};
  struct Case {
    bool extendedHeader;
    bool showsReview;
    double width;
    bool chart;
    double height;
  };
  const double wide = 78.5 + 560;  // the week canvas of one 8-hour column
  const Case cases[] = {
      {false, false, 800, true, 58 + 528 + 384},  // the side column below, for the chart
      {false, false, 800, false, 58 + 528},
      {true, false, 800, false, 98 + 528},
      {false, true, 619, false, 58 + 528 + 384},  // the review column below even without a chart
      {false, true, 620, true, 58 + 528},
      {false, true, 960, true, wide},  // wide: the week canvas alone
      {true, false, 960, false, wide + 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    if (!c.chart) model.labelChart.reset();
    if (c.chart) model.labelChart = PlanLabelChartModel{};
    EXPECT_DOUBLE_EQ(model.estimatedHeight(c.extendedHeader, c.showsReview, c.width), c.height);
  }
  // The tallest column counts, all-day rows included: 28·2 + 8·3 + 72 + 330 for a short day.
  model.days = {dayWithWindow(540, 660), dayWithWindow(480, 960, 2)};
  EXPECT_DOUBLE_EQ(model.estimatedHeight(false, true, 700), 58 + 56 + 24 + 72 + 448);
  model.days.clear();
  EXPECT_DOUBLE_EQ(model.estimatedHeight(false, true, 700), 58);
}

TEST(CraftContentModelTest, EqualityComparesEveryField) {
  CraftContentModel a = threeGroups();
  a.days.front().blocks.push_back(planBlock("event-1", 540, 600));
  CraftContentModel b = a;
  EXPECT_EQ(a, b);
  b.days.front().blocks.front().displayEndMinute = 600.5;
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace orlune
