#include "profile/claims/you_profile_tool_loop.h"

#include <gtest/gtest.h>

namespace orlune {
namespace {

namespace TL = you_profile_tool_loop;

YouProfileToolLoop toolLoopOf(std::vector<std::string> keys) { return YouProfileToolLoop{std::move(keys)}; }

YouProfileLoopDay::Session toolLoopSession(std::vector<YouProfileToolLoop> loops,
                                           std::set<std::string> tools = {}) {
  YouProfileLoopDay::Session session;
  session.loops = {loops.begin(), loops.end()};
  session.tools = std::move(tools);
  return session;
}

YouProfileLoopDay toolLoopDay(const std::string& day, int sessionCount,
                              std::vector<YouProfileLoopDay::Session> sessions) {
  return YouProfileLoopDay{day, sessionCount, std::move(sessions)};
}

TEST(YouProfileToolLoopTest, DominantLoopTiesAndSessions) {
  const auto abc = toolLoopOf({"a", "b", "c"});
  const auto ab = toolLoopOf({"a", "b"});
  const auto bc = toolLoopOf({"b", "c"});
  EXPECT_EQ(TL::dominant({toolLoopDay("2024-01-01", 9, {toolLoopSession({})})}), std::nullopt);
  EXPECT_EQ(TL::dominant({}), std::nullopt);

  // Four sessions each: the smaller key list wins, a prefix first.
  std::vector<YouProfileLoopDay::Session> sessions;
  for (int i = 0; i < 4; ++i) sessions.push_back(toolLoopSession({abc, bc}));
  for (int i = 0; i < 4; ++i) sessions.push_back(toolLoopSession({ab}));
  const auto result = TL::dominant({toolLoopDay("2024-01-01", 20, sessions)});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->loop, ab);
  EXPECT_EQ(result->sessionsWithLoop, 4);
  EXPECT_EQ(result->sessions, 20);  // from the session count, not the records
}

TEST(YouProfileToolLoopTest, CompanionNeedsAMajorityAndOnlyTheFirstIsKept) {
  const auto ab = toolLoopOf({"a", "b"});
  struct CompanionCase {
    std::vector<std::set<std::string>> tools;  // one per session holding the loop
    std::vector<std::string> companions;
  };
  const std::vector<CompanionCase> cases = {
      {{{"x"}, {"x"}, {}, {}}, {}},                          // exactly half
      {{{"x", "a"}, {"x"}, {"x"}, {}}, {"x"}},               // loop keys never count
      {{{"y", "x"}, {"y", "x"}, {"y", "x"}, {"y"}}, {"y"}},  // more often first
      {{{"y", "x"}, {"y", "x"}, {"y", "x"}, {}}, {"x"}},     // then the smaller key
  };
  for (const auto& item : cases) {
    std::vector<YouProfileLoopDay::Session> sessions;
    for (const auto& tools : item.tools) sessions.push_back(toolLoopSession({ab}, tools));
    sessions.push_back(toolLoopSession({toolLoopOf({"z"})}, {"q"}));  // another loop's tools
    EXPECT_EQ(TL::dominant({toolLoopDay("2024-01-01", 5, sessions)})->companions, item.companions);
  }
}

std::map<std::string, YouProfileToolName> toolLoopNames(std::map<std::string, std::int64_t> totals) {
  std::map<std::string, YouProfileToolName> names;
  for (const auto& [key, ms] : totals) names[key] = YouProfileToolName{"Tool " + key, {}, ms};
  return names;
}

TEST(YouProfileToolLoopTest, RotationStartsAtTheFirstLargestTool) {
  const auto abc = toolLoopOf({"a", "b", "c"});
  EXPECT_EQ(TL::startingAtMainTool(abc, toolLoopNames({{"a", 10}, {"b", 30}, {"c", 30}})),
            (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(TL::startingAtMainTool(abc, {}), abc.keys);
  EXPECT_EQ(TL::startingAtMainTool(abc, toolLoopNames({{"c", 1}})),
            (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_TRUE(TL::startingAtMainTool(toolLoopOf({}), {}).empty());
}

TEST(YouProfileToolLoopTest, MoveCountsOrderAndEmptyWhenASessionHasNoMoves) {
  const auto abc = toolLoopOf({"a", "b", "c"});
  auto session = toolLoopSession({abc});
  session.moves[abc] = {{{"a", "b"}, 3}, {{"c", "a"}, 3}, {{"b", "a"}, 3},
                        {{"b", "c"}, 5}, {{"a", "x"}, 9}, {{"c", "b"}, 0}};
  auto second = toolLoopSession({abc});
  second.moves[abc] = {{{"a", "b"}, 1}};
  auto other = toolLoopSession({toolLoopOf({"x"})});  // holds another loop: never read
  const std::vector<YouProfileLoopDay> days = {toolLoopDay("2024-01-01", 3, {session, other}),
                                               toolLoopDay("2024-01-02", 1, {second})};

  const auto totals = TL::moveTotals(abc, days);
  EXPECT_EQ(totals.at(YouProfileToolMove{"a", "b"}), 4);
  EXPECT_EQ(totals.size(), 6u);

  // No names: positions a 0, b 1, c 2. 1→2 (5), then at 4 0→1; at 3 the
  // forward 2→0 before the backward 1→0. The move to x and the zero move drop.
  EXPECT_EQ(TL::moveCounts(abc, days, {}),
            (std::vector<YouProfileLoopMoveCount>{{1, 2, 5}, {0, 1, 4}, {2, 0, 3}, {1, 0, 3}}));
  // Rotated to start at b: b 0, c 1, a 2.
  EXPECT_EQ(TL::moveCounts(abc, days, toolLoopNames({{"b", 5}})),
            (std::vector<YouProfileLoopMoveCount>{{0, 1, 5}, {2, 0, 4}, {1, 2, 3}, {0, 2, 3}}));

  auto silent = days;
  silent[1].sessions.push_back(toolLoopSession({abc}));  // holds the loop, recorded no moves
  EXPECT_TRUE(TL::moveCounts(abc, silent, {}).empty());
  auto emptyMoves = days;
  emptyMoves[1].sessions[0].moves[abc].clear();
  EXPECT_TRUE(TL::moveCounts(abc, emptyMoves, {}).empty());
}

TEST(YouProfileToolLoopTest, MarkNames) {
  EXPECT_EQ(
      TL::markNames({{"Xcode", {}, std::nullopt}, {"Safari", {YouProfileToolEntryPoint::web}, "in Safari"}}),
      (std::vector<std::string>{"Xcode", "Safari"}));
}

}  // namespace
}  // namespace orlune
