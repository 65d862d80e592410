#include "profile/source/you_profile_tools_source_loader.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "testing/database/migrated_test_database.h"
#include "you_profile_source_test_support.h"

namespace orlune {
namespace {

using source_test::AttributionRow;
using source_test::insertAttribution;
using source_test::insertChapterFacts;
using Entry = YouProfileToolEntryPoint;

constexpr std::int64_t kSourceToolHour = 3'600'000;
const std::vector<std::string> kSourceToolDays{"2024-03-04", "2024-03-05", "2024-03-06", "2024-03-07"};

AttributionRow sourceToolHours(const std::string& day, const std::string& key, const std::string& kind,
                               const std::string& entry, std::int64_t ms, const std::string& name = "") {
  return {day, "tool_hours", kind, entry, 0, key, name.empty() ? key : name, 1, ms};
}

// The steps of loop `loop` of session `session`, seen `count` times.
void sourceInsertLoop(Connection& c, const std::string& day, int session, int loop,
                      const std::vector<std::string>& keys, int count) {
  for (std::size_t step = 0; step < keys.size(); ++step) {
    insertAttribution(c, {day, "session_loop", "loop", "step" + std::to_string(step), session * 64 + loop,
                          keys[step], keys[step], count, 0});
  }
}

void sourceInsertMove(Connection& c, const std::string& day, int session, int loop, int from, int to,
                      const std::string& fromKey, int count) {
  insertAttribution(
      c, {day, "session_loop_move", "move", "from" + std::to_string(from) + "to" + std::to_string(to),
          session * 64 + loop, fromKey, fromKey, count, 0});
}

class YouProfileToolsSourceLoaderTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  std::vector<std::pair<std::string, YouProfileChapterFacts>> chapterDays;
  void SetUp() override {
    db.queue().write([&](Connection& c) {
      for (const auto& day : kSourceToolDays) {
        const auto facts = source_test::activeChapterFacts(kSourceToolHour, 3);
        insertChapterFacts(c, day, facts);
        chapterDays.emplace_back(day, facts);
      }
    });
  }
  YouProfileToolsSource load(std::string_view beforeDay = "2024-03-20") {
    return db.queue().read(
        [&](Connection& c) { return loadYouProfileToolsSource(beforeDay, chapterDays, c); });
  }
};

TEST_F(YouProfileToolsSourceLoaderTest, NoAttributionsGiveLoopDaysWithSessionCountsOnly) {
  const auto source = load();
  EXPECT_TRUE(source.mainTools.empty());
  EXPECT_TRUE(source.toolNames.empty());
  ASSERT_EQ(source.loopDays.size(), kSourceToolDays.size());
  EXPECT_EQ(source.loopDays[0], (YouProfileLoopDay{"2024-03-04", 3, {}}));
}

TEST_F(YouProfileToolsSourceLoaderTest, MainToolsNeedAnHourOnThreeDaysAndCarryNamesAndKinds) {
  db.queue().write([](Connection& c) {
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& day = kSourceToolDays[i];
      insertAttribution(c,
                        sourceToolHours(day, "app:code", "Coding", "desktop", 2 * kSourceToolHour, "Code"));
      insertAttribution(c,
                        sourceToolHours(day, "app:code", "Writing", "web", kSourceToolHour / 2, "Code Web"));
      insertAttribution(c, sourceToolHours(day, "site:docs", "Unclassified", "web", kSourceToolHour));
      insertAttribution(c, sourceToolHours(day, "site:docs", "Reading", "desktop", kSourceToolHour / 2));
    }
    for (std::size_t i = 0; i < 2; ++i)
      insertAttribution(
          c, sourceToolHours(kSourceToolDays[i], "app:two", "Coding", "desktop", 9 * kSourceToolHour));
    // Time on a day without current chapter facts counts only in the name's total.
    insertAttribution(
        c, sourceToolHours("2024-03-01", "app:code", "Coding", "terminal", kSourceToolHour, "Code"));
  });
  const auto source = load();
  ASSERT_EQ(source.mainTools.size(), 2u);
  const auto& code = source.mainTools[0];
  EXPECT_EQ(code.key, "app:code");
  EXPECT_EQ(code.totalMs, 3 * 2 * kSourceToolHour + 3 * kSourceToolHour / 2);
  EXPECT_EQ(code.tool,
            (YouProfileToolName{
                "Code Web", {Entry::desktop, Entry::web, Entry::terminal}, code.totalMs + kSourceToolHour}));
  EXPECT_EQ(code.largestKind, "Coding");
  const auto& docs = source.mainTools[1];
  EXPECT_EQ(docs.key, "site:docs");
  EXPECT_FALSE(docs.largestKind);  // "Unclassified" has the most time
  EXPECT_EQ(docs.tool.entryPoints, (std::vector<Entry>{Entry::desktop, Entry::web}));
}

