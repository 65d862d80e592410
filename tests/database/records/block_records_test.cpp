#include <gtest/gtest.h>

#include "database/records/block.h"

namespace orlune {
namespace {

BlockRow row() {
  BlockRow r;
  r.id = 7;
  r.start = 1000;
  r.end = 11000;
  r.appName = "Firefox";
  r.bundleID = "org.mozilla.firefox";
  r.category = "Development";
  r.activityType = "browsing";
  r.day = "2024-03-05";
  return r;
}

BlockRow withSignals(std::optional<std::int64_t> version, std::optional<std::int64_t> offset,
                     std::optional<std::int64_t> count, std::optional<std::int64_t> duration) {
  BlockRow r = row();
  r.engagementSignalVersion = version;
  r.firstTypingOffsetMs = offset;
  r.briefDepartureCount = count;
  r.briefDepartureDurationMs = duration;
  return r;
}

TEST(BlockEngagementTest, OnlyConsistentVersionOneSignalsCount) {
  using E = std::optional<BlockEngagement>;
  const auto none = E{};
  struct Case {
    const char* name;
    BlockRow row;
    E expected;
  };
  BlockRow inverted = withSignals(1, 0, 0, 0);
  inverted.end = inverted.start - 5;
  BlockRow invertedLate = withSignals(1, 1, 0, 0);
  invertedLate.end = invertedLate.start - 5;
  BlockRow huge = withSignals(1, INT64_MAX, 1, 1);
  huge.start = INT64_MIN;
  huge.end = INT64_MAX;
  const std::vector<Case> cases = {
      {"version 2", withSignals(2, 100, 1, 10), none},
      {"no version", withSignals(std::nullopt, 100, 1, 10), none},
      {"no count", withSignals(1, 100, std::nullopt, 10), none},
      {"nothing measured", withSignals(1, std::nullopt, 0, 0),
       BlockEngagement{TypingOnset::measuredNoTyping(), 0, 0}},
      {"count 0 with a duration", withSignals(1, std::nullopt, 0, 500), none},
      {"negative count", withSignals(1, std::nullopt, -1, 0), none},
      {"negative duration", withSignals(1, std::nullopt, 1, -1), none},
      {"offset at the length", withSignals(1, 10000, 2, 300),
       BlockEngagement{TypingOnset::milliseconds(10000), 2, 300}},
      {"offset past the length", withSignals(1, 10001, 2, 300), none},
      {"negative offset", withSignals(1, -1, 2, 300), none},
      {"inverted block, offset 0", inverted, BlockEngagement{TypingOnset::milliseconds(0), 0, 0}},
      {"inverted block, offset 1", invertedLate, none},
      {"longest block", huge, BlockEngagement{TypingOnset::milliseconds(INT64_MAX), 1, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.row.engagement(), c.expected) << c.name;
}

TEST(BlockTest, DisplayNameRules) {
  struct Case {
    const char* name;
    std::optional<std::string> siteDomain;
    std::optional<std::string> terminalTool;
    std::optional<std::string> siteName;
    std::string appName;
    std::optional<TerminalAgent> agent;
  };
  const std::vector<Case> cases = {
      {"named site", "x.org", std::nullopt, "X", "X", std::nullopt},
      {"empty domain ignores the name", "", std::nullopt, "X", "Firefox", std::nullopt},
      {"no domain ignores the name", std::nullopt, std::nullopt, "X", "Firefox", std::nullopt},
      {"domain without a name", "x.org", std::nullopt, std::nullopt, "Firefox", std::nullopt},
      {"codex", std::nullopt, "codex", std::nullopt, "Codex", TerminalAgent::codex},
      {"claude", std::nullopt, "claude_code", std::nullopt, "Claude Code", TerminalAgent::claudeCode},
      {"unknown tool", std::nullopt, "Codex", std::nullopt, "Firefox", std::nullopt},
      {"site beats agent", "x.org", "codex", "X", "X", TerminalAgent::codex},
      {"domain without name falls to agent", "x.org", "codex", std::nullopt, "Codex", TerminalAgent::codex},
  };
  for (const auto& c : cases) {
    BlockRow r = row();
    r.siteDomain = c.siteDomain;
    r.terminalTool = c.terminalTool;
    auto block = Block::fromRow(r, c.siteName);
    ASSERT_TRUE(block) << c.name;
    EXPECT_EQ(block->appName, c.appName) << c.name;
    EXPECT_EQ(block->sourceAppName, "Firefox") << c.name;
    EXPECT_EQ(block->terminalAgent, c.agent) << c.name;
  }
}

TEST(BlockTest, FormsFromRows) {
  BlockRow r = withSignals(2, 5, 1, 1);
  r.end = r.start - 10;
  r.terminalProgram = "vim";
  auto block = Block::fromRow(r, std::nullopt);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->durationMs, 0);
  EXPECT_EQ(block->engagement, std::nullopt);
  EXPECT_EQ(block->day, "2024-03-05");
  EXPECT_EQ(block->terminalProgram, "vim");
  EXPECT_EQ(block->id, 7);

  r.id.reset();
  EXPECT_EQ(Block::fromRow(r, std::nullopt), std::nullopt);

  Block a = *Block::fromRow(row(), std::nullopt);
  Block b = a;
  b.sourceAppName = "Other";
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace orlune
