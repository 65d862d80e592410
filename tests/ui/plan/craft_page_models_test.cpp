#include <gtest/gtest.h>

#include "base/localization.h"
#include "craft_plan_fixtures.h"
#include "ui/plan/craft_action_list_model.h"
#include "ui/plan/craft_content_layout.h"
#include "ui/plan/craft_filter_bar_model.h"
#include "ui/plan/craft_page_presentation.h"
#include "ui/plan/craft_readiness.h"
#include "ui/plan/craft_review_panel_model.h"
#include "ui/plan/craft_week_offset.h"

namespace orlune {
namespace {

using Mode = CraftReviewMode::Kind;
using Status = CalendarTruthStatus;
using Readiness = CraftReadinessPresentation::Kind;

CraftReviewSnapshot snapshotWith(Status status, CraftReviewMode mode) {
  auto snapshot = plan_testing::planSnapshot();
  snapshot.calendarStatus = status;
  snapshot.mode = mode;
  return snapshot;
}

TEST(CraftReadinessTest, TheCalendarWinsOverTheDraftsModeAndOnlyAReadyCalendarLetsADraftThrough) {
  const Localizer localizer;
  struct Case {
    bool loaded;
    Status status;
    Mode mode;
    Readiness expected;
    std::string title;
    std::optional<CraftReadinessAction> action;
  };
  const std::vector<Case> cases = {
      {false, Status::off, Mode::stale, Readiness::loading, "", std::nullopt},
      {true, Status::off, Mode::stale, Readiness::blocked, "Calendar is off",
       CraftReadinessAction::openCalendarSettings},
      {true, Status::checking, Mode::review, Readiness::blocked, "Checking Calendar", std::nullopt},
      {true, Status::stale, Mode::review, Readiness::blocked, "This plan needs a fresh look",
       CraftReadinessAction::regenerateDraft},
      {true, Status::revoked, Mode::review, Readiness::blocked, "Calendar can't be read",
       CraftReadinessAction::openSystemCalendarSettings},
      {true, Status::failed, Mode::committed, Readiness::blocked, "Calendar could not be checked",
       CraftReadinessAction::retryCalendar},
      {true, Status::ready, Mode::stale, Readiness::blocked, "This plan needs a fresh look",
       CraftReadinessAction::regenerateDraft},
      {true, Status::ready, Mode::learning, Readiness::ready, "", std::nullopt},
      {true, Status::ready, Mode::review, Readiness::ready, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.status)) + " loaded=" + std::to_string(c.loaded));
    const auto mode = c.mode == Mode::learning
                          ? CraftReviewMode::learning(CraftLearningReason{CraftNoEligibleFocusOutcomes{}})
                          : CraftReviewMode::of(c.mode);
    const auto readiness = craftReadiness(c.loaded, snapshotWith(c.status, mode), localizer);
    EXPECT_EQ(readiness.kind, c.expected);
    if (c.expected != Readiness::blocked) continue;
    EXPECT_EQ(readiness.blocked->title, c.title);
    EXPECT_EQ(readiness.blocked->action, c.action);
    EXPECT_EQ(readiness.blocked->actionTitle.has_value(), c.action.has_value());
  }
  // The stale calendar blames the calendar; the stale draft the user's patterns.
  EXPECT_EQ(craftReadiness(true, snapshotWith(Status::stale, CraftReviewMode::of(Mode::review)), localizer)
                .blocked->message,
            "Calendar changed since this draft was prepared.");
  EXPECT_EQ(craftReadiness(true, snapshotWith(Status::ready, CraftReviewMode::of(Mode::stale)), localizer)
                .blocked->message,
            "Your schedule or work patterns changed since this draft was prepared.");
  EXPECT_EQ(craftReadiness(true, snapshotWith(Status::ready, CraftReviewMode::of(Mode::stale)), localizer),
            craftReadiness(true, snapshotWith(Status::ready, CraftReviewMode::of(Mode::stale)), localizer));
  // Calendars that cannot be read are named as every page names them.
  const auto revoked = snapshotWith(Status::revoked, CraftReviewMode::of(Mode::review));
  EXPECT_EQ(craftReadiness(true, revoked, localizer, CalendarSourceName::desktop()).blocked->message,
            "Orlune can't read your desktop's calendars (Evolution Data Server). Choose your calendars in "
            "Settings → Permissions to review or finish this plan.");
  EXPECT_EQ(
      craftReadiness(true, revoked, localizer, CalendarSourceName::ofFolder("~/calendars")).blocked->message,
      "Orlune can't read the calendar folder ~/calendars. Choose your calendars in Settings → Permissions "
      "to review or finish this plan.");
}

