#include "ui/plan/craft_day_canvas_layout.h"

#include <gtest/gtest.h>

#include "craft_plan_fixtures.h"
#include "ui/plan/craft_canvas_block_tile.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {
namespace {

using namespace plan_testing;
using State = CraftCanvasBlockState;
using Kind = CraftCanvasBlockKind;
using Body = CraftCanvasBlockTileContent::Body;

CraftCanvasBlockModel tileBlock(State state, Kind kind = Kind::group, std::string id = "b",
                                double start = 540, double end = 600) {
  CraftCanvasBlockModel block;
  block.id = std::move(id);
  block.title = "Review";
  block.status = "Status";
  block.state = state;
  block.kind = kind;
  block.displayStartMinute = start;
  block.displayEndMinute = end;
  block.start = static_cast<std::int64_t>(start) * kPlanMinuteMs;
  block.end = static_cast<std::int64_t>(end) * kPlanMinuteMs;
  return block;
}

TEST(CraftCanvasBlockTileTest, StyleByState) {
  using T = CraftTileColor;
  const T calendarFill{T::Source::calendarFill, {}};
  const T calendarInk{T::Source::calendarInk, {}};
  struct Case {
    State state;
    Kind kind;
    T fill;
    T ink;
    bool dashed;
    double outline;
    std::optional<IconGlyph> symbol;
    bool turned;
    bool bar;
    bool holdMarks;
  };
  const std::vector<Case> cases = {
      {State::scheduled, Kind::group, calendarFill, calendarInk, false, 0, std::nullopt, false, true, false},
      {State::scheduled, Kind::orluneHold, calendarFill, calendarInk, false, 0, std::nullopt, false, false,
       false},
      {State::proposedOut, Kind::oneOnOne, T::of(theme::amber14), T::of(theme::yellow), true, 1,
       IconGlyph::arrowUpRight, false, false, false},
      {State::proposedIn, Kind::oneOnOne, T::of(theme::selectionFill11), T::of(theme::selectionFill), false,
       1.5, IconGlyph::arrowUpRight, true, true, false},
      {State::proposedHold, Kind::orluneHold, T::of(theme::purple20), T::of(theme::purple), false, 1,
       std::nullopt, false, false, true},
      {State::staged, Kind::orluneHold, T::of(theme::amber14), T::of(theme::yellow), false, 0.5,
       IconGlyph::clock, false, false, false},
      {State::written, Kind::orluneHold, T::of(theme::mint18), T::of(theme::green), false, 0.5,
       IconGlyph::check, false, false, false},
      {State::failed, Kind::orluneHold, T::of(theme::tomato12), T::of(theme::red), false, 1,
       IconGlyph::triangleAlert, false, false, false},
      {State::unknown, Kind::orluneHold, T::of(theme::amber14), T::of(theme::yellow), true, 1,
       IconGlyph::circleQuestionMark, false, false, false},
      {State::unavailable, Kind::orluneHold, T::of(theme::foreground5), T::of(theme::tertiaryLabel), false,
       0.5, IconGlyph::circleMinus, false, false, false},
  };
  for (const Case& c : cases) {
    const auto style = CraftCanvasBlockTileStyle::of(c.state, c.kind);
    SCOPED_TRACE(std::string(rawValue(c.state)));
    EXPECT_EQ(style.fill, c.fill);
    EXPECT_EQ(style.ink, c.ink);
    EXPECT_EQ(style.dashed, c.dashed);
    EXPECT_DOUBLE_EQ(style.outlineWidth, c.outline);
    EXPECT_EQ(style.symbol, c.symbol);
    EXPECT_EQ(style.symbolTurned, c.turned);
    EXPECT_EQ(style.hasLeadingBar, c.bar);
    EXPECT_EQ(style.hasInnerRing, c.holdMarks);
    EXPECT_EQ(style.hasHoldStripes, c.holdMarks);
  }
}

TEST(CraftCanvasBlockTileTest, ContentFormsAndPadding) {
  const Localizer localizer;
  struct Case {
    State state;
    bool condensed;
    bool markerOnly;
    Body body;
    bool symbol;
    CraftTileInsets padding;
  };
  const std::vector<Case> cases = {
      {State::scheduled, false, false, Body::titleStatusPlan, false, {4, 4, 2, 2}},
      {State::scheduled, true, false, Body::titleStatusPlan, false, {2, 2, 2, 2}},
      {State::proposedOut, false, false, Body::titleStatusPlan, true, {4, 4, 2, 2}},
      {State::proposedHold, false, false, Body::titleOnly, false, {12, 4, 2, 2}},
      {State::proposedHold, true, false, Body::titleOnly, false, {12, 2, 2, 2}},
      {State::written, false, true, Body::none, false, {0, 0, 0, 0}},
      {State::proposedIn, true, true, Body::none, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.state)) + (c.condensed ? " condensed" : "") +
                 (c.markerOnly ? " marker" : ""));
    const auto content =
        CraftCanvasBlockTileContent::of(tileBlock(c.state), c.condensed, c.markerOnly, localizer);
    EXPECT_EQ(content.body, c.body);
    EXPECT_EQ(content.showsSymbol, c.symbol);
    EXPECT_EQ(content.padding, c.padding);
  }
}

