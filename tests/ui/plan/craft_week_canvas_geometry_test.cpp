#include <gtest/gtest.h>

#include "craft_plan_fixtures.h"
#include "ui/plan/craft_block_title.h"
#include "ui/plan/craft_day_track_layout.h"
#include "ui/plan/craft_hour_marks.h"
#include "ui/plan/craft_week_canvas_layout.h"

namespace orlune {
namespace {

using namespace plan_testing;

TEST(CraftHourMarksTest, WholeHoursWithLabelsInsideTheRail) {
  const auto nineToFive = craftHourMarks(CraftWeekTimeline{510, 1050}, 560);
  ASSERT_EQ(nineToFive.size(), 9u);
  EXPECT_EQ(nineToFive.front().minute, 540);
  EXPECT_EQ(nineToFive.front().label, "9 AM");
  EXPECT_EQ(nineToFive.back().minute, 1020);
  EXPECT_EQ(nineToFive.back().label, "5 PM");
  EXPECT_DOUBLE_EQ(nineToFive.front().lineY, 560.0 * 30 / 540);

  // Marks at both ends: lines on the edges, labels 12 points inside.
  const auto eightToSix = craftHourMarks(CraftWeekTimeline{480, 1080}, 600);
  ASSERT_EQ(eightToSix.size(), 11u);
  EXPECT_DOUBLE_EQ(eightToSix.front().lineY, 0);
  EXPECT_DOUBLE_EQ(eightToSix.front().labelCentreY, 12);
  EXPECT_DOUBLE_EQ(eightToSix.back().lineY, 600);
  EXPECT_DOUBLE_EQ(eightToSix.back().labelCentreY, 588);
  EXPECT_DOUBLE_EQ(eightToSix[1].labelCentreY, 60);

  // A strip of a very long timeline: only its own marks, found without walking the rest.
  const CraftWeekTimeline years{0, 60 * 24 * 365 * 3};
  const double height = years.timedHeight(560);
  const auto strip = craftHourMarks(years, height, height / 2, height / 2 + 112);
  ASSERT_EQ(strip.size(), 3u);
  EXPECT_GE(strip.front().lineY, height / 2);
  EXPECT_EQ(strip[1].minute - strip[0].minute, 60);
  EXPECT_EQ(craftHourMarks(CraftWeekTimeline{0, 1440}, 1344, 0, 1344).size(), 25u);
}

TEST(CraftWeekCanvasLayoutTest, RowsLineUpBehindTheGutter) {
  const auto layout = CraftWeekCanvasLayout::make(5, 1000, 0, 0, 560);
  EXPECT_DOUBLE_EQ(layout.height(), 78.5 + 560);
  EXPECT_TRUE(layout.allDayRow.isEmpty());
  EXPECT_TRUE(layout.allDayCells.empty());
  ASSERT_EQ(layout.tracks.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(layout.headerCells[i].x, layout.tracks[i].x);
    EXPECT_DOUBLE_EQ(layout.headerCells[i].width, (1000 - 24 - 42) / 5.0);
  }
  EXPECT_DOUBLE_EQ(layout.tracks.front().x, 12 + 42);
  EXPECT_DOUBLE_EQ(layout.tracks.back().right(), 1000 - 12);
  EXPECT_DOUBLE_EQ(layout.timedRegion.y, 12 + 54 + 0.5);
  EXPECT_DOUBLE_EQ(layout.rail.width, 42);

  // Three all-day rows need 96 points; wrapped titles may ask for more.
  const auto allDay = CraftWeekCanvasLayout::make(5, 1000, 3, 0, 560);
  EXPECT_DOUBLE_EQ(allDay.allDayRow.height, 96);
  EXPECT_DOUBLE_EQ(allDay.timedRegion.y, 12 + 54 + 0.5 + 96 + 0.5);
  EXPECT_EQ(allDay.allDayCells.size(), 5u);
  EXPECT_DOUBLE_EQ(CraftWeekCanvasLayout::make(5, 1000, 1, 52, 560).allDayRow.height, 52);
  EXPECT_DOUBLE_EQ(CraftWeekCanvasLayout::allDayMinimumHeight(1), 36);
  EXPECT_DOUBLE_EQ(CraftWeekCanvasLayout::allDayMinimumHeight(2), 66);
  EXPECT_DOUBLE_EQ(craftAllDayColumnHeight({20, 44}), 8 + 28 + 44 + 2);

  // No days: the gutter alone above a 560-point region.
  const auto empty = CraftWeekCanvasLayout::make(0, 700, 0, 0, 560);
  EXPECT_TRUE(empty.tracks.empty());
  EXPECT_DOUBLE_EQ(empty.height(), 638.5);
}

TEST(CraftWeekCanvasLayoutTest, DayHeadingTexts) {
  EXPECT_EQ(craftDayHeaderWeekday("Monday"), "MON");
  EXPECT_EQ(craftDayHeaderWeekday("Mo"), "MO");
  EXPECT_EQ(craftDayHeaderWeekday("straße"), "STR");
  EXPECT_EQ(craftDayHeaderWeekday("2025-03-03"), "202");
  EXPECT_EQ(craftDayHeaderNumber("Mar 12"), "12");
  EXPECT_EQ(craftDayHeaderNumber("Mar 5 "), "5");
  EXPECT_EQ(craftDayHeaderNumber("2025-03-03"), "2025-03-03");
  EXPECT_EQ(craftDayHeaderNumber("   "), "   ");
  EXPECT_EQ(craftDayHeaderNumber(""), "");
}

CraftCanvasDayModel trackDay(std::vector<CraftCanvasBlockModel> blocks) {
  CraftCanvasDayModel day;
  day.day = "2025-03-03";
  day.blocks = std::move(blocks);
  return day;
}

TEST(CraftDayTrackLayoutTest, TilesByTimeAndLane) {
  const CraftWeekTimeline nineHours{510, 1050};
  // A 5-minute meeting is drawn 28 points high and pushes one 10 minutes later into a second lane.
  const CraftCanvasDayModel stacked = trackDay({planBlock("a", 600, 605), planBlock("b", 610, 640)});
  const auto tiles = craftDayTrackTiles(stacked, nineHours, 106, 560, {}, {});
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].frame, (RectF{3, 560.0 * 90 / 540, 49, 28}));
  EXPECT_EQ(tiles[1].frame.x, 3 + 49 + 2);
  EXPECT_DOUBLE_EQ(tiles[1].frame.height, 560.0 * 30 / 540);

