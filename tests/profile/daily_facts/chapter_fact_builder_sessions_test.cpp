#include <gtest/gtest.h>

#include "profile/daily_facts/chapter_fact_builder.h"

namespace orlune {
namespace {

namespace CFB = YouProfileChapterFactBuilder;
using ChapterToolEntry = YouProfileTool::EntryPoint;

constexpr std::int64_t kSessMinute = 60'000;

CFB::Activity chapterSessionActivity(std::int64_t start, std::int64_t end, const std::string& toolKey,
                                     WorkClass workClass = WorkClass::work) {
  CFB::Activity a;
  a.interval = {start, end};
  a.workType = "Coding";
  a.workClass = workClass;
  if (!toolKey.empty()) a.tool = YouProfileTool{toolKey, "Name of " + toolKey, ChapterToolEntry::desktop};
  a.category = "Development";
  return a;
}

TEST(ChapterToolIdentityTest, OneProductKeepsOneKeyAcrossEntryPoints) {
  const auto desktop =
      CFB::toolIdentity("com.anthropic.claudefordesktop", "Claude", std::nullopt, std::nullopt);
  const auto terminal =
      CFB::toolIdentity("org.gnome.Terminal", "Terminal", std::nullopt, TerminalAgent::claudeCode);
  const auto web =
      CFB::toolIdentity("com.google.Chrome", "Google Chrome", std::string("claude.ai"), std::nullopt);
  EXPECT_EQ(desktop, (YouProfileTool{"tool:claude", "Claude", ChapterToolEntry::desktop}));
  EXPECT_EQ(terminal, (YouProfileTool{"tool:claude", "Claude", ChapterToolEntry::terminal}));
  EXPECT_EQ(web, (YouProfileTool{"tool:claude", "Claude", ChapterToolEntry::web}));
  EXPECT_EQ(CFB::toolIdentity("x", "x", std::nullopt, TerminalAgent::codex),
            (YouProfileTool{"tool:codex", "Codex", ChapterToolEntry::terminal}));
  EXPECT_EQ(CFB::toolIdentity("com.openai.codex", "Codex", std::nullopt, std::nullopt),
            (YouProfileTool{"tool:codex", "Codex", ChapterToolEntry::desktop}));
}

TEST(ChapterToolIdentityTest, TableOfSources) {
  struct Case {
    std::string bundle;
    std::string app;
    std::optional<std::string> site;
    std::optional<YouProfileTool> expected;
  };
  const std::vector<Case> cases = {
      // A subdomain of a brand domain takes the brand.
      {"com.google.Chrome", "Chrome", "gist.github.com",
       YouProfileTool{"tool:github", "GitHub", ChapterToolEntry::web}},
      // A brand name with a space.
      {"com.google.Chrome", "Chrome", "stackoverflow.com",
       YouProfileTool{"tool:stack-overflow", "Stack Overflow", ChapterToolEntry::web}},
      // An unbranded site: its lower-cased domain.
      {"com.google.Chrome", "Chrome", "Example.ORG",
       YouProfileTool{"site:example.org", "example.org", ChapterToolEntry::web}},
      // A site without a usable key falls back to the application.
      {"com.google.Chrome", "Chrome", "bad..domain",
       YouProfileTool{"app:com.google.chrome", "Chrome", ChapterToolEntry::desktop}},
      // Terminal applications, as recorded (macOS and Linux ids).
      {"com.apple.Terminal", "Terminal", std::nullopt,
       YouProfileTool{"app:com.apple.terminal", "Terminal", ChapterToolEntry::terminal}},
      {"net.kovidgoyal.kitty", "kitty", std::nullopt,
       YouProfileTool{"app:net.kovidgoyal.kitty", "kitty", ChapterToolEntry::terminal}},
      {"org.gnome.Terminal", "Terminal", std::nullopt,
       YouProfileTool{"app:org.gnome.terminal", "Terminal", ChapterToolEntry::terminal}},
      // A desktop application named like a brand.
      {"com.figma.Desktop", "Figma", std::nullopt,
       YouProfileTool{"tool:figma", "Figma", ChapterToolEntry::desktop}},
      {"org.gnome.TextEditor", "Text Editor", std::nullopt,
       YouProfileTool{"app:org.gnome.texteditor", "Text Editor", ChapterToolEntry::desktop}},
      // Unusable identifiers: no tool.
      {"com.example app", "App", std::nullopt, std::nullopt},
      {"com.exämple.app", "App", std::nullopt, std::nullopt},
      {".com.example", "App", std::nullopt, std::nullopt},
      {"", "App", std::nullopt, std::nullopt},
      // Names that cannot be shown fall back to the bundle key.
      {"com.example.App", std::string(81, 'n'), std::nullopt,
       YouProfileTool{"app:com.example.app", "com.example.app", ChapterToolEntry::desktop}},
      {"com.example.App", "a/b", std::nullopt,
       YouProfileTool{"app:com.example.app", "com.example.app", ChapterToolEntry::desktop}},
      {"com.example.App", "Tab\tName", std::nullopt,
       YouProfileTool{"app:com.example.app", "com.example.app", ChapterToolEntry::desktop}},
      {"com.example.App", "Line\nName", std::nullopt,
       YouProfileTool{"app:com.example.app", "com.example.app", ChapterToolEntry::desktop}},
      {"com.example.App", "Fam\xe2\x80\x8dily", std::nullopt,
       YouProfileTool{"app:com.example.app", "com.example.app", ChapterToolEntry::desktop}},
      // Trimmed ends are fine.
      {"com.example.App", "  Editor\n", std::nullopt,
       YouProfileTool{"app:com.example.app", "Editor", ChapterToolEntry::desktop}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CFB::toolIdentity(c.bundle, c.app, c.site, std::nullopt), c.expected)
        << c.bundle << " " << c.app;
  }
}

TEST(ChapterClipTest, CutsEachActivityToEachMergedIntervalFlat) {
  const CFB::Activities activities = {chapterSessionActivity(0, 100, "app:a"),
                                      chapterSessionActivity(150, 400, "app:b")};
  const auto clipped = CFB::clip(activities, {{50, 60}, {55, 200}, {300, 350}, {399, 399}});
  ASSERT_EQ(clipped.size(), 3u);
  EXPECT_EQ(clipped[0].interval, (CFB::Interval{50, 100}));
  EXPECT_EQ(clipped[1].interval, (CFB::Interval{150, 200}));
  EXPECT_EQ(clipped[2].interval, (CFB::Interval{300, 350}));
  EXPECT_EQ(clipped[2].tool->key, "app:b");
}

TEST(ChapterStretchesTest, JoinsGapsUpToTheLimitWithinEachGroup) {
  const std::vector<CFB::Activities> groups = {
      {chapterSessionActivity(0, 100, "a"), chapterSessionActivity(280, 300, "a"),
       chapterSessionActivity(481, 500, "a")},
      {chapterSessionActivity(510, 600, "a")}};
  EXPECT_EQ(CFB::stretches(groups, 180), (CFB::Intervals{{0, 300}, {481, 500}, {510, 600}}));
  EXPECT_TRUE(CFB::stretches({{}}, 180).empty());
}

TEST(ChapterToolRunsTest, ShortAndToollessActivitiesNeitherRunNorSeparate) {
  const CFB::Activities activities = {
      chapterSessionActivity(0, kSessMinute, "A"),                    // exactly a minute: counts
      chapterSessionActivity(kSessMinute, 2 * kSessMinute - 1, "B"),  // 59,999 ms: skipped
      chapterSessionActivity(2 * kSessMinute, 4 * kSessMinute, ""),   // no tool
      chapterSessionActivity(4 * kSessMinute, 6 * kSessMinute, "A"),  // same as the last kept
      chapterSessionActivity(6 * kSessMinute, 8 * kSessMinute, "C"),
  };
  const auto runs = CFB::toolRuns(activities);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].key, "A");
  EXPECT_EQ(runs[1].key, "C");
}

