#include "model/planning/focus_session.h"

#include <gtest/gtest.h>

#include "hold_attainment_fixtures.h"

namespace orlune {
namespace {

using namespace attainment_testing;

constexpr std::int64_t kSessionMin = kAttainMinute;

std::vector<FocusSession> cutSessions(const std::vector<Block>& blocks) {
  return FocusSession::sessions(blocks, attainOwnership(), FocusSession::kMinimumSpanMs,
                                FocusSession::kMaximumGapMs, FocusSession::kMinimumShare);
}

TEST(FocusSessionTest, ContextKeys) {
  const auto ownership = attainOwnership();
  Block owned = attainBlock(0, 10, "com.browser", 3, "example.com");
  EXPECT_EQ(FocusSession::contextKeyOf(owned, ownership), "stream:30");

  // A thing without an owning stream falls through to its site, trimmed.
  Block site = attainBlock(0, 10, "com.browser", 42, " \texample.com\n");
  EXPECT_EQ(FocusSession::contextKeyOf(site, ownership), "site:example.com");

  Block agent = attainBlock(0, 10, "com.terminal", std::nullopt, " \n");  // a blank site is no site
  agent.terminalAgent = TerminalAgent::codex;
  EXPECT_EQ(FocusSession::contextKeyOf(agent, ownership), "agent:codex");
  agent.terminalAgent = TerminalAgent::claudeCode;
  EXPECT_EQ(FocusSession::contextKeyOf(agent, ownership), "agent:claude_code");

  Block app = attainBlock(0, 10, " com.app ");  // the bundle id is not trimmed
  EXPECT_EQ(FocusSession::contextKeyOf(app, ownership), "app: com.app ");
}

TEST(FocusSessionTest, GapAtTheLimitJoinsBlocks) {
  const std::int64_t second = 10 * kSessionMin + FocusSession::kMaximumGapMs;
  const auto joined =
      cutSessions({attainBlock(0, 10 * kSessionMin), attainBlock(second, second + 10 * kSessionMin)});
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0],
            (FocusSession{"app:com.editor", 0, 23 * kSessionMin, 20 * kSessionMin, 20 * kSessionMin}));

  const auto apart =
      cutSessions({attainBlock(0, 10 * kSessionMin), attainBlock(second + 1, second + 1 + 10 * kSessionMin)});
  EXPECT_TRUE(apart.empty());
}

TEST(FocusSessionTest, ShareLimitsTheSessionAndTheScanRestartsAfterIt) {
  // 16 minutes on the editor, then 6 off it (share 16/22 < 0.75): the
  // session ends with the editor block; the chat blocks make one of their own.
  const auto sessions = cutSessions({attainBlock(0, 16 * kSessionMin),
                                     attainBlock(16 * kSessionMin, 22 * kSessionMin, "com.chat"),
                                     attainBlock(22 * kSessionMin, 31 * kSessionMin, "com.chat")});
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0],
            (FocusSession{"app:com.editor", 0, 16 * kSessionMin, 16 * kSessionMin, 16 * kSessionMin}));
  EXPECT_EQ(sessions[1], (FocusSession{"app:com.chat", 16 * kSessionMin, 31 * kSessionMin, 15 * kSessionMin,
                                       15 * kSessionMin}));
}

TEST(FocusSessionTest, ShareOfExactlyThreeQuartersQualifies) {
  const auto sessions = cutSessions(
      {attainBlock(0, 12 * kSessionMin), attainBlock(12 * kSessionMin, 16 * kSessionMin, "com.chat")});
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0],
            (FocusSession{"app:com.editor", 0, 16 * kSessionMin, 16 * kSessionMin, 12 * kSessionMin}));
}

TEST(FocusSessionTest, ZeroLengthBlockExtendsTheEndAndInputOrderDoesNotMatter) {
  const auto sessions =
      cutSessions({attainBlock(16 * kSessionMin, 16 * kSessionMin), attainBlock(0, 15 * kSessionMin)});
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0],
            (FocusSession{"app:com.editor", 0, 16 * kSessionMin, 15 * kSessionMin, 15 * kSessionMin}));
  EXPECT_TRUE(cutSessions({}).empty());
  EXPECT_TRUE(cutSessions({attainBlock(0, 15 * kSessionMin - 1)}).empty());
}

TEST(FocusSessionTest, ContextDurationsCountOverlapsOnly) {
  const auto ownership = attainOwnership();
  const std::vector<Block> blocks = {
      attainBlock(0, 10 * kSessionMin, "com.editor", 1),                  // overlaps 5 minutes
      attainBlock(10 * kSessionMin, 20 * kSessionMin, "com.chat"),        // inside: 10 minutes
      attainBlock(15 * kSessionMin, 20 * kSessionMin, "com.chat"),        // overlapping blocks both count
      attainBlock(20 * kSessionMin, 30 * kSessionMin, "com.browser", 1),  // touches the end only
  };
  const auto measured = FocusSession::contextDurations(blocks, ownership, 5 * kSessionMin, 20 * kSessionMin);
  EXPECT_EQ(measured.totalMs, 20 * kSessionMin);
  EXPECT_EQ(measured.byContext, (std::map<std::string, std::int64_t>{{"app:com.chat", 15 * kSessionMin},
                                                                     {"stream:10", 5 * kSessionMin}}));
  EXPECT_EQ(FocusSession::contextDurations({}, ownership, 0, 1), FocusSession::ContextDurations{});
}

}  // namespace
}  // namespace orlune
