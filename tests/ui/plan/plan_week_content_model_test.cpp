#include "ui/plan/plan_week_content_model.h"

#include <gtest/gtest.h>

#include "craft_plan_fixtures.h"
#include "ui/plan/craft_week_timeline.h"

namespace orlune {
namespace {

using namespace plan_testing;
using State = CraftCanvasBlockState;
using Kind = CraftCanvasBlockKind;

PlanWeekSnapshot pastPlanWeek() {
  PlanWeekSnapshot snapshot = PlanWeekSnapshot::empty(kPlanWeekStart, kPlanWeekEnd);
  snapshot.tense = PlanWeekTense::past;
  snapshot.now = planAt(7, 12);
  snapshot.calendarNames = {{"work", "Work"}, {"home", "Home"}};
  return snapshot;
}

PlanWeekContentModel contentOf(const PlanWeekSnapshot& snapshot) {
  return PlanWeekContentModel::make(snapshot, planZone(), Localizer{});
}

const CraftCanvasBlockModel* contentBlock(const PlanWeekContentModel& model, const std::string& id) {
  for (const CraftCanvasDayModel& day : model.days) {
    for (const CraftCanvasBlockModel& block : day.blocks) {
      if (block.id == id) return &block;
    }
  }
  return nullptr;
}

PlanWeekBlock pastPlannedBlock(std::int64_t start, std::int64_t end,
                               std::optional<PlanChartKey> key = std::nullopt,
                               std::optional<std::pair<std::int64_t, std::int64_t>> fact = std::nullopt) {
  PlanWeekBlock block;
  block.key = key.value_or(PlanChartKey::focusHolds());
  block.start = start;
  block.end = end;
  if (fact) {
    PlannedBlockFact f;
    f.plannedMs = fact->first;
    f.onPlanMs = fact->second;
    block.fact = f;
  }
  return block;
}

TEST(PlanWeekContentModelTest, FiveWeekdaysWithWorkingHoursAndOnlyShownEvents) {
  PlanWeekSnapshot snapshot = pastPlanWeek();
  auto declined = planEvent(1, 0, 9, 10, "Declined");
  declined.responseStatus = "declined";
  auto inactive = planEvent(2, 1, 9, 10, "Inactive");
  inactive.isActive = false;
  auto saturday = planEvent(3, 5, 9, 10, "Saturday");
  auto shown = planEvent(4, 2, 9, 10, "Review");
  snapshot.events = {declined, inactive, saturday, shown};
  snapshot.workingSchedule.ranges = {{ISOWeekday::monday, {540, 1020}}};
  const PlanWeekContentModel model = contentOf(snapshot);

  ASSERT_EQ(model.days.size(), 5u);
  EXPECT_EQ(model.weekStart, kPlanWeekStart);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(model.days[static_cast<std::size_t>(i)].day, planDay(i));
  EXPECT_EQ(model.days[0].weekday, "Monday");
  EXPECT_EQ(model.days[0].timeRange, (CraftCanvasTimeRange{540, 1020}));
  EXPECT_FALSE(model.days[1].timeRange);  // Tuesday has no hours in this schedule
  EXPECT_EQ(contentBlock(model, "event-1"), nullptr);
  EXPECT_EQ(contentBlock(model, "event-2"), nullptr);
  EXPECT_EQ(contentBlock(model, "event-3"), nullptr);
  ASSERT_NE(contentBlock(model, "event-4"), nullptr);
  // Only the shown event's calendar is on offer, and it is no reminder.
  ASSERT_EQ(model.calendarOptions.size(), 1u);
  EXPECT_EQ(model.calendarOptions[0].id, "work");
  EXPECT_FALSE(model.hasReminders);
}

TEST(PlanWeekContentModelTest, OwnHoldsPassTheFilterAndOfferNoCalendar) {
  PlanWeekSnapshot snapshot = pastPlanWeek();
  auto hold = planEvent(1, 0, 13, 15, "Deep work");
  hold.isOrluneHold = true;
  hold.calendarID = "home";
  auto hidden = planEvent(2, 0, 9, 10, "Hidden");
  hidden.calendarID = "home";
  auto freeOneToOne = planEvent(3, 1, 9, 10, "Coffee");
  freeOneToOne.availability = "free";
  auto group = planEvent(4, 1, 11, 12, "Planning");
  group.otherAttendeeCount = 4;
  snapshot.events = {hold, hidden, freeOneToOne, group};
  snapshot.filter.hiddenCalendarIDs = {"home"};
  snapshot.filter.showsReminders = false;
  const PlanWeekContentModel model = contentOf(snapshot);

  const auto* focus = contentBlock(model, "event-1");
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->title, "Focus");
  EXPECT_EQ(focus->status, "Added to Calendar");
  EXPECT_EQ(focus->state, State::written);
  EXPECT_EQ(focus->kind, Kind::orluneHold);
  EXPECT_EQ(contentBlock(model, "event-2"), nullptr);  // hidden calendar
  EXPECT_EQ(contentBlock(model, "event-3"), nullptr);  // a free 1:1 is a reminder
  const auto* planning = contentBlock(model, "event-4");
  ASSERT_NE(planning, nullptr);
  EXPECT_EQ(planning->kind, Kind::group);
  EXPECT_EQ(planning->status, "Scheduled");
  // The hidden calendar stays on offer; the hold's calendar only through the hidden event.
  std::vector<std::string> ids;
  for (const auto& option : model.calendarOptions) ids.push_back(option.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"home", "work"}));
  EXPECT_TRUE(model.hasReminders);
  EXPECT_EQ(model.filter, snapshot.filter);
}

