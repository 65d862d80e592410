#include "profile/narration/you_profile_tools_narrator.h"

#include <gtest/gtest.h>

#include "you_profile_chapter_copy_fixture.h"

namespace orlune {
namespace {

using namespace chapter_copy_testing;
using ToolsTestEntry = YouProfileToolEntryPoint;

YouProfileSourceSnapshot toolSnapshot() {
  std::vector<YouProfileRecordHistory::Day> days;
  for (const auto& key : chapterDayKeys(10, true)) days.push_back(chapterDay(key, 6 * kChapterHour));
  YouProfileSourceSnapshot snapshot = chapterSnapshot(days);
  snapshot.tools.mainTools = {
      {"app:code",
       {"Code", {ToolsTestEntry::desktop, ToolsTestEntry::terminal}, 20 * kChapterHour},
       20 * kChapterHour,
       "Coding"}};
  snapshot.tools.toolNames = {
      {"app:code", {"Code", {ToolsTestEntry::desktop, ToolsTestEntry::terminal}, 20 * kChapterHour}},
      {"site:github.com", {"GitHub", {ToolsTestEntry::web}, 5 * kChapterHour}},
      {"app:notes", {"Notes", {}, kChapterHour}}};
  snapshot.tools.loopDays = {{"2024-03-05", 3, {}}, {"2024-03-07", 0, {}}, {"2024-03-12", 2, {}}};
  return snapshot;
}

TEST(YouProfileToolsNarrator, LoopDrawingDropsMovesOutsideTheToolsAndKeepsTiesInOrder) {
  const YouProfileSharedCopy shared;
  const FakeToolLoopMeasures measures;
  const YouProfileToolsNarrator narrator(shared, measures);
  const auto drawing =
      narrator.loopMovesCopy({"Code", "GitHub", "Notes"}, {"app:code", "site:github.com"},
                             {{0, 1, 4}, {1, 2, 9}, {2, 0, 4}, {0, 3, 20}, {-1, 0, 5}, {1, 0, 0}});
  ASSERT_TRUE(drawing);
  using Move = YouProfileLoopMovesCopy::Move;
  EXPECT_EQ(drawing->moves, (std::vector<Move>{{1, 2, 9, "GitHub to Notes: 9 times"},
                                               {0, 1, 4, "Code to GitHub: 4 times"},
                                               {2, 0, 4, "Notes to Code: 4 times"}}));
  EXPECT_EQ(drawing->tools, (std::vector<std::string>{"Code", "GitHub", "Notes"}));
  EXPECT_EQ(drawing->icons[1], (YouProfileToolIcon{"GitHub", "github.com", std::nullopt}));
  EXPECT_EQ(drawing->icons[2], (YouProfileToolIcon{"Notes", std::nullopt, std::nullopt}));
  EXPECT_EQ(drawing->title, "How many times you moved straight between these tools in those sessions:");

  EXPECT_FALSE(narrator.loopMovesCopy({"Code", "GitHub"}, {}, {{0, 2, 3}, {1, 0, 0}}));
  EXPECT_FALSE(narrator.loopMovesCopy({"A", "B", "C", "D", "E"}, {}, {{0, 1, 3}}));
  EXPECT_FALSE(narrator.loopMovesCopy({"A"}, {}, {{0, 0, 3}}));
}

TEST(YouProfileToolsNarrator, RecordLinesCarryTurnedLoopMarksAndItsDrawing) {
  const YouProfileSharedCopy shared;
  FakeToolLoopMeasures measures;
  measures.loop = YouProfileToolLoopMeasures::Recurring{
      {"site:github.com", "app:code", "app:notes"}, 4, 8, {"site:github.com"}};
  measures.turn = 1;
  measures.moves = {{0, 1, 6}, {2, 0, 7}};
  const YouProfileToolsNarrator narrator(shared, measures);
  const auto lines = narrator.recordLines(toolSnapshot(), Calendar::utc());
  ASSERT_EQ(lines.size(), 3u);

  EXPECT_EQ(lines[0].text, "Your main tool was Code (about 10 hours a week, mostly coding).");
  EXPECT_EQ(lines[0].marks,
            (std::vector<YouProfileToolMark>{{"Code",
                                              {ToolsTestEntry::desktop, ToolsTestEntry::terminal},
                                              "Code (about 10 hours a week, mostly coding)"}}));
  EXPECT_EQ(lines[0].evidence->record().observationCount, 10);
  EXPECT_FALSE(lines[0].evidence->loopMoves());

  EXPECT_EQ(lines[1].id, "record.tools.loop");
  EXPECT_EQ(lines[1].text,
            "You went from Code to Notes to GitHub and back in about half of your working sessions.");
  const std::string phrase = "from Code to Notes to GitHub and back";
  EXPECT_EQ(lines[1].marks, (std::vector<YouProfileToolMark>{
                                {"Code", {ToolsTestEntry::desktop, ToolsTestEntry::terminal}, phrase},
                                {"Notes", {}, std::nullopt},
                                {"GitHub", {ToolsTestEntry::web}, std::nullopt}}));
  // Loop days with sessions only.
  EXPECT_EQ(lines[1].evidence->record().observationCount, 2);
  EXPECT_EQ(lines[1].evidence->record().window, (PeriodRange{"2024-03-05", "2024-03-12"}));
  EXPECT_EQ(
      lines[1].evidence->summary(),
      "Each working session was reduced to the tools you spent at least a minute in, in order. A loop counts "
      "for a session when it came around at least 3 times. You used GitHub on the web. You used Code in the "
      "app and in the terminal.");
  ASSERT_TRUE(lines[1].evidence->loopMoves());
  EXPECT_EQ(lines[1].evidence->loopMoves()->tools, (std::vector<std::string>{"Code", "Notes", "GitHub"}));
  EXPECT_EQ(lines[1].evidence->loopMoves()->moves.front().text, "GitHub to Code: 7 times");

  EXPECT_EQ(lines[2].id, "record.tools.loopCompanion");
  EXPECT_EQ(lines[2].text, "GitHub was part of most of those sessions too.");
  EXPECT_EQ(lines[2].marks,
            (std::vector<YouProfileToolMark>{{"GitHub", {ToolsTestEntry::web}, std::nullopt}}));
  EXPECT_FALSE(lines[2].evidence->loopMoves());
}

TEST(YouProfileToolsNarrator, ARareLoopLeavesOnlyTheMainToolsLine) {
  const YouProfileSharedCopy shared;
  FakeToolLoopMeasures measures;
  measures.loop =
      YouProfileToolLoopMeasures::Recurring{{"site:github.com", "app:code"}, 1, 10, {"app:notes"}};
  const YouProfileToolsNarrator narrator(shared, measures);
  const auto lines = narrator.recordLines(toolSnapshot(), Calendar::utc());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].id, "record.tools.mainTools");