TEST(CraftReadinessTest, NoticesNameTheRoomOrWhyNothingCanMove) {
  const Localizer localizer;
  const auto full = CraftNoticePresentation::noSafeDraft(true, 0, localizer);
  EXPECT_EQ(full.title, "Nothing can move safely");
  EXPECT_EQ(full.icon, IconGlyph::info);
  const auto room = CraftNoticePresentation::noSafeDraft(false, 5'400'000, localizer);
  EXPECT_EQ(room.title, "Next week already has room");
  EXPECT_EQ(room.message, "There is already 1h 30m of unbroken time next week, so nothing needed moving.");
  EXPECT_EQ(room.icon, IconGlyph::circleCheck);
  EXPECT_EQ(room.spokenText(), "Next week already has room. " + room.message);
  const auto learning = CraftNoticePresentation::learning(localizer);
  EXPECT_EQ(learning.spokenText(), learning.message);  // no leading ". "
}

TEST(CraftContentLayoutTest, WidthsChooseTheArrangementInclusively) {
  using Kind = CraftContentLayout::Kind;
  const auto production = CraftContentRenderingMode::production;
  const auto gallery = CraftContentRenderingMode::staticGallery;
  struct Case {
    double width;
    bool review;
    CraftContentRenderingMode mode;
    Kind kind;
    double side;
  };
  const std::vector<Case> cases = {
      // From 960 the review stands beside the week canvas, giving way to
      // the canvas's least width (624) down to 300; 360 from 996.
      {960, true, production, Kind::wide, 324},
      {980, true, production, Kind::wide, 344},
      {996, true, production, Kind::wide, 360},
      {1400, true, production, Kind::wide, 360},
      {960, true, gallery, Kind::wide, 360},
      {959, true, production, Kind::narrowSide, 360},
      {620, true, production, Kind::narrowSide, 300},
      {620, true, gallery, Kind::narrowSide, 297.6},
      {619, true, production, Kind::narrowStacked, 619},
      {960, false, production, Kind::wide, 0},
      {700, false, production, Kind::narrowStacked, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const auto layout = craftContentLayout(c.width, c.review, c.mode);
    EXPECT_EQ(layout.kind, c.kind);
    EXPECT_NEAR(layout.sideColumnWidth, c.side, 0.001);
  }
}

// The plan-label chart goes first in the side column while the review
// shows; in the learning and no-safe-draft modes (no review) it stands
// beside the week canvas, 300 wide, or under the day.
TEST(CraftContentLayoutTest, TheLabelChartHasAPlaceInEveryMode) {
  using Chart = CraftContentLayout::Chart;
  const auto production = CraftContentRenderingMode::production;
  const struct {
    double width;
    bool review;
    bool chart;
    Chart where;
    bool beside;
    double columnWidth;
  } cases[] = {
      {1200, true, true, Chart::firstInSideColumn, true, 360},
      {1200, false, true, Chart::besideCanvas, true, 300},
      {960, false, true, Chart::besideCanvas, true, 300},
      {959, false, true, Chart::underDay, false, 959},
      {700, true, true, Chart::firstInSideColumn, true, 336},
      {600, true, true, Chart::firstInSideColumn, false, 600},
      {1200, false, false, Chart::none, false, 0},
      {1200, true, false, Chart::none, true, 360},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " " << c.review << " " << c.chart);
    const auto layout = craftContentLayout(c.width, c.review, production, c.chart);
    EXPECT_EQ(layout.chart, c.where);
    EXPECT_EQ(layout.columnBeside, c.beside);
    EXPECT_NEAR(layout.columnWidth, c.columnWidth, 0.001);
  }
}

