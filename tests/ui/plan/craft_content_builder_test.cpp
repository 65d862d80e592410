#include "ui/plan/craft_content_builder.h"

#include <gtest/gtest.h>

#include "craft_plan_fixtures.h"
#include "ui/plan/craft_event_texts.h"

namespace orlune {
namespace {

using namespace plan_testing;
using State = CraftCanvasBlockState;
using Kind = CraftCanvasBlockKind;

CraftContentModel build(const CraftReviewSnapshot& snapshot,
                        const CraftFinishState& finish = CraftFinishState::blocked(
                            CraftFinishBlocker::of(CraftFinishBlocker::Kind::reviewIncomplete))) {
  return buildCraftContentModel(snapshot, finish, planZone(), Localizer{});
}

// The blocks of all columns as "day id state status".
std::vector<std::string> blockLines(const CraftContentModel& model) {
  std::vector<std::string> lines;
  for (const CraftCanvasDayModel& day : model.days) {
    for (const CraftCanvasBlockModel& block : day.blocks) {
      lines.push_back(day.day.substr(8) + " " + block.id + " " + std::string(rawValue(block.state)) + " " +
                      block.status);
    }
  }
  return lines;
}

const CraftCanvasBlockModel* findBlock(const CraftContentModel& model, std::string_view id) {
  for (const CraftCanvasDayModel& day : model.days) {
    for (const CraftCanvasBlockModel& block : day.blocks) {
      if (block.id == id) return &block;
    }
  }
  return nullptr;
}

TEST(CraftContentBuilderTest, AnEmptyWeekHasFiveWorkingDayColumns) {
  const CraftContentModel model = build(planSnapshot());
  ASSERT_EQ(model.days.size(), 5u);
  const char* weekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"};
  for (int i = 0; i < 5; ++i) {
    const CraftCanvasDayModel& day = model.days[static_cast<std::size_t>(i)];
    SCOPED_TRACE(day.day);
    EXPECT_EQ(day.day, planDay(i));
    EXPECT_EQ(day.weekday, weekdays[i]);
    EXPECT_EQ(day.date, "Mar " + std::to_string(3 + i));
    EXPECT_EQ(day.envelope, (CraftInterval{planAt(i, 8), planAt(i, 18)}));
    EXPECT_EQ(day.timeRange, (CraftCanvasTimeRange{540, 1020}));  // the default schedule
    EXPECT_TRUE(day.blocks.empty());
  }
  EXPECT_EQ(model.weekStart, kPlanWeekStart);
  EXPECT_EQ(model.weekEnd, kPlanWeekEnd);
  EXPECT_TRUE(model.reviewGroups.empty());
  EXPECT_TRUE(model.calendarOptions.empty());
  EXPECT_FALSE(model.hasReminders);
  ASSERT_TRUE(model.labelChart.has_value());
  EXPECT_TRUE(model.labelChart->rows.empty());
  EXPECT_EQ(model.labelChart->tense, PlanWeekTense::upcoming);
  EXPECT_EQ(model.cursor, 0);
}

TEST(CraftContentBuilderTest, StoredEnvelopesScheduleAndCursorAreCarried) {
  CraftReviewSnapshot snapshot = planSnapshot();
  snapshot.envelopes = {{planDay(1), {planAt(1, 7), planAt(1, 15)}}};
  snapshot.workingSchedule.ranges = {{ISOWeekday::monday, {480, 960}}, {ISOWeekday::friday, {600, 900}}};
  snapshot.generation = CraftDraftGenerationRow{};
  snapshot.generation->cursor = 4;
  snapshot.usableTime = {1, 2, 3};
  snapshot.lifecycleCounts = {4, 5, 6, 7};
  snapshot.holdWriteStates = {{9, CraftHoldWriteState::written}};
  const auto finish = CraftFinishState::ready(12);
  const CraftContentModel model = build(snapshot, finish);
  EXPECT_EQ(model.days[1].envelope, (CraftInterval{planAt(1, 7), planAt(1, 15)}));
  EXPECT_EQ(model.days[2].envelope, (CraftInterval{planAt(2, 8), planAt(2, 18)}));
  EXPECT_EQ(model.days[0].timeRange, (CraftCanvasTimeRange{480, 960}));
  EXPECT_EQ(model.days[1].timeRange, std::nullopt);
  EXPECT_EQ(model.days[4].timeRange, (CraftCanvasTimeRange{600, 900}));
  EXPECT_EQ(model.cursor, 4);
  EXPECT_EQ(model.usableTime, snapshot.usableTime);
  EXPECT_EQ(model.lifecycleCounts, snapshot.lifecycleCounts);
  EXPECT_EQ(model.holdWriteStates, snapshot.holdWriteStates);
  EXPECT_EQ(model.finishState, finish);
  EXPECT_EQ(model.mode, snapshot.mode);
}

TEST(CraftContentBuilderTest, EventMoveAndHoldBlocksCarryTheirFields) {
  CraftReviewSnapshot snapshot = planSnapshot();
  CraftPlanningEvent meeting = planEvent(11, 0, 9, 10, "  Design review \n");
  meeting.hasVideoLink = true;
  CraftPlanningEvent group = planEvent(12, 1, 13, 14, "Planning");
  group.otherAttendeeCount = 4;
  group.calendarColorHex = std::nullopt;
  snapshot.events = {meeting, group};
  CraftReviewItem move = planMove(1, 11, meeting.start, planAt(2, 15), kPlanHourMs, 7);
  CraftReviewItem hold = planHold(2, planAt(0, 9), 2 * kPlanHourMs, 7);
  hold.evidence = CraftProposalEvidence{3, 0, 0, 5'400'000, WorkType::coding};
  CraftReviewItem plainHold = planHold(3, planAt(4, 14));
  snapshot.items = {move, hold, plainHold};
  const CraftContentModel model = build(snapshot);

  const CraftCanvasBlockModel* out = findBlock(model, "event-11");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->proposalID, 1);
  EXPECT_EQ(out->state, State::proposedOut);
  EXPECT_EQ(out->status, "Move from here");
  EXPECT_EQ(out->title, "Design review");
  EXPECT_EQ(out->kind, Kind::oneOnOne);
  EXPECT_TRUE(out->hasVideoLink);
  EXPECT_EQ(out->calendarColorHex, "#3366CC");
  EXPECT_EQ(out->blockKey, "key-11");
  EXPECT_DOUBLE_EQ(out->displayStartMinute, 540);
  EXPECT_DOUBLE_EQ(out->displayEndMinute, 600);