  // No recorded week: no line at all.
  YouProfileSourceSnapshot idle = toolSnapshot();
  for (auto& day : idle.record.days) day.facts.activeMs = 0;
  EXPECT_TRUE(narrator.recordLines(idle, Calendar::utc()).empty());
}

TEST(YouProfileToolsNarrator, EarlierLoopSkipsMissingPositionsAndAnchorsItsMarks) {
  const YouProfileSharedCopy shared;
  const FakeToolLoopMeasures measures;
  const YouProfileToolsNarrator narrator(shared, measures);
  const std::map<std::string, std::string> values = {
      {"tool0", "Code"}, {"entries0", "desktop,terminal"}, {"tool2", "GitHub"}, {"entries2", "web"}};
  EXPECT_EQ(narrator.earlierLoopClaim("toolLoop", values), "you tended to go from Code to GitHub and back.");
  EXPECT_EQ(narrator.earlierLoopMarks("toolLoop", values),
            (std::vector<YouProfileToolMark>{
                {"Code", {ToolsTestEntry::desktop, ToolsTestEntry::terminal}, "from Code to GitHub and back"},
                {"GitHub", {ToolsTestEntry::web}, std::nullopt}}));
  EXPECT_TRUE(narrator.earlierLoopMarks("plannedPart", values).empty());
  EXPECT_EQ(narrator.loopClaimMarks({{"A", {}, std::nullopt}, {"B", {}, std::nullopt}}).front().within,
            "from A to B and back");
  EXPECT_FALSE(
      narrator.loopFortnightVariant({YouProfileDayStart{1}}, {YouProfileWindowMeasurement::ToolLoop{1, 2}}));
}

}  // namespace
}  // namespace orlune