TEST(CraftContentLayoutTest, TheHeaderPutsItsFiltersBelowTheTitleWhenTheyDoNotFit) {
  EXPECT_TRUE(craftControlsFitOnOneLine(700, 300, 200));
  EXPECT_TRUE(craftControlsFitOnOneLine(520, 300, 200));
  EXPECT_FALSE(craftControlsFitOnOneLine(519, 300, 200));
  EXPECT_TRUE(craftControlsFitOnOneLine(100, 300, 0));  // no bar
}

CraftReviewGroupModel group(std::string day, CraftProposalChoice choice, std::vector<std::int64_t> ids) {
  CraftReviewGroupModel g;
  g.id = "proposal-" + std::to_string(ids.front());
  g.sourceDay = std::move(day);
  g.proposalIDs = std::move(ids);
  g.title = "Open a focus block on Tuesday";
  g.choice = choice;
  return g;
}

TEST(CraftContentLayoutTest, TheCursorIsClampedAndSettlementNeedsAGroupWithoutPending) {
  CraftContentModel model;
  EXPECT_EQ(craftClampedCursor(model), 0);
  EXPECT_FALSE(craftAllChoicesSettled(model));
  for (int i = 0; i < 5; ++i) model.reviewGroups.push_back(group("d", CraftProposalChoice::agreed, {i + 1}));
  model.cursor = -3;
  EXPECT_EQ(craftClampedCursor(model), 0);
  model.cursor = 9;
  EXPECT_EQ(craftClampedCursor(model), 4);
  model.reviewGroups[2].choice = CraftProposalChoice::unavailable;
  EXPECT_TRUE(craftAllChoicesSettled(model));
  model.reviewGroups[3].choice = CraftProposalChoice::pending;
  EXPECT_FALSE(craftAllChoicesSettled(model));
}

TEST(CraftFilterBarModelTest, MenusCountShownCalendarsAndKeepRemindersReachable) {
  const Localizer localizer;
  const std::vector<CraftCalendarOption> options = {{"a", "Work", {}}, {"b", "Home", {}}, {"c", "Team", {}}};
  CraftCanvasFilter filter;
  filter.hiddenCalendarIDs = {"gone"};
  auto bar = craftFilterBarModel(options, false, filter, localizer);
  ASSERT_TRUE(bar.calendars);
  EXPECT_EQ(bar.calendars->label, "All calendars");  // an id no longer offered does not count
  EXPECT_EQ(bar.calendars->alternatives.size(), 4u);
  EXPECT_FALSE(bar.reminders);  // no reminders and shown: no menu
  filter.hiddenCalendarIDs = {"a", "b", "c"};
  filter.showsReminders = false;
  bar = craftFilterBarModel(options, false, filter, localizer);
  EXPECT_EQ(bar.calendars->label, "0 of 3 calendars");
  ASSERT_TRUE(bar.reminders);  // hidden reminders can always be shown again
  EXPECT_EQ(bar.reminders->label, "Reminders hidden");
  EXPECT_EQ(bar.reminders->icon, IconGlyph::bellOff);
  EXPECT_FALSE(craftFilterBarModel({}, true, {}, localizer).calendars);

  const auto shown = craftToggledCalendar(filter, "b");
  EXPECT_EQ(shown.hiddenCalendarIDs, (std::set<std::string>{"a", "c"}));
  EXPECT_FALSE(shown.showsReminders);
  EXPECT_EQ(craftToggledCalendar(shown, "b").hiddenCalendarIDs, filter.hiddenCalendarIDs);
  EXPECT_TRUE(craftToggledReminders(filter).showsReminders);
  EXPECT_EQ(craftToggledReminders(filter).hiddenCalendarIDs, filter.hiddenCalendarIDs);
}

