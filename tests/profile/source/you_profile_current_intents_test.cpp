#include "profile/source/you_profile_current_intents.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "model/day/stable_hash.h"
#include "testing/database/migrated_test_database.h"
#include "you_profile_source_test_support.h"

namespace orlune {
namespace {

using source_test::insertPin;

constexpr std::int64_t kSourceIntentNow = 1'710'000'000'000;

void sourceInsertHold(Connection& c, std::optional<std::int64_t> eventID, const std::string& sourceKey,
                      const std::string& day, std::int64_t start, std::int64_t holdMs,
                      std::int64_t computedAt = 5) {
  c.runWith(
      "INSERT INTO hold_attainment (event_id, source_key, day, planned_start_ts, hold_ms, active_ms, "
      "on_intended_ms, "
      "on_work_ms, elsewhere_ms, session_ms, computed_at, deletion_observed) VALUES (?, ?, ?, ?, ?, 0, 0, 0, "
      "0, 0, ?, ?)",
      eventID, sourceKey, day, start, holdMs, computedAt, eventID ? 0 : 1);
}

class YouProfileCurrentIntentsTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  std::vector<YouIntentSource> load(std::int64_t now = kSourceIntentNow) {
    return db.queue().read(
        [&](Connection& c) { return loadYouProfileCurrentIntents("2024-01-01", "2024-12-31", now, c); });
  }
};

TEST_F(YouProfileCurrentIntentsTest, StateTokenIsTheLowerCaseHashWithoutLeadingZeros) {
  EXPECT_EQ(youProfileIntentStateToken({""}), "cbf29ce484222325");
  char expected[17];
  std::snprintf(expected, sizeof expected, "%llx",
                static_cast<unsigned long long>(stableHash(std::string("7\x1f"
                                                                       "deepWorkGoal\x1f"
                                                                       "0\x1f{}"))));
  EXPECT_EQ(youProfileIntentStateToken({"7", "deepWorkGoal", "0", "{}"}), expected);
}

TEST_F(YouProfileCurrentIntentsTest, EmptyDatabaseHasNoIntents) { EXPECT_TRUE(load().empty()); }

TEST_F(YouProfileCurrentIntentsTest, OnlyTheNewestGoalOfEachKindWithItsExactToken) {
  db.queue().write([](Connection& c) {
    insertPin(c, 1, "deepWorkGoal", R"({"hoursPerDay":"3"})", 100);
    insertPin(c, 2, "deepWorkGoal", R"({"hoursPerDay":"4"})", 200);
    insertPin(c, 3, "meetingCapGoal", R"({"hoursPerWeek":"6"})", 150, 9);
    insertPin(c, 4, "rename", R"({"name":"x"})", 300, 9);
  });
  const auto intents = load();
  ASSERT_EQ(intents.size(), 2u);
  YouIntentSource deep;
  deep.stableID = "goal:deep-work";
  deep.stateToken = youProfileIntentStateToken({"2", "deepWorkGoal", "0", R"({"hoursPerDay":"4"})"});
  deep.kind = YouIntentKind::goal;
  deep.label = "deep work goal";
  deep.createdAt = 200;
  deep.isClosed = true;
  EXPECT_EQ(intents[0], deep);
  EXPECT_EQ(intents[1].stableID, "goal:meeting-cap");
  EXPECT_EQ(intents[1].label, "meeting cap goal");
  EXPECT_EQ(intents[1].stateToken,
            youProfileIntentStateToken({"3", "meetingCapGoal", "9", R"({"hoursPerWeek":"6"})"}));

  // An edited payload keeps the id and changes the token.
  db.queue().write(
      [](Connection& c) { c.run("UPDATE pins SET payload = '{\"hoursPerDay\":\"5\"}' WHERE id = 2"); });
  const auto edited = load();
  EXPECT_EQ(edited[0].stableID, "goal:deep-work");
  EXPECT_NE(edited[0].stateToken, deep.stateToken);
}

TEST_F(YouProfileCurrentIntentsTest, HoldsThatHaveEndedByNowWithTheirKeys) {
  db.queue().write([](Connection& c) {
    sourceInsertHold(c, 41, "key-a", "2024-03-04", kSourceIntentNow - 3'600'000, 3'600'000,
                     77);  // ends exactly now
    sourceInsertHold(c, std::nullopt, "key-b", "2024-03-04", kSourceIntentNow - 7'200'000, 3'600'000);
    sourceInsertHold(c, 43, "key-c", "2024-03-04", kSourceIntentNow - 3'600'000,
                     3'600'001);                           // a millisecond later
    sourceInsertHold(c, 44, "key-d", "2023-12-31", 0, 1);  // outside the days
  });
  const auto intents = load();
  ASSERT_EQ(intents.size(), 2u);
  YouIntentSource first;
  first.stableID = "hold:41";
  first.stateToken = youProfileIntentStateToken({"41", "77"});
  first.kind = YouIntentKind::hold;
  first.label = "calendar hold";
  first.occurrenceRange = PeriodRange{"2024-03-04", "2024-03-04"};
  first.isClosed = true;
  EXPECT_EQ(intents[0], first);
  EXPECT_EQ(intents[1].stableID, "hold:key-b");
}

TEST_F(YouProfileCurrentIntentsTest, GoalsFirstThenAtMostThirtyNewestHoldsTiesByStableID) {
  db.queue().write([](Connection& c) {
    insertPin(c, 1, "deepWorkGoal", R"({"hoursPerDay":"3"})", 100);
    insertPin(c, 2, "meetingCapGoal", R"({"hoursPerWeek":"6"})", 200);
    for (int i = 0; i < 40; ++i) {
      sourceInsertHold(c, 100 + i, "hold-" + std::to_string(i), "2024-03-04", 1'000 * i, 500);
    }
    // Two holds ending at the same instant as the newest.
    sourceInsertHold(c, 300, "hold-z", "2024-03-04", 39'000, 500);
  });
  const auto intents = load();
  ASSERT_EQ(intents.size(), kYouProfileCurrentIntentLimit);
  EXPECT_EQ(intents[0].stableID, "goal:meeting-cap");
  EXPECT_EQ(intents[1].stableID, "goal:deep-work");
  EXPECT_EQ(intents[2].stableID, "hold:139");
  EXPECT_EQ(intents[3].stableID, "hold:300");
  EXPECT_EQ(intents[4].stableID, "hold:138");
  EXPECT_EQ(intents.back().stableID, "hold:111");
}

}  // namespace
}  // namespace orlune