  const CraftCanvasBlockModel* in = findBlock(model, "move-in-1");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->day, planDay(2));
  EXPECT_EQ(in->start, planAt(2, 15));
  EXPECT_EQ(in->state, State::proposedIn);
  EXPECT_EQ(in->status, "Move here");
  EXPECT_EQ(in->title, "Design review");
  EXPECT_EQ(in->kind, Kind::oneOnOne);
  EXPECT_TRUE(in->hasVideoLink);
  EXPECT_EQ(in->calendarColorHex, "#3366CC");
  EXPECT_EQ(in->blockKey, std::nullopt);
  EXPECT_DOUBLE_EQ(in->displayStartMinute, 900);

  const CraftCanvasBlockModel* focus = findBlock(model, "hold-2");
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->title, "Coding");
  EXPECT_EQ(focus->state, State::proposedHold);
  EXPECT_EQ(focus->status, "Proposed hold");
  EXPECT_EQ(focus->kind, Kind::orluneHold);
  EXPECT_EQ(focus->calendarColorHex, std::nullopt);
  EXPECT_FALSE(focus->hasVideoLink);
  EXPECT_EQ(findBlock(model, "hold-3")->title, "Focus");

  const CraftCanvasBlockModel* planning = findBlock(model, "event-12");
  ASSERT_NE(planning, nullptr);
  EXPECT_EQ(planning->kind, Kind::group);
  EXPECT_EQ(planning->state, State::scheduled);
  EXPECT_EQ(planning->proposalID, std::nullopt);
  EXPECT_EQ(planning->calendarColorHex, std::nullopt);
}