TEST(CraftReviewPanelModelTest, NavigationDecisionAndFinishFollowTheCursorAndFinishState) {
  const Localizer localizer;
  const std::vector<CraftReviewGroupModel> groups = {
      group("2025-03-04", CraftProposalChoice::pending, {1}),
      group("2025-03-05", CraftProposalChoice::agreed, {2}),
      group("2025-03-06", CraftProposalChoice::unavailable, {3})};
  const auto ready = CraftFinishState::ready(7);
  EXPECT_TRUE(craftReviewPanelModel({}, 0, ready, false, localizer).empty);
  EXPECT_TRUE(craftReviewPanelModel(groups, 3, ready, false, localizer).empty);

  auto first = craftReviewPanelModel(groups, 0, ready, false, localizer);
  EXPECT_EQ(first.position, "Suggestion 1 of 3");
  EXPECT_TRUE(first.offersChoice);
  EXPECT_FALSE(first.previousEnabled);
  EXPECT_EQ(first.previousIndex, 0);
  EXPECT_EQ(first.nextIndex, 1);
  EXPECT_FALSE(first.finishEnabled);  // a suggestion is still pending

  auto last = craftReviewPanelModel(groups, 2, ready, true, localizer);
  EXPECT_FALSE(last.nextEnabled);
  EXPECT_EQ(last.nextIndex, 2);
  EXPECT_EQ(last.badge->text, "Unavailable");
  EXPECT_TRUE(last.finishEnabled);

  const auto one = craftReviewPanelModel({groups[0]}, 0, ready, false, localizer);
  EXPECT_FALSE(one.previousEnabled);
  EXPECT_FALSE(one.nextEnabled);

  EXPECT_EQ(craftReviewPanelModel(groups, 1, CraftFinishState::validating(7), true, localizer).finish,
            CraftReviewPanelModel::FinishKind::validating);
  using Blocker = CraftFinishBlocker::Kind;
  struct Case {
    CraftFinishState state;
    std::optional<std::string> message;
  };
  const std::vector<Case> cases = {
      {CraftFinishState::blocked(CraftFinishBlocker::of(Blocker::staleDraft)),
       "This draft is no longer current. Regenerate it before finishing."},
      {CraftFinishState::blocked(CraftFinishBlocker::of(Blocker::validationFailed)),
       "Calendar changed during validation. Review this draft and try again."},
      {CraftFinishState::blocked(CraftFinishBlocker::of(Blocker::reviewIncomplete)), std::nullopt},
      {CraftFinishState::blocked(CraftFinishBlocker::calendarNot(Status::off)), std::nullopt},
      {CraftFinishState::committed({}), std::nullopt},
  };
  for (const auto& c : cases) {
    const auto panel = craftReviewPanelModel(groups, 1, c.state, true, localizer);
    EXPECT_EQ(panel.failureMessage, c.message);
    EXPECT_EQ(panel.finish, CraftReviewPanelModel::FinishKind::button);
    EXPECT_FALSE(panel.finishEnabled);
  }
}

TEST(CraftActionListModelTest, AgreedGroupsListTheirMovesThenTheirWrittenHolds) {
  const Localizer localizer;
  CraftContentModel model;
  auto agreed = group("2025-03-04", CraftProposalChoice::agreed, {10, 11, 12});
  agreed.moves = {{10, "", "", "Tuesday 10:00 AM → Thursday 2:00 PM", std::nullopt},
                  {11, "", "", "Tuesday 11:00 AM → Thursday 3:00 PM", CraftMoveObservation::unavailable}};
  model.reviewGroups = {agreed, group("2025-03-05", CraftProposalChoice::skipped, {20}),
                        group("2025-03-06", CraftProposalChoice::agreed, {30, 31})};
  model.holdWriteStates = {{12, CraftHoldWriteState::written},
                           {30, CraftHoldWriteState::failed},
                           {20, CraftHoldWriteState::pending}};
  model.lifecycleCounts = {2, 3, 0, 1};
  const auto list = craftActionListModel(model, localizer);
  EXPECT_EQ(list.summary, "2 waiting, 3 added, 0 failed, 1 need reconciliation.");
  ASSERT_EQ(list.groups.size(), 2u);
  ASSERT_EQ(list.groups[0].rows.size(), 3u);
  EXPECT_EQ(list.groups[0].rows[0].status, (CraftStatusText{"Move in Calendar", "Yellow"}));
  EXPECT_EQ(list.groups[0].rows[1].status, (CraftStatusText{"No longer available", "Red"}));
  EXPECT_EQ(list.groups[0].rows[2].status, (CraftStatusText{"Added to Calendar", "Green"}));
  EXPECT_FALSE(list.groups[0].rows[2].retryProposalID);
  ASSERT_EQ(list.groups[1].rows.size(), 1u);  // 31 has no write: no row
  EXPECT_EQ(list.groups[1].rows[0].retryProposalID, 30);
  EXPECT_EQ(craftHoldStatus(CraftHoldWriteState::unavailable, localizer).color, "MutedInk");
}