TEST(ChapterToolLoopsTest, CountsEveryStartAndLengthAndCanonicalises) {
  const auto loops = CFB::toolLoops({"B", "A", "B", "A", "B"});
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0].first, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(loops[0].second, 3);
  EXPECT_TRUE(CFB::toolLoops({"A", "B", "C", "D", "E", "A"}).empty());
  const auto three = CFB::toolLoops({"C", "A", "B", "C"});
  ASSERT_EQ(three.size(), 1u);
  EXPECT_EQ(three[0].first, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(CFB::canonicalLoop({"C", "A", "B", "A"}), (std::vector<std::string>{"A", "B", "A", "C"}));
  EXPECT_TRUE(CFB::toolLoops({"A", "A", "A"}).empty());
}

TEST(ChapterLoopMovesTest, OrdersByCountThenPositions) {
  const auto moves = CFB::loopMoves({"A", "B", "A", "B", "A"}, {"A", "B"});
  using Move = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
  EXPECT_EQ(moves, (std::vector<Move>{{0, 1, 2}, {1, 0, 2}}));
  EXPECT_EQ(CFB::loopMoves({"A", "X", "B", "B", "A"}, {"A", "B"}), (std::vector<Move>{{1, 0, 1}}));
}

TEST(ChapterSessionRowsTest, MembersLoopsAndMovesOfOneSession) {
  // Runs A B A B A, each 5 minutes; a personal activity and a tool-less one
  // take no part.
  CFB::Activities activities;
  const char* keys[] = {"A", "B", "A", "B", "A"};
  for (int i = 0; i < 5; ++i)
    activities.push_back(chapterSessionActivity(i * 5 * kSessMinute, (i + 1) * 5 * kSessMinute, keys[i]));
  activities.push_back(chapterSessionActivity(0, 10 * kSessMinute, "P", WorkClass::personal));
  activities.push_back(chapterSessionActivity(0, 10 * kSessMinute, ""));
  const auto rows = CFB::sessionRows({{0, 25 * kSessMinute}}, activities);
  const CFB::IdentityRows expected = {
      {"session_tools", "session", "member", 0, "A", "Name of A", 3, 15 * kSessMinute},
      {"session_tools", "session", "member", 0, "B", "Name of B", 2, 10 * kSessMinute},
      {"session_loop", "loop", "step0", 0, "A", "Name of A", 3, 0},
      {"session_loop", "loop", "step1", 0, "B", "Name of B", 3, 0},
      {"session_loop_move", "move", "from0to1", 0, "A", "Name of A", 2, 0},
      {"session_loop_move", "move", "from1to0", 0, "B", "Name of B", 2, 0},
  };
  EXPECT_EQ(rows, expected);
}

