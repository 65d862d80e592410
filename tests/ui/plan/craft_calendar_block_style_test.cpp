#include "ui/plan/craft_calendar_block_style.h"

#include <gtest/gtest.h>

#include "craft_plan_fixtures.h"
#include "ui/theme/theme_tokens.h"

namespace orlune {
namespace {

using namespace plan_testing;
using State = CraftCanvasBlockState;
using T = CraftTileColor;

TEST(CraftCalendarBlockStyleTest, TheStateTable) {
  const T calendarFill{T::Source::calendarFill, {}};
  const T calendarInk{T::Source::calendarInk, {}};
  const T calendarColor{T::Source::calendarColor, {}};
  struct Case {
    State state;
    T fill;
    T ink;
    T badgeDisc;
    double outline;
    bool dashed;
    std::optional<IconGlyph> icon;
    bool bar;
    T content;
    T badgeNumber;
  };
  const Case cases[] = {
      {State::scheduled, calendarFill, calendarInk, calendarInk, 0, false, std::nullopt, true, calendarInk,
       T::of(theme::selectionInk)},
      {State::proposedOut, T::of(theme::amber14), T::of(theme::yellow), T::of(theme::glassCardFill), 1.25,
       true, std::nullopt, false, T::of(theme::yellow), T::of(theme::yellow)},
      {State::proposedIn, T::of(theme::selectionFill11), T::of(theme::selectionFill),
       T::of(theme::selectionFill), 1, false, std::nullopt, true, T::of(theme::selectionFill),
       T::of(theme::selectionInk)},
      {State::proposedHold, T::of(theme::purple20), T::of(theme::purple), T::of(theme::purple), 1, false,
       std::nullopt, true, T::of(theme::foreground), T::of(theme::selectionInk)},
      {State::staged, T::of(theme::amber14), T::of(theme::yellow), T::of(theme::yellow), 0, false,
       IconGlyph::clock, true, T::of(theme::yellow), T::of(theme::selectionInk)},
      {State::written, T::of(theme::mint18), T::of(theme::green), T::of(theme::green), 0, false,
       IconGlyph::check, true, T::of(theme::green), T::of(theme::selectionInk)},
      {State::failed, T::of(theme::tomato12), T::of(theme::red), T::of(theme::red), 1, false,
       IconGlyph::triangleAlert, true, T::of(theme::red), T::of(theme::selectionInk)},
      {State::unknown, T::of(theme::amber14), T::of(theme::yellow), T::of(theme::yellow), 1, true,
       IconGlyph::circleQuestionMark, false, T::of(theme::yellow), T::of(theme::selectionInk)},
      {State::unavailable, T::of(theme::foreground5), T::of(theme::tertiaryLabel),
       T::of(theme::tertiaryLabel), 0, false, IconGlyph::circleMinus, false, T::of(theme::foreground),
       T::of(theme::selectionInk)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rawValue(c.state));
    const auto style = CraftCalendarBlockStyle::of(c.state, CraftCanvasBlockKind::group);
    EXPECT_EQ(style.fill, c.fill);
    EXPECT_EQ(style.ink, c.ink);
    EXPECT_EQ(style.badgeDisc, c.badgeDisc);
    EXPECT_EQ(style.outlineWidth, c.outline);
    EXPECT_EQ(style.dashed, c.dashed);
    EXPECT_EQ(style.stateIcon, c.icon);
    EXPECT_EQ(style.hasLeadingBar, c.bar);
    EXPECT_EQ(style.content, c.content);
    EXPECT_EQ(style.badgeNumber, c.badgeNumber);
    EXPECT_EQ(style.dotPattern, c.state == State::proposedHold);
    // The calendar's own colour makes the bar of events and their new times, never of the plan's holds.
    const bool calendarBar = c.state == State::scheduled || c.state == State::proposedIn;
    EXPECT_EQ(style.leadingBar, calendarBar ? calendarColor : c.ink);
    EXPECT_EQ(CraftCalendarBlockStyle::of(c.state, CraftCanvasBlockKind::orluneHold).leadingBar, c.ink);
  }
}

TEST(CraftCalendarBlockStyleTest, CalendarColoursResolveThroughTheTint) {
  const ColorAppearance light{false, false};
  const auto grey = calendar_tint::calendarColor(std::nullopt);
  const Rgba bar = T{T::Source::calendarColor, {}}.resolve(light, grey);
  EXPECT_EQ(bar, (Rgba{142, 142, 147, 1}));
  const Rgba fill = T{T::Source::calendarFill, {}}.resolve(light, calendar_tint::calendarColor("#FF0000"));
  EXPECT_EQ(fill, (Rgba{255, 0, 0, 0.2}));
  EXPECT_EQ(T::of(theme::amber14).resolve(light, grey), resolveColor(theme::amber14, light));
}

TEST(CraftCalendarBlockContentTest, WhatATileShows) {
  const Localizer english;
  CraftCanvasBlockModel out = planBlock("event-1", 600, 660, State::proposedOut);
  out.title = "Review";
  out.kind = CraftCanvasBlockKind::oneOnOne;
  out.proposalID = 3;
  // A compact marker: only the number at the top centre, no padding or spacing.
  auto compact = CraftCalendarBlockContent::of(out, 2, false, true, english);
  EXPECT_EQ(compact.badgeNumber, 2);
  EXPECT_FALSE(compact.showsTexts);
  EXPECT_FALSE(compact.showsStateIcon);
  EXPECT_TRUE(compact.centredAtTop);
  EXPECT_EQ(compact.horizontalPadding, 0);
  EXPECT_EQ(compact.spacing, 0);
  EXPECT_DOUBLE_EQ(compact.opacity, 0.28);
  // In a wide lane: the badge and the kind's icons, never the title.
  auto wide = CraftCalendarBlockContent::of(out, 2, true, false, english);
  EXPECT_EQ(wide.titleMode, CraftCalendarBlockContent::TitleMode::iconsOnly);
  EXPECT_EQ(wide.title, (CraftBlockTitleLine{{IconGlyph::userRound}, ""}));
  EXPECT_DOUBLE_EQ(wide.opacity, 1);
  // Without a move number the title line shows.
  auto plain = CraftCalendarBlockContent::of(out, std::nullopt, true, false, english);
  EXPECT_EQ(plain.titleMode, CraftCalendarBlockContent::TitleMode::titleLine);
  EXPECT_EQ(plain.title.title, "Review");
  EXPECT_EQ(plain.statusLine, std::nullopt);

  // Hold states past review show their status; labels show their plan line.
  CraftCanvasBlockModel written = planBlock("hold-1", 600, 660, State::written);
  written.status = "Added to Calendar";
  written.planLabelName = "Deep work";
  auto content = CraftCalendarBlockContent::of(written, std::nullopt, false, false, english);
  EXPECT_EQ(content.statusLine, "Added to Calendar");
  EXPECT_EQ(content.planLine, "Deep work");
  EXPECT_TRUE(content.showsStateIcon);
  EXPECT_DOUBLE_EQ(content.opacity, 1);  // not a proposal: never faint
  // A proposal not under review is faint.
  for (State state : {State::proposedIn, State::proposedHold}) {
    EXPECT_DOUBLE_EQ(
        CraftCalendarBlockContent::of(planBlock("p", 0, 60, state), std::nullopt, false, false, english)
            .opacity,
        0.28);
    EXPECT_EQ(CraftCalendarBlockContent::of(planBlock("p", 0, 60, state), std::nullopt, false, false, english)
                  .statusLine,
              std::nullopt);
  }
}

}  // namespace
}  // namespace orlune
