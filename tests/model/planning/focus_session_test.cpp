#include "model/planning/focus_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "hold_attainment_fixtures.h"
#include "model/day/saturating_ms.h"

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

// The plain scan the sessions were first cut with: from every block
// forward to the first long gap. Kept as the reference for the search.
std::vector<FocusSession> scannedSessions(const std::vector<Block>& blocks,
                                          const StreamOwnershipSnapshot& ownership,
                                          std::int64_t minimumSpanMs, std::int64_t maximumGapMs,
                                          double minimumShare) {
  std::vector<const Block*> sorted;
  for (const Block& block : blocks) sorted.push_back(&block);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Block* a, const Block* b) { return a->start < b->start; });
  std::vector<std::string> keys;
  for (const Block* block : sorted) keys.push_back(FocusSession::contextKeyOf(*block, ownership));
  std::vector<FocusSession> out;
  std::size_t i = 0;
  while (i < sorted.size()) {
    std::int64_t active = 0;
    std::int64_t onContext = 0;
    std::optional<FocusSession> candidate;
    std::size_t candidateIndex = i;
    for (std::size_t j = i; j < sorted.size(); ++j) {
      const Block& block = *sorted[j];
      if (j > i && saturatingSubMs(block.start, sorted[j - 1]->end) > maximumGapMs) break;
      active = saturatingAddMs(active, block.durationMs);
      if (keys[j] == keys[i]) onContext = saturatingAddMs(onContext, block.durationMs);
      if (saturatingSubMs(block.end, sorted[i]->start) >= minimumSpanMs && active >= 1 &&
          minimumShare <= static_cast<double>(onContext) / static_cast<double>(active)) {
        candidate = FocusSession{keys[i], sorted[i]->start, block.end, active, onContext};
        candidateIndex = j;
      }
    }
    if (candidate) {
      out.push_back(*candidate);
      i = candidateIndex + 1;
    } else {
      ++i;
    }
  }
  return out;
}

// Random days of blocks: mostly back to back in long chains, with gaps
// around the limit, overlaps, zero-length blocks, durations that differ
// from the span, a few contexts (owned things, sites, agents, apps) and
// any input order.
std::vector<Block> randomSessionBlocks(std::mt19937_64& random) {
  auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  std::vector<Block> blocks;
  const auto count = pick(0, 80);
  std::int64_t cursor = pick(-5, 5) * kSessionMin;
  for (std::int64_t b = 0; b < count; ++b) {
    const auto gapKind = pick(0, 9);
    if (gapKind == 0) cursor += pick(1, 6) * kSessionMin / 2 + pick(-1, 1);  // around the gap limit
    if (gapKind == 1) cursor -= pick(0, 8) * kSessionMin;                    // overlaps
    const auto lengthKind = pick(0, 5);
    const std::int64_t length = lengthKind == 0  ? 0
                                : lengthKind < 4 ? pick(1, 4) * kSessionMin
                                                 : pick(1, 1'200'000);
    Block block;
    switch (pick(0, 7)) {
      case 0:
        block = attainBlock(cursor, cursor + length, "com.browser", pick(1, 3), "docs.example");
        break;
      case 1:
        block = attainBlock(cursor, cursor + length, "com.browser", std::nullopt, " docs.example");
        break;
      case 2:  // an unowned thing: its site, the same once trimmed
        block = attainBlock(cursor, cursor + length, "com.chat", 42, "docs.example\n");
        break;
      case 3:
        block = attainBlock(cursor, cursor + length, "com.terminal");
        block.terminalAgent = pick(0, 1) == 0 ? TerminalAgent::codex : TerminalAgent::claudeCode;
        break;
      case 4:  // a blank site is no site
        block = attainBlock(cursor, cursor + length, "com.terminal", std::nullopt, " ");
        break;
      case 5:
        block = attainBlock(cursor, cursor + length, "com.chat");
        break;
      default:
        block = attainBlock(cursor, cursor + length);
        break;
    }
    const auto durationKind = pick(0, 9);
    if (durationKind == 0) block.durationMs = 0;
    if (durationKind == 1) block.durationMs = length / 2;
    if (durationKind == 2) block.durationMs = length + pick(1, 3 * kSessionMin);
    blocks.push_back(std::move(block));
    cursor += length;
  }
  if (pick(0, 1) == 1) std::shuffle(blocks.begin(), blocks.end(), random);
  return blocks;
}

