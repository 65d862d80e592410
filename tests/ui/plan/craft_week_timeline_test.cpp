#include "ui/plan/craft_week_timeline.h"

#include <gtest/gtest.h>

#include "craft_plan_fixtures.h"

namespace orlune {
namespace {

using namespace plan_testing;

CraftCanvasDayModel timelineDay(std::vector<CraftCanvasBlockModel> blocks,
                                std::optional<CraftCanvasTimeRange> range = std::nullopt) {
  CraftCanvasDayModel day;
  day.day = "2025-03-03";
  day.timeRange = range;
  day.blocks = std::move(blocks);
  return day;
}

CraftCanvasBlockModel allDayBlock(std::string id) {
  CraftCanvasBlockModel block = planBlock(std::move(id), -600, 3000);
  block.isAllDay = true;
  return block;
}

TEST(CraftWeekTimelineTest, SpanOfWorkingHoursAndTimedBlocks) {
  struct Case {
    const char* name;
    std::vector<CraftCanvasDayModel> days;
    std::int64_t start;
    std::int64_t end;
  };
  const Case cases[] = {
      {"no days", {}, 510, 1050},
      {"nothing timed", {timelineDay({allDayBlock("a")}), timelineDay({})}, 510, 1050},
      {"a 5-minute block at noon", {timelineDay({planBlock("a", 720, 725)})}, 690, 755},
      {"a block at 00:10 starts at 0", {timelineDay({planBlock("a", 10, 60)})}, 0, 90},
      {"a block ending 23:50 runs past midnight", {timelineDay({planBlock("a", 1380, 1430)})}, 1350, 1460},
      {"00:00 to 00:10 alone is an hour", {timelineDay({planBlock("a", 0, 10)})}, 0, 60},
      {"working hours count", {timelineDay({}, CraftCanvasTimeRange{540, 1020})}, 510, 1050},
      {"fractions round outward", {timelineDay({planBlock("a", 600.5, 659.5)})}, 570, 690},
      {"across days",
       {timelineDay({planBlock("a", 480, 500)}), timelineDay({planBlock("b", 1100, 1200)})},
       450,
       1230},
      {"all-day blocks never widen it",
       {timelineDay({allDayBlock("a"), planBlock("b", 600, 660)})},
       570,
       690},
      {"minutes that are not finite are left out",
       {timelineDay(
           {planBlock("a", std::numeric_limits<double>::quiet_NaN(), 660), planBlock("b", 600, 630)})},
       570,
       690},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CraftWeekTimeline timeline = CraftWeekTimeline::make(c.days);
    EXPECT_EQ(timeline.startMinute, c.start);
    EXPECT_EQ(timeline.endMinute, c.end);
  }
}

TEST(CraftWeekTimelineTest, HeightsAndTheMinimumVisualDuration) {
  const CraftWeekTimeline nineHours{510, 1050};
  EXPECT_DOUBLE_EQ(nineHours.timedHeight(560), 560);  // 504 is under the minimum
  EXPECT_DOUBLE_EQ((CraftWeekTimeline{0, 1440}.timedHeight(560)), 1344);
  EXPECT_EQ(nineHours.minimumVisualDurationMs(560), 1'620'000);  // 27 minutes
  EXPECT_EQ(nineHours.minimumVisualDurationMs(0), 0);
  EXPECT_EQ(nineHours.minimumVisualDurationMs(-5), 0);
  EXPECT_DOUBLE_EQ(nineHours.fraction(510), 0);
  EXPECT_DOUBLE_EQ(nineHours.fraction(780), 0.5);
  EXPECT_DOUBLE_EQ(nineHours.fraction(2000), 1);
  EXPECT_DOUBLE_EQ(nineHours.fraction(-5), 0);

  // The week canvas: 78.5 above the timed region, and the all-day row when any day has one.
  EXPECT_DOUBLE_EQ(craftWeekCanvasPreferredHeight({}), 78.5 + 560);
  EXPECT_DOUBLE_EQ(craftWeekCanvasPreferredHeight({timelineDay({allDayBlock("a")}), timelineDay({})}),
                   78.5 + 0.5 + 32 + 36 + 560);
  EXPECT_DOUBLE_EQ(craftWeekCanvasPreferredHeight({timelineDay({allDayBlock("a"), allDayBlock("b")})}),
                   78.5 + 0.5 + 64 + 66 + 560);
  // A single day: 8 + 72 + the timed height with its minimum.
  EXPECT_DOUBLE_EQ(craftDayCanvasPreferredHeight(timelineDay({planBlock("a", 570, 1050)}), 330),
                   8 + 72 + 504);
  EXPECT_DOUBLE_EQ(craftDayCanvasPreferredHeight(
                       timelineDay({planBlock("a", 540, 1050)}, CraftCanvasTimeRange{540, 1050}), 330),
                   8 + 72 + 56.0 * 570 / 60);
  EXPECT_DOUBLE_EQ(craftDayCanvasPreferredHeight(timelineDay({allDayBlock("a")}), 330), 28 + 16 + 72 + 504);
}

}  // namespace
}  // namespace orlune