TEST_F(YouProfileToolsSourceLoaderTest, LoopsSeenThreeTimesMakeSessionsWithToolsAndMoves) {
  db.queue().write([](Connection& c) {
    const std::string day = kSourceToolDays[0];
    sourceInsertLoop(c, day, 2, 0, {"app:a", "app:b"}, 3);
    sourceInsertLoop(c, day, 0, 1, {"app:c", "site:d"}, 4);
    sourceInsertLoop(c, day, 0, 2, {"app:c", "site:d"}, 5);  // same keys: one loop
    sourceInsertLoop(c, day, 1, 0, {"app:x", "app:y"}, 2);   // seen twice: not listed
    sourceInsertMove(c, day, 2, 0, 0, 1, "app:a", 3);
    sourceInsertMove(c, day, 2, 0, 1, 0, "app:b", 2);
    sourceInsertMove(c, day, 2, 0, 0, 2, "app:a", 9);  // step out of the loop
    sourceInsertMove(c, day, 1, 0, 0, 1, "app:x", 2);  // loop seen twice
    insertAttribution(c, {day, "session_tools", "session", "member", 2, "app:a", "A", 1, 0});
    insertAttribution(c, {day, "session_tools", "session", "member", 2, "app:z", "Z", 1, 0});
    insertAttribution(c, {day, "session_tools", "session", "member", 1, "app:x", "X", 1, 0});
  });
  const auto source = load();
  const auto& day = source.loopDays[0];
  ASSERT_EQ(day.sessions.size(), 2u);
  const YouProfileToolLoop cd{{"app:c", "site:d"}};
  EXPECT_EQ(day.sessions[0].loops, (std::set<YouProfileToolLoop>{cd}));
  EXPECT_EQ(day.sessions[0].tools, (std::set<std::string>{"app:c", "site:d"}));  // from its loops
  EXPECT_TRUE(day.sessions[0].moves.empty());
  const YouProfileToolLoop ab{{"app:a", "app:b"}};
  EXPECT_EQ(day.sessions[1].tools, (std::set<std::string>{"app:a", "app:z"}));
  const std::map<YouProfileToolMove, int> abMoves{{{"app:a", "app:b"}, 3}, {{"app:b", "app:a"}, 2}};
  EXPECT_EQ(day.sessions[1].moves,
            (std::map<YouProfileToolLoop, std::map<YouProfileToolMove, int>>{{ab, abMoves}}));
  // Names of every key mentioned that has a row: only "session_tools" rows here.
  EXPECT_EQ(source.toolNames.at("app:z"), (YouProfileToolName{"Z", {}, 0}));
  EXPECT_FALSE(source.toolNames.contains("app:b"));
  EXPECT_FALSE(source.toolNames.contains("app:x"));
}

TEST_F(YouProfileToolsSourceLoaderTest, ToolNamesOfManyKeysAreReadInBatches) {
  constexpr int kKeys = 1'200;
  std::vector<std::string> keys;
  db.queue().write([&](Connection& c) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string key = "site:s" + std::to_string(10'000 + i);
      keys.push_back(key);
      insertAttribution(
          c, sourceToolHours(kSourceToolDays[0], key, "Reading", "web", i + 1, "S" + std::to_string(i)));
    }
  });
  const auto names =
      db.queue().read([&](Connection& c) { return loadYouProfileToolNames(keys, "2024-03-20", c); });
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kKeys));
  EXPECT_EQ(names.at(keys.back()), (YouProfileToolName{"S1199", {Entry::web}, kKeys}));
  EXPECT_TRUE(
      db.queue().read([](Connection& c) { return loadYouProfileToolNames({}, "2024-03-20", c); }).empty());
}

TEST_F(YouProfileToolsSourceLoaderTest, TwoLoadsAreEqual) {
  db.queue().write([](Connection& c) {
    sourceInsertLoop(c, kSourceToolDays[1], 0, 0, {"app:a", "app:b"}, 3);
  });
  EXPECT_EQ(load(), load());
}

}  // namespace
}  // namespace orlune
