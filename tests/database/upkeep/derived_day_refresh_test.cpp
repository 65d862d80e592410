#include "database/upkeep/derived_day_refresh.h"

#include <gtest/gtest.h>

#include "database/days/civil_time_eras.h"
#include "database/upkeep/upkeep_fakes.h"
#include "database/upkeep/upkeep_fixtures.h"

namespace orlune {
namespace {

using testing::insertBlock;
using testing::RecordingDayFactWriter;
using testing::RecordingRollupWriter;
using testing::TestDatabase;
using testing::utcMs;

class DerivedDayRefreshTest : public ::testing::Test {
 protected:
  TestDatabase db;
  RecordingRollupWriter rollups;
  RecordingDayFactWriter dayFacts;
  DerivedDayRefresh refresh{rollups, dayFacts};
  const Calendar berlin = *Calendar::inZone("Europe/Berlin");

  void addDayFacts(const std::string& day) {
    db.execute(
        "INSERT INTO you_profile_day_facts (day, derivation_version, finalized_ts, coverage_state) "
        "VALUES ('" +
        day + "', 1, 0, 'covered')");
    db.execute(
        "INSERT INTO you_profile_attribution_days (day, projection_version, derivation_version, "
        "availability) VALUES ('" +
        day + "', 1, 1, 'available')");
    for (const char* family : {"tool_hours", "app_hours"}) {
      db.execute(
          "INSERT INTO you_profile_attributions (day, family, arm, case_role, case_key, identity_key, "
          "display_name, contribution_count, contribution_ms) VALUES ('" +
          day + "', '" + family + "', 'a', 'r', 1, 'k', 'n', 1, 1)");
    }
    db.execute("INSERT INTO you_profile_chapter_facts (day, version, facts_json) VALUES ('" + day +
               "', 1, '{}')");
  }
  std::int64_t rowsOf(const std::string& day) {
    return db.count("SELECT (SELECT COUNT(*) FROM you_profile_day_facts WHERE day = '" + day +
                    "') + "
                    "(SELECT COUNT(*) FROM you_profile_attribution_days WHERE day = '" +
                    day +
                    "') + "
                    "(SELECT COUNT(*) FROM you_profile_attributions WHERE day = '" +
                    day +
                    "') + "
                    "(SELECT COUNT(*) FROM you_profile_chapter_facts WHERE day = '" +
                    day + "')");
  }
  void invalidate(const std::vector<std::string>& days, std::int64_t nowMs) {
    db.queue().write([&](Connection& c) { refresh.invalidateDerivedDays(c, days, nowMs, berlin); });
  }
};

TEST_F(DerivedDayRefreshTest, InvalidationReDerivesDaysWithFactsOnceEachInAscendingOrder) {
  addDayFacts("2024-03-05");
  addDayFacts("2024-03-04");
  invalidate({"2024-03-05", "2024-03-04", "2024-03-05", "2024-03-09"}, utcMs(2024, 3, 5, 9));
  // 2024-03-09 has no facts: untouched. Today (03-05) is re-derived although
  // it has not ended, because it crosses no zone change.
  EXPECT_EQ(dayFacts.calls, (std::vector<std::string>{"derive 2024-03-04", "derive 2024-03-05"}));
  EXPECT_EQ(rowsOf("2024-03-05"), 5);
}

TEST_F(DerivedDayRefreshTest, ADayCrossingAZoneChangeLosesItsFactsUntilItHasEnded) {
  db.execute("INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('Europe/Berlin', 0, 0)");
  db.execute("INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('America/New_York', " +
             std::to_string(utcMs(2024, 3, 5, 12)) + ", 0)");
  const auto window = db.queue().read(
      [&](Connection& c) { return CivilTimeEras::window("2024-03-05", CivilTimeEras::load(c), berlin); });
  ASSERT_TRUE(window && window->crossesZoneChange);
  addDayFacts("2024-03-05");
  db.execute("INSERT INTO meta (key, value) VALUES ('youProfileAuthorityEpoch', '7')");

  invalidate({"2024-03-05"}, window->end);  // ended: derived again, nothing deleted
  EXPECT_EQ(dayFacts.calls, (std::vector<std::string>{"derive 2024-03-05"}));
  EXPECT_EQ(rowsOf("2024-03-05"), 5);

  invalidate({"2024-03-05"}, window->end - 1);
  EXPECT_EQ(dayFacts.calls.size(), 1u);
  EXPECT_EQ(rowsOf("2024-03-05"), 0);
  EXPECT_EQ(*db.text("SELECT value FROM meta WHERE key = 'youProfileAuthorityEpoch'"), "8");

  invalidate({"2024-03-05"}, window->end - 1);  // removed stays removed
  EXPECT_EQ(*db.text("SELECT value FROM meta WHERE key = 'youProfileAuthorityEpoch'"), "8");
}

TEST_F(DerivedDayRefreshTest, ADayThatCannotBePlacedLosesItsFacts) {
  addDayFacts("2024-02-30x");  // not a day key: no window
  invalidate({"2024-02-30x"}, utcMs(2024, 3, 5));
  EXPECT_TRUE(dayFacts.calls.empty());
  EXPECT_EQ(rowsOf("2024-02-30x"), 0);
  EXPECT_EQ(*db.text("SELECT value FROM meta WHERE key = 'youProfileAuthorityEpoch'"), "1");
}

TEST_F(DerivedDayRefreshTest, RefreshDropsSummariesAndRewritesRollupsOrInvalidates) {
  insertBlock(db, {.day = "2024-03-04"});
  insertBlock(db, {.day = "2024-03-04"});
  db.execute(
      "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
      "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
      "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) "
      "VALUES ('2024-03-04', 0, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0)");
  for (const char* day : {"2024-03-04", "2024-03-05"}) {
    db.execute(std::string("INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
                           "VALUES ('") +
               day + "', 'past', 'template', '[]', 's', 0)");
  }
  addDayFacts("2024-03-05");
  db.queue().write([&](Connection& c) {
    refresh.refreshDerivedDays(c, {"2024-03-05", "2024-03-04"}, 42, berlin);
  });
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM day_summaries"), 0);
  EXPECT_EQ(rollups.calls, (std::vector<std::string>{"rollup 2024-03-04 blocks=2 now=42"}));
  EXPECT_EQ(dayFacts.calls, (std::vector<std::string>{"derive 2024-03-05"}));
}

TEST_F(DerivedDayRefreshTest, OverlappingIntervalsPickTheStoredDaysTheyTouch) {
  for (const char* day : {"2024-03-03", "2024-03-04", "2024-03-05"}) addDayFacts(day);
  db.queue().write([&](Connection& c) {
    refresh.rederiveOverlappingYouProfileDays(c, {{utcMs(2024, 3, 4, 22), utcMs(2024, 3, 4, 23)}},
                                              utcMs(2024, 3, 6), berlin);
  });
  // 22:00–23:00 UTC on the 4th is 23:00–24:00 in Berlin: the 4th only.
  EXPECT_EQ(dayFacts.calls, (std::vector<std::string>{"derive 2024-03-04"}));
}

}  // namespace
}  // namespace orlune