TEST(CraftWeekOffsetTest, WeeksCountFromThisMondayInTheUtcGregorianCalendar) {
  const Calendar zone = plan_testing::planZone();
  const std::int64_t wednesday = plan_testing::planAt(2, 23, 30);  // 2025-03-05 late evening in New York
  EXPECT_EQ(craftWeekStartDay(wednesday, zone, 0), "2025-03-03");
  EXPECT_EQ(craftWeekStartDay(wednesday, zone, 1), "2025-03-10");
  EXPECT_EQ(craftWeekStartDay(wednesday, zone, -1), "2025-02-24");
  EXPECT_EQ(craftWeekStartDay(wednesday, zone, -53), "2024-02-26");
  // Across the spring clock change (2025-03-09 in New York) a week stays seven days.
  EXPECT_EQ(craftWeekStartDay(plan_testing::planAt(7, 12), zone, 0), "2025-03-10");
  EXPECT_EQ(craftWeekFriday("2025-03-03"), "2025-03-07");
}

struct PresentationCase {
  std::int64_t offset;
  Status status;
  CraftReviewMode mode;
  CraftPagePresentation::Body body;
  bool notice;
  bool showsReview;
  bool actions;
  bool filterBar;
  bool usableTime;
};

TEST(CraftPagePresentationTest, EveryModeOfNextWeekAndTheOtherWeeksHeaders) {
  const Localizer localizer;
  using Body = CraftPagePresentation::Body;
  const auto learning = CraftReviewMode::learning(CraftLearningReason{CraftNoEligibleFocusOutcomes{}});
  const std::vector<PresentationCase> cases = {
      {1, Status::ready, CraftReviewMode::of(Mode::review), Body::week, false, true, true, true, true},
      {1, Status::ready, CraftReviewMode::of(Mode::committed), Body::week, false, true, false, true, true},
      {1, Status::ready, learning, Body::week, true, false, false, true, false},
      {1, Status::ready, CraftReviewMode::of(Mode::noSafeDraft), Body::week, true, false, false, true, false},
      {1, Status::ready, CraftReviewMode::of(Mode::empty), Body::unavailable, false, false, false, false,
       false},
      {1, Status::ready, CraftReviewMode::of(Mode::stale), Body::unavailable, false, false, false, false,
       false},
      {1, Status::off, CraftReviewMode::of(Mode::review), Body::unavailable, false, false, false, false,
       true},
      {0, Status::ready, CraftReviewMode::of(Mode::review), Body::nothing, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode.kind));
    auto snapshot = snapshotWith(c.status, c.mode);
    snapshot.usableTime.scheduledMs = 7'200'000;
    snapshot.usableTime.acceptedMs = 3'600'000;
    CraftContentModel model;
    model.calendarOptions = {{"work", "Work", {}}};
    CraftPageInputs inputs;
    inputs.weekOffset = c.offset;
    inputs.hasLoadedSnapshot = true;
    inputs.snapshot = &snapshot;
    inputs.model = &model;
    inputs.otherWeekStart = "2025-03-03";
    const auto page = craftPagePresentation(inputs, localizer);
    EXPECT_EQ(page.body, c.body);
    EXPECT_EQ(page.notice.has_value(), c.notice);
    EXPECT_EQ(page.showsReview, c.showsReview);
    EXPECT_EQ(page.reviewActions, c.actions);
    EXPECT_EQ(page.controls.filterBar.has_value(), c.filterBar);
    EXPECT_EQ(page.controls.usableTime.has_value(), c.usableTime);
    if (c.usableTime) {
      EXPECT_EQ(*page.controls.usableTime, "Appreciable focus time 2h \u2192 1h");
    }
  }

  auto snapshot = snapshotWith(Status::ready, CraftReviewMode::of(Mode::review));
  CraftContentModel model;
  CraftPageInputs inputs;
  inputs.snapshot = &snapshot;
  inputs.model = &model;
  inputs.otherWeekStart = "2025-03-03";
  auto page = craftPagePresentation(inputs, localizer);
  EXPECT_EQ(page.readiness.kind, Readiness::loading);
  EXPECT_EQ(page.body, Body::nothing);
  EXPECT_EQ(page.controls.weekLabel, "2025-03-03\u20132025-03-09");  // no days: the day keys
  EXPECT_EQ(page.controls.spokenWeekLabel, "Planning for 2025-03-03\u20132025-03-09");
  EXPECT_FALSE(page.controls.hasNext);
  inputs.weekOffset = 0;
  page = craftPagePresentation(inputs, localizer);
  EXPECT_EQ(page.controls.weekPrefix, "This week");
  EXPECT_EQ(page.controls.spokenWeekLabel, "This week, Mar 3\u2013Mar 7");
  EXPECT_TRUE(page.controls.hasNext);
  inputs.weekOffset = -2;
  page = craftPagePresentation(inputs, localizer);
  EXPECT_FALSE(page.controls.weekPrefix);
  EXPECT_EQ(page.controls.spokenWeekLabel, "Week of Mar 3\u2013Mar 7");
}