TEST(PlanWeekContentModelTest, LabelsByAssignmentClearingAndCalendar) {
  PlanWeekSnapshot snapshot = pastPlanWeek();
  snapshot.labels = {{7, "Coding", {}, "work"}, {8, "Writing", {}, std::nullopt}};
  auto byCalendar = planEvent(1, 0, 9, 10);
  auto assigned = planEvent(2, 0, 11, 12);
  auto cleared = planEvent(3, 0, 13, 14);
  auto unknownLabel = planEvent(4, 0, 15, 16);
  unknownLabel.calendarID = "home";
  auto allDay = planEvent(5, 0, 0, 0);
  allDay.isAllDay = true;
  allDay.end = allDay.start + 24 * kPlanHourMs;
  auto empty = planEvent(6, 1, 9, 9);
  snapshot.events = {byCalendar, assigned, cleared, unknownLabel, allDay, empty};
  snapshot.blockLabels.byCalendar = {{"work", 7}};
  snapshot.blockLabels.assigned = {{"key-2", 8}, {"key-4", 99}, {"key-5", 8}, {"key-6", 8}};
  snapshot.blockLabels.cleared = {"key-3"};
  const PlanWeekContentModel model = contentOf(snapshot);

  struct Case {
    std::string id;
    std::optional<std::string> blockKey;
    std::optional<std::int64_t> labelID;
    std::optional<std::string> labelName;
  };
  const std::vector<Case> cases = {
      {"event-1", "key-1", 7, "Coding"},
      {"event-2", "key-2", 8, "Writing"},
      {"event-3", "key-3", std::nullopt, std::nullopt},  // cleared beats the calendar's label
      {"event-4", "key-4", 99, std::nullopt},            // an id that names no label
      {"event-5", std::nullopt, std::nullopt, std::nullopt},
      {"event-6", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto* block = contentBlock(model, c.id);
    ASSERT_NE(block, nullptr) << c.id;
    EXPECT_EQ(block->blockKey, c.blockKey) << c.id;
    EXPECT_EQ(block->planLabelID, c.labelID) << c.id;
    EXPECT_EQ(block->planLabelName, c.labelName) << c.id;
  }
  // All-day first on Monday.
  EXPECT_EQ(model.days[0].blocks.front().id, "event-5");
}

TEST(PlanWeekContentModelTest, PlanStatusesByThresholdsAndTheChart) {
  PlanWeekSnapshot snapshot = pastPlanWeek();
  snapshot.labels = {{7, "Coding", {}, std::nullopt}};
  const std::int64_t h = kPlanHourMs;
  struct Case {
    std::int64_t row;
    std::optional<std::pair<std::int64_t, std::int64_t>> fact;  // planned, on plan
    bool planned;
    std::optional<PlanBlockStatus> status;
  };
  const std::vector<Case> cases = {
      {1, std::nullopt, false, std::nullopt},
      {2, std::nullopt, true, PlanBlockStatus::upcoming},
      {3, std::pair{0, 0}, true, PlanBlockStatus::missed},
      {4, std::pair{h, h / 2}, true, PlanBlockStatus::kept},
      {5, std::pair{h, h / 10}, true, PlanBlockStatus::partly},
      {6, std::pair{h, h / 10 - 1}, true, PlanBlockStatus::missed},
  };
  for (const Case& c : cases) {
    auto event = planEvent(c.row, static_cast<int>(c.row % 5), 9, 10);
    snapshot.events.push_back(event);
    if (c.planned) {
      snapshot.plannedBlocks[c.row] =
          pastPlannedBlock(event.start, event.end, PlanChartKey::label(7), c.fact);
    }
  }
  const PlanWeekContentModel model = contentOf(snapshot);
  for (const Case& c : cases) {
    const auto* block = contentBlock(model, "event-" + std::to_string(c.row));
    ASSERT_NE(block, nullptr) << c.row;
    EXPECT_EQ(block->planStatus, c.status) << c.row;
  }
  EXPECT_EQ(model.chart.tense, PlanWeekTense::past);
  ASSERT_EQ(model.chart.rows.size(), 1u);
  EXPECT_EQ(model.chart.rows[0].name, "Coding");
  EXPECT_EQ(model.chart.rows[0].plannedMs, 5 * h);
}

TEST(PlanWeekContentModelTest, AnEventPastMidnightRunsOnFromItsStart) {
  PlanWeekSnapshot snapshot = pastPlanWeek();
  auto late = planEvent(1, 0, 23, 23);
  late.end = planAt(1, 1);
  snapshot.events = {late};
  const PlanWeekContentModel model = contentOf(snapshot);
  const auto* block = contentBlock(model, "event-1");
  ASSERT_NE(block, nullptr);
  EXPECT_DOUBLE_EQ(block->displayStartMinute, 1380);
  EXPECT_DOUBLE_EQ(block->displayEndMinute, 1500);
}

TEST(PlanWeekContentModelTest, LayoutsChartWidthsAndHeightsByWidth) {
  PlanWeekSnapshot snapshot = pastPlanWeek();
  snapshot.events = {planEvent(1, 0, 9, 10)};
  const PlanWeekContentModel model = contentOf(snapshot);
  double tallest = 0;
  for (const auto& day : model.days) tallest = std::max(tallest, craftDayCanvasPreferredHeight(day, 330));
  struct Case {
    double width;
    PlanWeekLayout layout;
    double chartWidth;
    double height;
  };
  const std::vector<Case> cases = {
      {1200, PlanWeekLayout::weekBesideChart, 300, craftWeekCanvasPreferredHeight(model.days)},
      {960, PlanWeekLayout::weekBesideChart, 300, craftWeekCanvasPreferredHeight(model.days)},
      {959, PlanWeekLayout::dayBesideChart, 300, tallest + 58},
      {620, PlanWeekLayout::dayBesideChart, 297.6, tallest + 58},
      {619, PlanWeekLayout::dayAboveChart, 619, 384 + tallest + 58},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(planWeekLayout(c.width), c.layout) << c.width;
    EXPECT_DOUBLE_EQ(planWeekChartWidth(c.width), c.chartWidth) << c.width;
    EXPECT_DOUBLE_EQ(planWeekContentHeight(model, c.width), c.height) << c.width;
  }
  EXPECT_DOUBLE_EQ(planWeekContentHeight(PlanWeekContentModel{}, 500), 384 + 58);
}

TEST(PlanWeekContentModelTest, TheShownDayFallsBackToMonday) {
  const PlanWeekContentModel model = contentOf(pastPlanWeek());
  EXPECT_EQ(planWeekShownDay(model.days, planDay(2))->day, planDay(2));
  EXPECT_EQ(planWeekShownDay(model.days, planDay(5))->day, planDay(0));
  EXPECT_EQ(planWeekShownDay({}, planDay(0)), nullptr);
}

}  // namespace
}  // namespace orlune
