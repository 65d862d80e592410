#include "profile/narration/you_profile_claims_measures.h"

#include <gtest/gtest.h>

#include "profile/narration/you_profile_earlier_claim_chapters.h"
#include "profile/narration/you_profile_earlier_claim_text.h"
#include "profile/narration/you_profile_plans_narrator.h"
#include "profile/narration/you_profile_tools_narrator.h"
#include "profile/narration/you_profile_work_on_narrator.h"
#include "you_profile_chapter_copy_fixture.h"

namespace orlune {
namespace {

using namespace chapter_copy_testing;

std::vector<std::string> claimsMeasuresLines(const std::vector<YouProfileRecordLine>& lines) {
  return chapterLineTexts(lines);
}

// Five weekdays with one 9 AM block each: three kept in full, two lost to
// messaging.
TEST(YouProfileClaimsMeasures, PlansLinesComeFromTheRecordedBlocks) {
  std::vector<YouProfileRecordHistory::Day> days;
  int index = 0;
  for (const auto& key : chapterDayKeys(5, true)) {
    YouProfileRecordHistory::Day day = chapterDay(key, 6 * kChapterHour);
    YouProfileChapterFacts::PlannedBlock block;
    block.startMinute = 540;
    block.plannedMs = kChapterHour;
    if (index++ < 3) {
      block.onPlanMs = kChapterHour;
    } else {
      block.messagingMs = kChapterHour;
    }
    day.facts.plannedBlocks = {block};
    days.push_back(std::move(day));
  }
  YouProfileSourceSnapshot snapshot = chapterSnapshot(days);
  const YouProfileSharedCopy shared;
  const YouProfileClaimsPlansMeasures measures;
  const YouProfilePlansNarrator narrator(shared, measures);
  // The blocks have no label: they count as focus time, one week of them.
  EXPECT_EQ(claimsMeasuresLines(narrator.recordLines(snapshot, Calendar::utc())),
            (std::vector<std::string>{
                "record.plansAndGoals.plannedAndRecorded: You planned about 5 hours of focus time a week and "
                "recorded about 3 hours of work in those blocks.",
                "record.plansAndGoals.keptAndMissed: You kept 3 of 5 planned blocks, partly kept 0, and "
                "missed 2.",
                "record.plansAndGoals.replacements: Of 2 blocks that slipped, 2 went to messages."}));
}

TEST(YouProfileClaimsMeasures, ToolsLoopLineTurnsTheDominantLoopToTheMainTool) {
  std::vector<YouProfileRecordHistory::Day> days;
  for (const auto& key : chapterDayKeys(10, true)) days.push_back(chapterDay(key, 6 * kChapterHour));
  YouProfileSourceSnapshot snapshot = chapterSnapshot(days);
  snapshot.tools.mainTools = {{"app:code", {"Code", {}, 20 * kChapterHour}, 20 * kChapterHour, "Coding"}};
  snapshot.tools.toolNames = {{"app:code", {"Code", {}, 20 * kChapterHour}},
                              {"site:github.com", {"GitHub", {}, 5 * kChapterHour}}};
  const YouProfileToolLoop loop{{"site:github.com", "app:code"}};
  YouProfileLoopDay::Session session;
  session.loops = {loop};
  session.moves[loop] = {{{"site:github.com", "app:code"}, 3}, {{"app:code", "site:github.com"}, 2}};
  snapshot.tools.loopDays = {{"2024-03-05", 2, {session}}, {"2024-03-06", 2, {session}}};
  const YouProfileSharedCopy shared;
  const YouProfileClaimsToolLoopMeasures measures;
  const YouProfileToolsNarrator narrator(shared, measures);
  const auto lines = narrator.recordLines(snapshot, Calendar::utc());
  // GitHub comes first in the stored loop; the line starts at Code, the main tool.
  EXPECT_EQ(claimsMeasuresLines(lines),
            (std::vector<std::string>{
                "record.tools.mainTools: Your main tool was Code (about 10 hours a week, mostly coding).",
                "record.tools.loop: You went from Code to GitHub and back in about half of your working "
                "sessions."}));
  ASSERT_TRUE(lines[1].evidence->loopMoves());
  using Move = YouProfileLoopMovesCopy::Move;
  EXPECT_EQ(lines[1].evidence->loopMoves()->moves,
            (std::vector<Move>{{1, 0, 6, "GitHub to Code: 6 times"}, {0, 1, 4, "Code to GitHub: 4 times"}}));
}

TEST(YouProfileClaimsMeasures, WorkOnKindsLineKeepsKindsWithAnHourOnThreeDays) {
  std::vector<YouProfileRecordHistory::Day> days;
  int index = 0;
  for (const auto& key : chapterDayKeys(10, true)) {
    YouProfileRecordHistory::Day day = chapterDay(key, 5 * kChapterHour);
    // Designing has two hours on every day; writing an hour on two days only.
    day.facts.kinds["Designing"] = {kChapterHour, kChapterHour};
    if (index < 2) day.facts.kinds["Writing"] = {0, kChapterHour};
    // One issue on the first three days, another on the last two.
    if (index < 3)
      day.facts.workItems.push_back({YouProfileChapterFacts::WorkItemKind::issue, "a1", kChapterHour});
    if (index >= 8)
      day.facts.workItems.push_back({YouProfileChapterFacts::WorkItemKind::issue, "b2", kChapterHour});
    ++index;
    days.push_back(std::move(day));
  }
  YouProfileSourceSnapshot snapshot = chapterSnapshot(days);
  const YouProfileSharedCopy shared;
  const YouProfileClaimsWorkOnMeasures measures;
  const YouProfileWorkOnNarrator narrator(shared, measures);
  // Two hours a day of designing over two weeks; writing falls short of three days.
  EXPECT_EQ(claimsMeasuresLines(narrator.recordLines(snapshot, Calendar::utc())),
            (std::vector<std::string>{"record.work.kinds: You spent about 10 hours a week designing.",
                                      "record.work.items: You touched 1 issue a week."}));
}

TEST(YouProfileClaimsMeasures, EarlierChapterSentencesAnswerEachChaptersKeys) {
  const YouProfileSharedCopy shared;
  using Values = std::map<std::string, std::string>;
  struct EarlierCase {
    std::string key;
    Values values;
    std::optional<std::string> sentence;
  };
  const std::vector<EarlierCase> cases = {
      {"dayStart", {{"startMinute", "540"}}, "on workdays you tended to start around 9:00 AM."},
      {"toolLoop",
       {{"tool0", "Code"}, {"tool1", "GitHub"}},
       "you tended to go from Code to GitHub and back."},
      {"personalTime",
       {{"dailyMs", "1800000"}},
       "you tended to spend about 30 minutes a day on personal things."},
      {"whatYouWorkOn.streams", {{"streamTenths", "14"}}, "you tended to work on 1 stream a week."},
      {"plannedPart",
       {{"thousandths", "950"}},
       "you tended to spend nearly all of your planned blocks on what you planned."},
      {"slipReplacement",
       {{"replacement", "messaging"}},
       "when a planned block slipped, it tended to go to messages."},
      {"dayStart", {}, std::nullopt},
      {"noSuchKey", {{"startMinute", "540"}}, std::nullopt},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(youProfileEarlierChapterSentence(item.key, item.values, shared), item.sentence) << item.key;
  }
  EXPECT_EQ(youProfileEarlierChapterMarks("toolLoop", {{"tool0", "Code"}, {"tool1", "GitHub"}}, shared),
            (std::vector<YouProfileToolMark>{{"Code", {}, "from Code to GitHub and back"},
                                             {"GitHub", {}, std::nullopt}}));
  EXPECT_TRUE(youProfileEarlierChapterMarks("dayStart", {{"startMinute", "540"}}, shared).empty());
}

TEST(YouProfileClaimsMeasures, AnEarlierLoopLineMarksItsToolsFromTheLoopPhrase) {
  const YouProfileSharedCopy shared;
  YouProfileClaimHistoryRow row;
  row.claimID = "tools.loop";
  row.familyVersion = 2;
  row.heldSince = "2024-03-11";
  row.heldThrough = "2024-03-22";
  row.claimTemplate = {"toolLoop", {{"tool0", "Code"}, {"entries0", "desktop"}, {"tool1", "GitHub"}}};
  const auto copy = YouProfileEarlierClaimText(shared).make(row, std::nullopt);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->id, "tools.loop.v2");
  EXPECT_EQ(copy->text, "Until Mar 22, 2024: you tended to go from Code to GitHub and back.");
  EXPECT_EQ(copy->marks, (std::vector<YouProfileToolMark>{
                             {"Code", {YouProfileToolEntryPoint::desktop}, "from Code to GitHub and back"},
                             {"GitHub", {}, std::nullopt}}));
}

}  // namespace
}  // namespace orlune