TEST(FocusSessionTest, SearchCutsTheSessionsOfThePlainScan) {
  const auto ownership = attainOwnership();
  struct Limits {
    std::int64_t minimumSpanMs;
    std::int64_t maximumGapMs;
    double minimumShare;
  };
  // The callers' limits, then shares that floating point cannot hold
  // exactly, the extremes and a share search cannot use.
  const std::vector<Limits> limits = {
      {FocusSession::kMinimumSpanMs, FocusSession::kMaximumGapMs, FocusSession::kMinimumShare},
      {10 * kSessionMin, 2 * kSessionMin, 2.0 / 3.0},
      {0, 0, 0.1},
      {20 * kSessionMin, 5 * kSessionMin, 1.0},
      {-kSessionMin, FocusSession::kMaximumGapMs, 1e-30},
      {FocusSession::kMinimumSpanMs, FocusSession::kMaximumGapMs, 0.0},
      {FocusSession::kMinimumSpanMs, FocusSession::kMaximumGapMs, std::nan("")},
  };
  std::mt19937_64 random(68);
  for (int round = 0; round < 1500; ++round) {
    const std::vector<Block> blocks = randomSessionBlocks(random);
    for (const Limits& limit : limits) {
      ASSERT_EQ(
          FocusSession::sessions(blocks, ownership, limit.minimumSpanMs, limit.maximumGapMs,
                                 limit.minimumShare),
          scannedSessions(blocks, ownership, limit.minimumSpanMs, limit.maximumGapMs, limit.minimumShare))
          << "round " << round << ", share " << limit.minimumShare;
    }
  }
}

TEST(FocusSessionTest, ExtremeTimesAndDurationsCutAsThePlainScan) {
  // Sums and spans at the ends of the 64-bit range, negative durations and
  // ends that go back: cut by the scan's saturating arithmetic.
  constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kHair = std::int64_t{1} << 39;
  const auto ownership = attainOwnership();
  auto block = [](std::int64_t start, std::int64_t end, std::int64_t durationMs, const char* app) {
    Block made = attainBlock(start, end, app);
    made.durationMs = durationMs;
    return made;
  };
  const std::vector<std::vector<Block>> cases = {
      {block(0, 20 * kSessionMin, kHighest, "a"), block(20 * kSessionMin, 30 * kSessionMin, kHighest, "a"),
       block(30 * kSessionMin, 40 * kSessionMin, kHighest, "b")},
      {block(kLowest, 0, 10, "a"), block(0, kHighest, 10, "a"), block(kHighest, kHighest, 10, "b")},
      {block(0, 20 * kSessionMin, -5, "a"), block(0, 10 * kSessionMin, 20 * kSessionMin, "a"),
       block(10 * kSessionMin, 12 * kSessionMin, 60'000, "b")},
      {block(0, 30 * kSessionMin, 30 * kSessionMin, "a"), block(1, 2, 1, "b"), block(2, 3, 1, "a")},
      {block(kHighest - 10, kHighest, std::int64_t{1} << 51, "a"), block(kHighest, kHighest, 1, "a")},
      // A share of (3x − 1) / 4x, a hair below three quarters: the session
      // ends at the first block.
      {block(0, 1, 1, "a"), block(1, 2, kHair + 1, "b"), block(2, 3, 3 * kHair - 2, "a")},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    for (const std::int64_t span : {std::int64_t{0}, FocusSession::kMinimumSpanMs, kHighest, kLowest}) {
      EXPECT_EQ(FocusSession::sessions(cases[c], ownership, span, FocusSession::kMaximumGapMs, 0.75),
                scannedSessions(cases[c], ownership, span, FocusSession::kMaximumGapMs, 0.75))
          << "case " << c << ", span " << span;
    }
  }
}

}  // namespace
}  // namespace orlune