TEST(CraftContentBuilderTest, OnlyMondayToFridayAndOnlyShownEventsMakeBlocks) {
  CraftReviewSnapshot snapshot = planSnapshot();
  CraftPlanningEvent declined = planEvent(2, 1, 9, 10);
  declined.responseStatus = "declined";
  CraftPlanningEvent ownHold = planEvent(3, 1, 11, 12);
  ownHold.isOrluneHold = true;
  ownHold.calendarID = "holds";
  CraftPlanningEvent inactive = planEvent(4, 1, 13, 14);
  inactive.isActive = false;
  snapshot.events = {planEvent(1, 0, 9, 10), declined, ownHold, inactive, planEvent(5, 5, 9, 10)};
  snapshot.items = {planMove(1, 1, planAt(0, 9), planAt(5, 10)), planHold(2, planAt(5, 9)),
                    planHold(3, planAt(1, 16))};
  const CraftContentModel model = build(snapshot);
  EXPECT_EQ(blockLines(model), (std::vector<std::string>{"03 event-1 proposedOut Move from here",
                                                         "04 hold-3 proposedHold Proposed hold"}));
  ASSERT_EQ(model.calendarOptions.size(), 1u);
  EXPECT_EQ(model.calendarOptions.front().id, "work");
}

TEST(CraftContentBuilderTest, TheFilterHidesOnlyEventsNoMoveStandsOn) {
  CraftReviewSnapshot snapshot = planSnapshot();
  CraftPlanningEvent reminder = planEvent(1, 0, 9, 10, "Water plants");
  reminder.otherAttendeeCount = 0;
  CraftPlanningEvent movedReminder = planEvent(2, 0, 11, 12, "Solo");
  movedReminder.otherAttendeeCount = 0;
  CraftPlanningEvent hidden = planEvent(3, 1, 9, 10, "Private 1:1");
  hidden.calendarID = "private";
  CraftPlanningEvent movedHidden = planEvent(4, 1, 11, 12, "Moved 1:1");
  movedHidden.calendarID = "private";
  CraftPlanningEvent freeTime = planEvent(5, 2, 9, 10, "Office hours");
  freeTime.availability = "free";
  snapshot.events = {reminder, movedReminder, hidden, movedHidden, freeTime, planEvent(6, 2, 11, 12)};
  snapshot.items = {planMove(1, 2, movedReminder.start, planAt(3, 9)),
                    planMove(2, 4, movedHidden.start, planAt(3, 11))};
  snapshot.filter.showsReminders = false;
  snapshot.filter.hiddenCalendarIDs = {"private"};
  const CraftContentModel model = build(snapshot);
  EXPECT_EQ(
      blockLines(model),
      (std::vector<std::string>{"03 event-2 proposedOut Move from here",
                                "04 event-4 proposedOut Move from here", "05 event-6 scheduled Scheduled",
                                "06 move-in-1 proposedIn Move here", "06 move-in-2 proposedIn Move here"}));
  EXPECT_TRUE(model.hasReminders);
  EXPECT_EQ(model.filter, snapshot.filter);
  std::vector<std::string> options;
  for (const auto& option : model.calendarOptions) options.push_back(option.id);
  EXPECT_EQ(options, (std::vector<std::string>{"private", "work"}));  // "Untitled calendar" twice: by id
}