TEST(CraftCanvasBlockTileTest, TheStatusLineGoesFirstWhenTheTileIsLow) {
  const Localizer localizer;
  auto hold = tileBlock(State::written, Kind::orluneHold);
  hold.planLabelName = "Coding";
  hold.planStatus = PlanBlockStatus::kept;
  const auto content = CraftCanvasBlockTileContent::of(hold, false, false, localizer);
  ASSERT_TRUE(content.planLine);
  EXPECT_EQ(content.status, "Status");
  // 2 + 16 + 1 + 13 + 1 + 13 + 2 = 48 points for all three lines.
  EXPECT_TRUE(content.keepsStatus(48));
  EXPECT_FALSE(content.keepsStatus(47.5));
  EXPECT_FALSE(content.keepsStatus(28));
  auto plain = tileBlock(State::scheduled);
  const auto withoutPlan = CraftCanvasBlockTileContent::of(plain, false, false, localizer);
  EXPECT_FALSE(withoutPlan.planLine);
  EXPECT_TRUE(withoutPlan.keepsStatus(34));
  const auto proposed =
      CraftCanvasBlockTileContent::of(tileBlock(State::proposedHold), false, false, localizer);
  EXPECT_FALSE(proposed.keepsStatus(500));
}

TEST(CraftWeekdaySelectorTest, ButtonsSelectionAndSpokenNames) {
  std::vector<CraftCanvasDayModel> days(3);
  days[0] = {"2025-03-03", "Monday", "Mar 3", {}, std::nullopt, {}};
  days[1] = {"2025-03-04", "Tuesday", "Mar 4", {}, std::nullopt, {}};
  days[2] = {"2025-03-05", "Mi", "5. März", {}, std::nullopt, {}};
  const auto buttons = craftWeekdayButtons(days, "2025-03-04", Localizer{});
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0], (CraftWeekdayButtonModel{"2025-03-03", "MON", "Mar 3", false, "Show Monday"}));
  EXPECT_EQ(buttons[1], (CraftWeekdayButtonModel{"2025-03-04", "TUE", "Mar 4", true, "Show Tuesday"}));
  EXPECT_EQ(buttons[2].weekday, "MI");  // a shorter name is shown whole
  EXPECT_EQ(buttons[2].date, "5. März");
  for (const auto& button : craftWeekdayButtons(days, "2025-03-08", Localizer{}))
    EXPECT_FALSE(button.isSelected);
}

TEST(CraftDayCanvasLayoutTest, AnEmptyDayWithoutHoursHasTheDefaultSpan) {
  CraftCanvasDayModel day{"2025-03-03", "Monday", "Mar 3", {}, std::nullopt, {}};
  const auto layout = CraftDayCanvasLayout::make(day, 400, 330);
  EXPECT_EQ(layout.timeline, (CraftWeekTimeline{510, 1050}));
  EXPECT_DOUBLE_EQ(layout.blockArea.height, 504);
  EXPECT_DOUBLE_EQ(layout.rail.width, 42);
  EXPECT_DOUBLE_EQ(layout.blockArea.x, 16 + 42);
  EXPECT_DOUBLE_EQ(layout.blockArea.width, 400 - 32 - 42);
  EXPECT_DOUBLE_EQ(layout.height, craftDayCanvasPreferredHeight(day, 330));
  EXPECT_TRUE(layout.timed.empty());
  // A short span still takes the asked minimum.
  day.timeRange = CraftCanvasTimeRange{600, 660};
  EXPECT_DOUBLE_EQ(CraftDayCanvasLayout::make(day, 400, 330).blockArea.height, 330);
}

