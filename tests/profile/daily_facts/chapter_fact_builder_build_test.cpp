#include <gtest/gtest.h>

#include "profile/daily_facts/chapter_fact_builder.h"

namespace orlune {
namespace {

namespace CFB = YouProfileChapterFactBuilder;
using ChapterBuildFacts = YouProfileChapterFacts;
using ChapterBuildEntry = YouProfileTool::EntryPoint;

constexpr std::int64_t kBuildMinute = 60'000;
constexpr std::int64_t kBuildHour = 3'600'000;

CFB::Activity chapterBuildActivity(std::int64_t start, std::int64_t end,
                                   const std::string& toolKey = "app:editor",
                                   std::optional<std::int64_t> stream = std::nullopt,
                                   WorkClass workClass = WorkClass::work,
                                   const std::string& workType = "Coding") {
  CFB::Activity a;
  a.interval = {start, end};
  a.workType = workType;
  a.workClass = workClass;
  a.streamID = stream;
  if (!toolKey.empty()) a.tool = YouProfileTool{toolKey, "Editor", ChapterBuildEntry::desktop};
  a.category = "Development";
  return a;
}

CFB::Input chapterBuildDay() {
  CFB::Input input;
  input.dayStart = 0;
  input.dayEnd = 24 * kBuildHour;
  input.itemKey = [](std::string_view identity) { return "key(" + std::string(identity) + ")"; };
  return input;
}

bool chapterRowsHaveFamily(const CFB::IdentityRows& rows, std::string_view family) {
  for (const auto& r : rows) {
    if (r.family == family) return true;
  }
  return false;
}

TEST(ChapterBuildTest, DayWithoutActivitiesStillMeasuresPlannedBlocks) {
  auto input = chapterBuildDay();
  input.plannedBlocks = {{{9 * kBuildHour, 10 * kBuildHour}, 3, std::nullopt, {}}};
  const auto [facts, rows] = CFB::build(input);
  EXPECT_FALSE(facts.firstActivityMinute);
  EXPECT_FALSE(facts.lastActivityMinute);
  EXPECT_EQ(facts.activeMs, 0);
  EXPECT_TRUE(facts.kinds.empty());
  EXPECT_TRUE(facts.longStretchesMs.empty());
  EXPECT_TRUE(facts.workingSessionsMs.empty());
  EXPECT_TRUE(facts.workItems.empty());
  EXPECT_EQ(facts.workClassByHalfHour, ChapterBuildFacts::WorkClassTime{});
  ASSERT_TRUE(facts.personalByCategory);
  EXPECT_TRUE(facts.personalByCategory->empty());
  EXPECT_FALSE(facts.personalByPurpose);
  EXPECT_FALSE(facts.calendarMeetings);
  ASSERT_EQ(facts.plannedBlocks.size(), 1u);
  EXPECT_EQ(facts.plannedBlocks[0].nothingRecordedMs, kBuildHour);
  const CFB::IdentityRows expected = {
      {"planned_block", "intended", "stream", 0, "stream:3", "stream:3", 1, kBuildHour}};
  EXPECT_EQ(rows, expected);
}

TEST(ChapterBuildTest, StretchAndSessionThresholds) {
  struct Case {
    const char* name;
    std::int64_t firstLength;
    std::int64_t gap;
    std::int64_t secondLength;
    std::size_t stretches;
    std::size_t sessions;
  };
  const std::vector<Case> cases = {
      {"gap of exactly 180,000 joins", 8 * kBuildMinute, 180'000, 7 * kBuildMinute, 1, 0},
      {"gap of 180,001 splits", 8 * kBuildMinute, 180'001, 7 * kBuildMinute, 0, 0},
      {"a stretch of exactly 900,000", 900'000, 0, 0, 1, 0},
      {"a stretch of 899,999", 899'999, 0, 0, 0, 0},
      {"session gap of exactly 600,000 joins", 16 * kBuildMinute, 600'000, 14 * kBuildMinute, 1, 1},
      {"session gap of 600,001 splits", 16 * kBuildMinute, 600'001, 14 * kBuildMinute, 1, 0},
      {"a session of exactly 1,800,000", 1'800'000, 0, 0, 1, 1},
      {"a session of 1,799,999", 1'799'999, 0, 0, 1, 0},
  };
  for (const auto& c : cases) {
    auto input = chapterBuildDay();
    const std::int64_t start = 9 * kBuildHour;
    input.activities = {chapterBuildActivity(start, start + c.firstLength)};
    if (c.secondLength > 0) {
      const std::int64_t second = start + c.firstLength + c.gap;
      input.activities.push_back(chapterBuildActivity(second, second + c.secondLength));
    }
    const auto [facts, rows] = CFB::build(input);
    EXPECT_EQ(facts.longStretchesMs.size(), c.stretches) << c.name;
    EXPECT_EQ(facts.workingSessionsMs.size(), c.sessions) << c.name;
  }
}

TEST(ChapterBuildTest, MeetingOrUnobservedTimeSplitsStretchesWithoutAGap) {
  for (const bool byMeeting : {true, false}) {
    auto input = chapterBuildDay();
    const std::int64_t start = 9 * kBuildHour;
    input.activities = {chapterBuildActivity(start, start + 20 * kBuildMinute),
                        chapterBuildActivity(start + 20 * kBuildMinute, start + 40 * kBuildMinute)};
    const CFB::Interval cut{start + 19 * kBuildMinute, start + 21 * kBuildMinute};
    (byMeeting ? input.detectedMeetings : input.unobserved).push_back(cut);
    const auto [facts, rows] = CFB::build(input);
    EXPECT_EQ(facts.longStretchesMs, (std::vector<std::int64_t>{19 * kBuildMinute, 19 * kBuildMinute}))
        << byMeeting;
    EXPECT_TRUE(facts.workingSessionsMs.empty()) << byMeeting;
    // Activity during a recorded meeting still counts as active time.
    EXPECT_EQ(facts.activeMs, byMeeting ? 40 * kBuildMinute : 38 * kBuildMinute);
    EXPECT_EQ(facts.recordedMeetings.count, byMeeting ? 1 : 0);
  }
}

TEST(ChapterBuildTest, ActivityInAMeetingCountsButNotAsFocus) {
  auto input = chapterBuildDay();
  const std::int64_t start = 9 * kBuildHour;
  input.activities = {chapterBuildActivity(start, start + kBuildHour, "app:call", 5)};
  input.detectedMeetings = {{start, start + kBuildHour}};
  const auto [facts, rows] = CFB::build(input);
  EXPECT_EQ(facts.activeMs, kBuildHour);
  EXPECT_EQ(facts.kinds.at("Coding"), (ChapterBuildFacts::KindTime{0, kBuildHour}));
  EXPECT_EQ(facts.workClassByHalfHour.work[18], 1'800'000);
  EXPECT_EQ(facts.workClassByHalfHour.work[19], 1'800'000);
  EXPECT_TRUE(facts.longStretchesMs.empty());
  EXPECT_TRUE(chapterRowsHaveFamily(rows, "tool_hours"));
  EXPECT_TRUE(chapterRowsHaveFamily(rows, "stream_hours"));
  EXPECT_FALSE(chapterRowsHaveFamily(rows, "session_tools"));
  EXPECT_EQ(facts.recordedMeetings.durationMs, kBuildHour);
  EXPECT_EQ(facts.recordedMeetings.millisecondsByHalfHour[18], 1'800'000);
}

TEST(ChapterBuildTest, PersonalActivityCountsOnlyAsPersonalAndWorkItem) {
  auto input = chapterBuildDay();
  auto a = chapterBuildActivity(9 * kBuildHour, 10 * kBuildHour, "app:shop", 4, WorkClass::personal);
  a.category = "Shopping";
  a.workItem = CFB::Activity::WorkItem{ChapterBuildFacts::WorkItemKind::issue, "github:o/r#1"};
  input.activities = {a};
  const auto [facts, rows] = CFB::build(input);
  EXPECT_EQ(facts.personalByCategory, (std::map<std::string, std::int64_t>{{"Shopping", kBuildHour}}));
  ASSERT_EQ(facts.workItems.size(), 1u);
  EXPECT_EQ(facts.workItems[0].key, "key(github:o/r#1)");
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(facts.workClassByHalfHour.personal[18], 1'800'000);
  EXPECT_EQ(facts.kinds.at("Coding").focusMs, kBuildHour);
}

TEST(ChapterBuildTest, FiguresAndRowsOfAWorkingMorning) {
  auto input = chapterBuildDay();
  const std::int64_t s = 9 * kBuildHour;
  auto pr = chapterBuildActivity(s, s + 20 * kBuildMinute, "tool:github", 2);
  pr.tool->entryPoint = ChapterBuildEntry::web;
  pr.tool->name = "GitHub";
  pr.workType = "Reading";
  pr.workItem = CFB::Activity::WorkItem{ChapterBuildFacts::WorkItemKind::pullRequest, "pr-1"};
  auto editor = chapterBuildActivity(s + 20 * kBuildMinute, s + 40 * kBuildMinute, "app:editor", 1);
  auto pr2 = pr;
  pr2.interval = {s + 40 * kBuildMinute, s + 50 * kBuildMinute};
  pr2.tool->name = "GitHub Web";  // the latest name wins in tool_hours
  auto unknown = chapterBuildActivity(s + 50 * kBuildMinute, s + 60 * kBuildMinute, "", std::nullopt,
                                      WorkClass::unknown, "Unclassified");
  input.activities = {pr, editor, pr2, unknown};
  input.calendarMeetings = std::vector<CFB::CalendarMeeting>{};
  const auto [facts, rows] = CFB::build(input);
  EXPECT_EQ(facts.firstActivityMinute, 540);
  EXPECT_EQ(facts.lastActivityMinute, 599);
  EXPECT_EQ(facts.activeMs, kBuildHour);
  EXPECT_EQ(facts.longStretchesMs, (std::vector<std::int64_t>{kBuildHour}));
  EXPECT_EQ(facts.workingSessionsMs, (std::vector<std::int64_t>{kBuildHour}));
  EXPECT_EQ(facts.kinds.at("Reading"), (ChapterBuildFacts::KindTime{30 * kBuildMinute, 0}));
  EXPECT_EQ(facts.kinds.at("Unclassified"), (ChapterBuildFacts::KindTime{10 * kBuildMinute, 0}));
  ASSERT_TRUE(facts.calendarMeetings);
  EXPECT_TRUE(facts.calendarMeetings->empty());
  EXPECT_EQ(facts.workClassByHalfHour.unclassified[19], 10 * kBuildMinute);
  EXPECT_EQ(facts.workItems,
            (std::vector<ChapterBuildFacts::WorkItem>{
                {ChapterBuildFacts::WorkItemKind::pullRequest, "key(pr-1)", 30 * kBuildMinute}}));
  const CFB::IdentityRows expected = {
      {"tool_hours", "Coding", "desktop", 0, "app:editor", "Editor", 1, 20 * kBuildMinute},
      {"tool_hours", "Reading", "web", 0, "tool:github", "GitHub Web", 1, 30 * kBuildMinute},
      {"stream_hours", "time", "stream", 0, "stream:1", "stream:1", 1, 20 * kBuildMinute},
      {"stream_hours", "time", "stream", 0, "stream:2", "stream:2", 1, 30 * kBuildMinute},
      {"session_tools", "session", "member", 0, "app:editor", "Editor", 1, 20 * kBuildMinute},
      {"session_tools", "session", "member", 0, "tool:github", "GitHub", 2, 30 * kBuildMinute},
      {"session_loop", "loop", "step0", 0, "app:editor", "Editor", 1, 0},
      {"session_loop", "loop", "step1", 0, "tool:github", "GitHub", 1, 0},
      {"session_loop_move", "move", "from0to1", 0, "app:editor", "Editor", 1, 0},
      {"session_loop_move", "move", "from1to0", 0, "tool:github", "GitHub", 1, 0},
  };
  EXPECT_EQ(rows, expected);
}

TEST(ChapterBuildTest, ToolHoursOrderByKeyThenEntryPointThenKind) {
  auto input = chapterBuildDay();
  const std::int64_t s = 9 * kBuildHour;
  auto web = chapterBuildActivity(s, s + kBuildMinute, "tool:claude");
  web.tool->entryPoint = ChapterBuildEntry::web;
  auto terminal = chapterBuildActivity(s + kBuildMinute, s + 2 * kBuildMinute, "tool:claude");
  terminal.tool->entryPoint = ChapterBuildEntry::terminal;
  auto desktopWriting = chapterBuildActivity(s + 2 * kBuildMinute, s + 3 * kBuildMinute, "tool:claude");
  desktopWriting.workType = "Writing";
  auto desktop = chapterBuildActivity(s + 3 * kBuildMinute, s + 4 * kBuildMinute, "tool:claude");
  auto app = chapterBuildActivity(s + 4 * kBuildMinute, s + 5 * kBuildMinute, "app:zed");
  input.activities = {web, terminal, desktopWriting, desktop, app};
  const auto [facts, rows] = CFB::build(input);
  std::vector<std::string> order;
  for (const auto& r : rows) {
    if (r.family == "tool_hours") order.push_back(r.identityKey + "/" + r.role + "/" + r.arm);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"app:zed/desktop/Coding", "tool:claude/desktop/Coding",
                                             "tool:claude/desktop/Writing", "tool:claude/terminal/Coding",
                                             "tool:claude/web/Coding"}));
}

TEST(ChapterBuildTest, PlannedBlocksInStartOrderKeepInputOrderOnTies) {
  auto input = chapterBuildDay();
  input.plannedBlocks = {{{11 * kBuildHour, 12 * kBuildHour}, 1, std::nullopt, {}},
                         {{9 * kBuildHour, 10 * kBuildHour}, 2, std::nullopt, {}},
                         {{9 * kBuildHour, 9 * kBuildHour + kBuildMinute}, 3, std::nullopt, {}}};
  const auto [facts, rows] = CFB::build(input);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].identityKey, "stream:2");
  EXPECT_EQ(rows[0].caseKey, 0);
  EXPECT_EQ(rows[1].identityKey, "stream:3");
  EXPECT_EQ(rows[1].caseKey, 1);
  EXPECT_EQ(rows[2].identityKey, "stream:1");
  EXPECT_EQ(rows[2].caseKey, 2);
  EXPECT_EQ(facts.plannedBlocks[0].startMinute, 540);
  EXPECT_EQ(facts.plannedBlocks[2].startMinute, 660);
}

TEST(ChapterBuildTest, SameInputSameOutput) {
  auto input = chapterBuildDay();
  input.activities = {chapterBuildActivity(9 * kBuildHour, 10 * kBuildHour, "app:a", 1),
                      chapterBuildActivity(9 * kBuildHour + kBuildMinute, 11 * kBuildHour, "app:b", 2)};
  input.detectedMeetings = {{10 * kBuildHour, 10 * kBuildHour + 30 * kBuildMinute}};
  EXPECT_EQ(CFB::build(input), CFB::build(input));
}

}  // namespace
}  // namespace orlune