TEST(CraftContentBuilderTest, ChoicesDecideTheMovedMeetingAndItsNewTime) {
  struct Case {
    CraftProposalChoice choice;
    State source;
    bool destination;
  };
  const Case cases[] = {
      {CraftProposalChoice::pending, State::proposedOut, true},
      {CraftProposalChoice::agreed, State::proposedOut, true},
      {CraftProposalChoice::skipped, State::scheduled, false},
      {CraftProposalChoice::unavailable, State::scheduled, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rawValue(c.choice));
    CraftReviewSnapshot snapshot = planSnapshot();
    snapshot.events = {planEvent(1, 0, 9, 10)};
    snapshot.items = {planMove(5, 1, planAt(0, 9), planAt(1, 9), kPlanHourMs, std::nullopt, c.choice)};
    snapshot.filter.hiddenCalendarIDs = {"work"};  // a skipped or unavailable move still shows its meeting
    const CraftContentModel model = build(snapshot);
    const CraftCanvasBlockModel* source = findBlock(model, "event-1");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->state, c.source);
    EXPECT_EQ(source->proposalID.has_value(), c.source == State::proposedOut);
    EXPECT_EQ(findBlock(model, "move-in-5") != nullptr, c.destination);
  }
  // The first move of an event decides; a move without its source event or instants makes no block.
  CraftReviewSnapshot snapshot = planSnapshot();
  snapshot.events = {planEvent(1, 0, 9, 10)};
  CraftReviewItem incomplete = planMove(9, 1, planAt(0, 9), planAt(2, 9));
  incomplete.proposal.destinationEnd = std::nullopt;
  snapshot.items = {
      planMove(7, 1, planAt(0, 9), planAt(1, 9), kPlanHourMs, std::nullopt, CraftProposalChoice::skipped),
      planMove(8, 1, planAt(0, 9), planAt(1, 11)), planMove(10, 99, planAt(0, 9), planAt(3, 9)), incomplete};
  const CraftContentModel model = build(snapshot);
  EXPECT_EQ(blockLines(model), (std::vector<std::string>{"03 event-1 scheduled Scheduled",
                                                         "04 move-in-8 proposedIn Move here"}));
}

TEST(CraftContentBuilderTest, HoldStatesFollowTheDecisionAndOnceCommittedTheWrite) {
  using Write = CraftHoldWriteState;
  const CraftReviewMode review = CraftReviewMode::of(CraftReviewMode::Kind::review);
  const CraftReviewMode committed = CraftReviewMode::of(CraftReviewMode::Kind::committed);
  struct Case {
    CraftProposalChoice choice;
    std::optional<Write> write;
    CraftReviewMode mode;
    State state;
  };
  const Case cases[] = {
      {CraftProposalChoice::pending, std::nullopt, review, State::proposedHold},
      {CraftProposalChoice::agreed, Write::failed, review, State::proposedHold},
      {CraftProposalChoice::agreed, std::nullopt, committed, State::proposedHold},
      {CraftProposalChoice::unavailable, std::nullopt, review, State::unavailable},
      {CraftProposalChoice::unavailable, Write::written, committed, State::unavailable},
      {CraftProposalChoice::agreed, Write::staged, committed, State::staged},
      {CraftProposalChoice::agreed, Write::pending, committed, State::staged},
      {CraftProposalChoice::agreed, Write::writing, committed, State::staged},
      {CraftProposalChoice::agreed, Write::written, committed, State::written},
      {CraftProposalChoice::agreed, Write::failed, committed, State::failed},
      {CraftProposalChoice::agreed, Write::unknown, committed, State::unknown},
      {CraftProposalChoice::agreed, Write::conflict, committed, State::unknown},
      {CraftProposalChoice::agreed, Write::missing, committed, State::unknown},
      {CraftProposalChoice::agreed, Write::unavailable, committed, State::unavailable},
      {CraftProposalChoice::agreed, Write::deletionObserved, committed, State::unavailable},
      {CraftProposalChoice::agreed, Write::outcomeFinalized, committed, State::unavailable},
      {CraftProposalChoice::agreed, Write::honored, committed, State::unavailable},
      {CraftProposalChoice::agreed, Write::expired, committed, State::unavailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.choice)) + " " +
                 (c.write ? std::string(rawValue(*c.write)) : "none"));
    EXPECT_EQ(craftHoldBlockState(c.choice, c.write, c.mode), c.state);
    CraftReviewSnapshot snapshot = planSnapshot();
    snapshot.mode = c.mode;
    snapshot.items = {planHold(4, planAt(2, 10), kPlanHourMs, std::nullopt, c.choice)};
    if (c.write) snapshot.holdWriteStates[4] = *c.write;
    const CraftContentModel model = build(snapshot);
    const CraftCanvasBlockModel* hold = findBlock(model, "hold-4");
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->state, c.state);
    EXPECT_EQ(hold->status, craftCanvasBlockStatusText(c.state, Localizer{}));
  }
  // A skipped hold makes no block.
  CraftReviewSnapshot snapshot = planSnapshot();
  snapshot.items = {planHold(4, planAt(2, 10), kPlanHourMs, std::nullopt, CraftProposalChoice::skipped)};
  EXPECT_EQ(findBlock(build(snapshot), "hold-4"), nullptr);
}