TEST(CraftPagePresentationTest, ThisAndPastWeeksOfferTheirOwnCalendarsInTheFilterBar) {
  const Localizer localizer;
  auto snapshot = snapshotWith(Status::ready, CraftReviewMode::of(Mode::review));
  CraftContentModel next;
  next.calendarOptions = {{"gym", "Gym", {}}, {"work", "Work", {}}};
  next.hasReminders = true;
  PlanWeekContentModel past;
  past.weekStart = "2025-03-03";
  past.calendarOptions = {{"home", "Home", {}}, {"work", "Work", {}}};
  past.filter.hiddenCalendarIDs = {"home"};
  past.filter.showsReminders = true;
  using Item = CraftFilterBarModel::Item;
  struct Case {
    std::int64_t offset;
    std::string weekStart;  // of the week content the page holds
    bool pastReminders;
    std::optional<std::vector<Item>> calendars;
    bool reminders;
  };
  const std::vector<Case> cases = {
      {0, "2025-03-03", false, std::vector<Item>{{"home", "Home", false}, {"work", "Work", true}}, false},
      {-3, "2025-03-03", true, std::vector<Item>{{"home", "Home", false}, {"work", "Work", true}}, true},
      // The store still holds the week left behind: nothing is offered yet.
      {0, "2025-02-24", false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    CraftPageInputs inputs;
    inputs.weekOffset = c.offset;
    inputs.hasLoadedSnapshot = true;
    inputs.snapshot = &snapshot;
    inputs.model = &next;
    inputs.otherWeekStart = "2025-03-03";
    const auto page = craftPagePresentation(inputs, localizer);
    auto week = past;
    week.weekStart = c.weekStart;
    week.hasReminders = c.pastReminders;
    const auto controls = craftShownWeekControls(page.controls, "2025-03-03", week, localizer);
    EXPECT_EQ(controls.weekLabel, page.controls.weekLabel);
    if (!c.calendars) {
      EXPECT_FALSE(controls.filterBar);
      continue;
    }
    ASSERT_TRUE(controls.filterBar);
    ASSERT_TRUE(controls.filterBar->calendars);
    EXPECT_EQ(controls.filterBar->calendars->items, *c.calendars);
    EXPECT_EQ(controls.filterBar->calendars->label, "1 of 2 calendars");
    EXPECT_EQ(controls.filterBar->reminders.has_value(), c.reminders);
  }
}

}  // namespace
}  // namespace orlune