  // Before the first minute: from the top, only the visible part (at least 28).
  const CraftCanvasDayModel earlyDay = trackDay({planBlock("a", 400, 540)});
  const auto early = craftDayTrackTiles(earlyDay, nineHours, 100, 560, {}, {});
  EXPECT_DOUBLE_EQ(early[0].frame.y, 0);
  EXPECT_DOUBLE_EQ(early[0].frame.height, 560.0 * 30 / 540);
  // At the very bottom: still 28 points, cut by the track.
  const CraftCanvasDayModel lateDay = trackDay({planBlock("a", 1050, 1100)});
  const auto late = craftDayTrackTiles(lateDay, nineHours, 100, 560, {}, {});
  EXPECT_DOUBLE_EQ(late[0].frame.y, 560);
  EXPECT_DOUBLE_EQ(late[0].frame.height, 28);
  // A track 4 points wide still gives lanes of width 1.
  const CraftCanvasDayModel narrowDay = trackDay({planBlock("a", 600, 660)});
  const auto narrow = craftDayTrackTiles(narrowDay, nineHours, 4, 560, {}, {});
  EXPECT_DOUBLE_EQ(narrow[0].frame.width, 1);
  // All-day blocks are left to the all-day row.
  CraftCanvasBlockModel allDay = planBlock("x", 0, 1440);
  allDay.isAllDay = true;
  const CraftCanvasDayModel allDayOnly = trackDay({allDay});
  EXPECT_TRUE(craftDayTrackTiles(allDayOnly, nineHours, 100, 560, {}, {}).empty());
}

TEST(CraftDayTrackLayoutTest, MoveNumbersActiveProposalsAndCompactMarkers) {
  const CraftWeekTimeline nineHours{510, 1050};
  CraftCanvasBlockModel out = planBlock("event-1", 600, 660, CraftCanvasBlockState::proposedOut);
  out.proposalID = 4;
  CraftCanvasBlockModel hold = planBlock("hold-5", 600, 720, CraftCanvasBlockState::proposedHold);
  hold.proposalID = 5;
  CraftCanvasBlockModel plain = planBlock("event-2", 610, 650);
  // Three lanes in 46 points: the move gets a narrow lane beside the hold.
  const CraftCanvasDayModel day = trackDay({out, hold, plain});
  const auto tiles = craftDayTrackTiles(day, nineHours, 46, 560, {5}, {{4, 2}});
  ASSERT_EQ(tiles.size(), 3u);
  const CraftTrackTile& moved = tiles[0].block->id == "event-1" ? tiles[0] : tiles[1];
  EXPECT_EQ(moved.moveNumber, 2);
  EXPECT_FALSE(moved.isActiveProposal);
  EXPECT_TRUE(moved.usesCompactNumberedMarker);
  for (const CraftTrackTile& tile : tiles) {
    if (tile.block->id == "hold-5") {
      EXPECT_TRUE(tile.isActiveProposal);
      EXPECT_FALSE(tile.usesCompactNumberedMarker);
    }
    if (tile.block->id == "event-2") {
      EXPECT_EQ(tile.moveNumber, std::nullopt);
    }
  }
}

TEST(CraftDayTrackLayoutTest, DotPattern) {
  EXPECT_TRUE(craftDotPatternOrigins(100, 5).empty());
  EXPECT_TRUE(craftDotPatternOrigins(6, 100).empty());
  EXPECT_EQ(craftDotPatternOrigins(20, 20), (std::vector<PointF>{{6, 5}, {14, 5}, {6, 13}, {14, 13}}));
}

TEST(CraftBlockTitleTest, KindIconsAndTitleLine) {
  CraftCanvasBlockModel block = planBlock("a", 0, 60);
  block.title = "Sync";
  block.kind = CraftCanvasBlockKind::reminder;
  EXPECT_EQ(craftBlockTitleText(block), (CraftBlockTitleLine{{IconGlyph::bell}, "Sync"}));
  block.kind = CraftCanvasBlockKind::group;
  block.hasVideoLink = true;
  EXPECT_EQ(craftBlockTitleText(block),
            (CraftBlockTitleLine{{IconGlyph::usersRound, IconGlyph::video}, "Sync"}));
  block.kind = CraftCanvasBlockKind::oneOnOne;
  EXPECT_EQ(craftBlockKindIcons(block), (std::vector<IconGlyph>{IconGlyph::userRound, IconGlyph::video}));
  block.kind = CraftCanvasBlockKind::orluneHold;
  EXPECT_EQ(craftBlockTitleText(block), (CraftBlockTitleLine{{}, "Sync"}));
  EXPECT_EQ(craftBlockKindIcons(block), std::nullopt);
}

}  // namespace
}  // namespace orlune