TEST(CraftDayCanvasLayoutTest, AllDayTilesStackBetweenHeadingAndTimedRegion) {
  CraftCanvasDayModel day{"2025-03-03", "Monday", "Mar 3", {}, CraftCanvasTimeRange{540, 1020}, {}};
  auto first = tileBlock(State::scheduled, Kind::reminder, "a1");
  first.isAllDay = true;
  auto second = first;
  second.id = "a2";
  day.blocks = {first, second, tileBlock(State::scheduled, Kind::group, "t", 600, 660)};
  const auto layout = CraftDayCanvasLayout::make(day, 500, 330);
  ASSERT_EQ(layout.allDay.size(), 2u);
  EXPECT_EQ(layout.allDay[0].frame, (RectF{16, 16 + 40 + 8, 468, 28}));
  EXPECT_EQ(layout.allDay[1].frame, (RectF{16, 16 + 40 + 8 + 36, 468, 28}));
  EXPECT_DOUBLE_EQ(layout.blockArea.y, 16 + 40 + 8 + 72);
  EXPECT_DOUBLE_EQ(layout.height, craftDayCanvasPreferredHeight(day, 330));
  ASSERT_EQ(layout.timed.size(), 1u);
  EXPECT_EQ(layout.timed[0].block->id, "t");
}

TEST(CraftDayCanvasLayoutTest, LanesCondenseAndNarrowMeetingsBesideAHoldBecomeMarkers) {
  CraftCanvasDayModel day{"2025-03-03", "Monday", "Mar 3", {}, CraftCanvasTimeRange{540, 1020}, {}};
  day.blocks = {tileBlock(State::scheduled, Kind::group, "m1", 600, 660),
                tileBlock(State::scheduled, Kind::group, "m2", 600, 660),
                tileBlock(State::scheduled, Kind::group, "m3", 600, 660)};
  const auto three = CraftDayCanvasLayout::make(day, 500, 330);
  ASSERT_EQ(three.timed.size(), 3u);
  for (const auto& tile : three.timed) {
    EXPECT_TRUE(tile.condensed) << tile.block->id;
    EXPECT_FALSE(tile.markerOnly) << tile.block->id;
  }
  day.blocks.push_back(tileBlock(State::proposedHold, Kind::orluneHold, "h", 600, 720));
  const auto narrow = CraftDayCanvasLayout::make(day, 32 + 42 + 100, 330);
  ASSERT_EQ(narrow.timed.size(), 4u);
  for (const auto& tile : narrow.timed) {
    const bool hold = tile.block->id == "h";
    EXPECT_EQ(tile.markerOnly, !hold) << tile.block->id << " " << tile.frame.width;
  }
  // Wide enough, the same meetings keep their texts.
  for (const auto& tile : CraftDayCanvasLayout::make(day, 1000, 330).timed) EXPECT_FALSE(tile.markerOnly);
}

TEST(CraftDayCanvasLayoutTest, ShortMeetingsKeepTheirOwnLanesAndTheMinimumHeight) {
  CraftCanvasDayModel day{"2025-03-03", "Monday", "Mar 3", {}, CraftCanvasTimeRange{540, 1020}, {}};
  day.blocks = {tileBlock(State::scheduled, Kind::group, "a", 600, 605),
                tileBlock(State::scheduled, Kind::group, "b", 615, 645)};
  const auto layout = CraftDayCanvasLayout::make(day, 500, 330);
  ASSERT_EQ(layout.timed.size(), 2u);
  for (const auto& tile : layout.timed) {
    EXPECT_FALSE(tile.condensed);
    EXPECT_DOUBLE_EQ(tile.frame.width, layout.blockArea.width);
  }
  EXPECT_DOUBLE_EQ(layout.timed[0].frame.height, 28);
  EXPECT_GT(layout.timed[0].frame.bottom(), layout.timed[1].frame.y);  // may cover the next one's top
  const double expectedTop = layout.blockArea.y + layout.blockArea.height * layout.timeline.fraction(615);
  EXPECT_DOUBLE_EQ(layout.timed[1].frame.y, expectedTop);
}

}  // namespace
}  // namespace orlune