TEST(CraftContentBuilderTest, DisplayMinutesAcrossMidnightAndBackwardsBlocks) {
  CraftReviewSnapshot snapshot = planSnapshot();
  CraftPlanningEvent late = planEvent(1, 0, 23, 24);
  late.start = planAt(0, 23, 30);
  late.end = planAt(1, 0, 30);
  CraftPlanningEvent backwards = planEvent(2, 1, 10, 9);
  CraftPlanningEvent seconds = planEvent(3, 2, 9, 10);
  seconds.start += 90'500;  // 09:01:30.5
  snapshot.events = {late, backwards, seconds};
  const CraftContentModel model = build(snapshot);
  EXPECT_DOUBLE_EQ(findBlock(model, "event-1")->displayStartMinute, 1410);
  EXPECT_DOUBLE_EQ(findBlock(model, "event-1")->displayEndMinute, 1470);
  EXPECT_DOUBLE_EQ(findBlock(model, "event-2")->displayStartMinute, 600);
  EXPECT_DOUBLE_EQ(findBlock(model, "event-2")->displayEndMinute, 540);  // the end's own minute
  EXPECT_NEAR(findBlock(model, "event-3")->displayStartMinute, 541 + 30.5 / 60, 1e-9);
  EXPECT_EQ(findBlock(model, "event-2")->blockKey, std::nullopt);  // no label on a block without length
}

TEST(CraftContentBuilderTest, BlocksOfADayAreAllDayFirstThenByStartThenById) {
  CraftReviewSnapshot snapshot = planSnapshot();
  CraftPlanningEvent allDay = planEvent(9, 0, 0, 24, "Offsite");
  allDay.isAllDay = true;
  snapshot.events = {planEvent(20, 0, 10, 11), planEvent(3, 0, 10, 11), allDay, planEvent(4, 0, 8, 9)};
  snapshot.items = {planHold(100, planAt(0, 10))};
  const CraftContentModel model = build(snapshot);
  std::vector<std::string> ids;
  for (const auto& block : model.days[0].blocks) ids.push_back(block.id);
  // "event-20" before "event-3" and "hold-100": plain character order.
  EXPECT_EQ(ids, (std::vector<std::string>{"event-9", "event-4", "event-20", "event-3", "hold-100"}));
  EXPECT_EQ(model.days[0].blocks[0].kind, Kind::reminder);  // all day reads as a reminder
  EXPECT_EQ(model.days[0].blocks[0].blockKey, std::nullopt);
}

TEST(CraftContentBuilderTest, PlanLabelsByAssignmentClearingAndCalendar) {
  CraftReviewSnapshot snapshot = planSnapshot();
  CraftPlanningEvent other = planEvent(4, 0, 13, 14);
  other.calendarID = "personal";
  snapshot.events = {planEvent(1, 0, 9, 10), planEvent(2, 0, 10, 11), planEvent(3, 0, 11, 12), other,
                     planEvent(5, 0, 15, 16)};
  snapshot.blockLabels.assigned = {{"key-1", 7}, {"key-5", 99}};
  snapshot.blockLabels.cleared = {"key-2"};
  snapshot.blockLabels.byCalendar = {{"work", 8}};
  snapshot.planLabels = {{7, "Coding", {}, std::nullopt}, {8, "Meetings", {}, std::string("work")}};
  const CraftContentModel model = build(snapshot);
  struct Case {
    const char* id;
    std::optional<std::int64_t> label;
    std::optional<std::string> name;
  };
  const Case cases[] = {{"event-1", 7, "Coding"},
                        {"event-2", std::nullopt, std::nullopt},
                        {"event-3", 8, "Meetings"},
                        {"event-4", std::nullopt, std::nullopt},
                        {"event-5", 99, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const CraftCanvasBlockModel* block = findBlock(model, c.id);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->blockKey.has_value());
    EXPECT_EQ(block->planLabelID, c.label);
    EXPECT_EQ(block->planLabelName, c.name);
  }
}