TEST(ChapterSessionRowsTest, KeepsTheFiveMostFrequentLoopsAndNumbersCases) {
  // Runs: A B A, C D C, E F E, G H G, I J I, K L K, then M N M N M (count 3).
  std::vector<std::string> runKeys;
  for (const char* loop : {"ABA", "CDC", "EFE", "GHG", "IJI", "KLK", "MNMNM"}) {
    for (const char* c = loop; *c; ++c) runKeys.emplace_back(1, *c);
  }
  CFB::Activities activities;
  for (std::size_t i = 0; i < runKeys.size(); ++i) {
    const auto start = static_cast<std::int64_t>(i) * 2 * kSessMinute;
    activities.push_back(chapterSessionActivity(start, start + 2 * kSessMinute, runKeys[i]));
  }
  const std::int64_t end = static_cast<std::int64_t>(runKeys.size()) * 2 * kSessMinute;
  const auto rows = CFB::sessionRows({{0, 6 * kSessMinute}, {6 * kSessMinute, end}}, activities);
  std::vector<std::pair<std::int64_t, std::string>> loopSteps;
  for (const auto& r : rows) {
    if (r.family == "session_loop" && r.role == "step0") loopSteps.emplace_back(r.caseKey, r.identityKey);
  }
  // Session 0 (the first three runs) holds A B A; session 1 holds C D C
  // onward: M N (3) first, then C, E, G, I by key order; K L is dropped.
  const std::vector<std::pair<std::int64_t, std::string>> expected = {{0, "A"},  {64, "M"}, {65, "C"},
                                                                      {66, "E"}, {67, "G"}, {68, "I"}};
  EXPECT_EQ(loopSteps, expected);
}

TEST(ChapterMinuteOfDayTest, UsesTheCalendarZone) {
  const auto berlin = Calendar::inZone("Europe/Berlin");
  ASSERT_TRUE(berlin);
  // 2025-06-02 07:30 UTC is 09:30 in Berlin.
  EXPECT_EQ(CFB::minuteOfDay(1'748'849'400'000, *berlin), 570);
  EXPECT_EQ(CFB::minuteOfDay(1'748'849'400'000, Calendar::utc()), 450);
}

}  // namespace
}  // namespace orlune