TEST(CraftContentBuilderTest, TheLabelChartCountsLabelledBlocksAndAgreedHolds) {
  CraftReviewSnapshot snapshot = planSnapshot();
  CraftPlanningEvent declined = planEvent(2, 1, 9, 10);
  declined.responseStatus = "declined";
  CraftPlanningEvent saturday = planEvent(3, 5, 9, 10);
  snapshot.events = {planEvent(1, 0, 9, 11), declined, saturday};
  snapshot.blockLabels.byCalendar = {{"work", 8}};
  snapshot.planLabels = {{8, "Meetings", {}, std::nullopt}};
  snapshot.filter.hiddenCalendarIDs = {"work"};  // the filter plays no part in the chart
  snapshot.items = {planHold(1, planAt(2, 9), kPlanHourMs, std::nullopt, CraftProposalChoice::agreed),
                    planHold(2, planAt(3, 9), kPlanHourMs, std::nullopt, CraftProposalChoice::pending)};
  const CraftContentModel model = build(snapshot);
  ASSERT_TRUE(model.labelChart.has_value());
  ASSERT_EQ(model.labelChart->rows.size(), 2u);
  EXPECT_EQ(model.labelChart->rows[0].name, "Meetings");
  EXPECT_EQ(model.labelChart->rows[0].plannedMs, 2 * kPlanHourMs);
  EXPECT_EQ(model.labelChart->rows[0].value, "2h");
  EXPECT_EQ(model.labelChart->rows[1].name, "Focus holds");
  EXPECT_EQ(model.labelChart->rows[1].plannedMs, kPlanHourMs);
}

TEST(CraftContentBuilderTest, EventTitlesAndCalendarOptions) {
  const Localizer english;
  CraftPlanningEvent event = planEvent(1, 0, 9, 10, " \n ");
  event.otherAttendeeCount = 0;
  EXPECT_EQ(craftCanvasEventTitle(event, english), "Busy");
  event.isAllDay = true;
  EXPECT_EQ(craftCanvasEventTitle(event, english), "Busy all day");
  event.isAllDay = false;
  event.otherAttendeeCount = 1;
  EXPECT_EQ(craftCanvasEventTitle(event, english), "Untitled meeting");
  event.title = "\u2003Retro\u2028";
  EXPECT_EQ(craftCanvasEventTitle(event, english), "Retro");

  auto onCalendar = [](std::string id, std::optional<std::string> color) {
    CraftPlanningEvent e = planEvent(1, 0, 9, 10);
    e.calendarID = std::move(id);
    e.calendarColorHex = std::move(color);
    return e;
  };
  const std::vector<CraftPlanningEvent> events = {
      onCalendar("w10", "#111111"), onCalendar("w9", "#222222"), onCalendar("w10", "#333333"),
      onCalendar("blank", std::nullopt), onCalendar("gone", "#444444")};
  const std::map<std::string, std::string> names = {
      {"w10", "Work 10"}, {"w9", " Work 9 "}, {"blank", "  \n"}};
  const auto options = craftCalendarOptions(events, names, english);
  EXPECT_EQ(options, (std::vector<CraftCalendarOption>{{"blank", "Untitled calendar", std::nullopt},
                                                       {"gone", "Untitled calendar", "#444444"},
                                                       {"w9", "Work 9", "#222222"},
                                                       {"w10", "Work 10", "#111111"}}));
  EXPECT_EQ(planLabelNamesByID({{1, "A"}, {2, "B"}, {1, "C"}}),
            (std::map<std::int64_t, std::string>{{1, "A"}, {2, "B"}}));
}

}  // namespace
}  // namespace orlune
