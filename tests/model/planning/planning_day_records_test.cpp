#include "model/planning/planning_day_records.h"

#include <gtest/gtest.h>

#include "base/manual_clock.h"
#include "craft_test_database.h"
#include "database/derived_day_writers.h"
#include "database/sql/database_queue.h"
#include "model/day/day_summary_service.h"

namespace orlune::testing {
namespace {

class PlanningDayRecordsTest : public ::testing::Test {
 protected:
  CraftTestDatabase db;
  ManualClock clock{craftMondayAt(2 * 24 + 10)};  // Wednesday 2025-01-08 10:00 UTC
  NoDerivedDayWriters derived;
  PlanningDayRecords planning{db.queue(), Calendar::utc()};
  std::unique_ptr<DaySummaryService> service;
  std::int64_t generation = 0;

  void SetUp() override {
    DaySummaryService::Dependencies deps;
    deps.database = &db.queue();
    deps.derivedDays = &derived;
    deps.planning = &planning;
    deps.clock = &clock;
    deps.calendar = Calendar::utc();
    service = std::make_unique<DaySummaryService>(std::move(deps));
    generation = db.queue().write([](Connection& c) {
      c.run(
          "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
          "write_qualified, capability_matrix_version) VALUES ('ready', ?, ?, 0, 1, 1)",
          sqlArguments(craftMondayAt(-24), craftMondayAt(24 * 7)));
      return c.lastInsertRowId();
    });
  }

  // A plan for the day `dayIndex` days after Monday, its envelope 09:00–17:00.
  void insertPlan(int dayIndex, std::int64_t thresholdMs) {
    const std::string day = "2025-01-0" + std::to_string(6 + dayIndex);
    db.queue().write([&](Connection& c) {
      c.run(
          "INSERT INTO craft_day_plans (day, generation_id, week_start, envelope_start_ts, envelope_end_ts, "
          "scheduled_usable_ms, accepted_usable_ms, threshold_ms, evidence_revision, committed_at) "
          "VALUES (?, 1, '2025-01-06', ?, ?, 100, 50, ?, 4, 0)",
          sqlArguments(day, craftMondayAt(dayIndex * 24 + 9), craftMondayAt(dayIndex * 24 + 17),
                       thresholdMs));
    });
  }
  std::optional<std::string> realized(const std::string& day) {
    return db.text("SELECT CAST(realized_usable_ms AS TEXT) FROM craft_day_outcomes WHERE day = '" + day +
                   "'");
  }
};

TEST_F(PlanningDayRecordsTest, PastPlansSettleWithTheFreeStretchesOfTheirEnvelope) {
  insertPlan(0, kCraftHourMs);      // Monday: busy 10:00–16:30 leaves 1 h and 30 min
  insertPlan(1, 9 * kCraftHourMs);  // Tuesday: free all day, but 8 h is under the threshold
  insertPlan(2, kCraftHourMs);      // today: left alone
  db.insertEvent(1, craftMondayAt(10), craftMondayAt(16.5), "2025-01-06");
  db.execute("UPDATE events SET last_seen_generation = " + std::to_string(generation));
  const auto before = db.count("SELECT revision FROM craft_evidence_state");
  service->recordCraftDayOutcomes(generation);
  EXPECT_EQ(realized("2025-01-06"), std::optional<std::string>("3600000"));
  EXPECT_EQ(realized("2025-01-07"), std::optional<std::string>("0"));
  EXPECT_FALSE(realized("2025-01-08"));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM craft_day_plans"), 1);
  EXPECT_EQ(db.count("SELECT revision FROM craft_evidence_state"), before + 2);
}

TEST_F(PlanningDayRecordsTest, AnExistingOutcomeIsKeptAndThePlanStillDropped) {
  insertPlan(0, kCraftHourMs);
  db.execute(
      "INSERT INTO craft_day_outcomes (day, week_start, scheduled_usable_ms, accepted_usable_ms, "
      "realized_usable_ms, evidence_revision, finalized_at) VALUES ('2025-01-06', '2025-01-06', 1, 1, 7, 0, "
      "0)");
  const auto before = db.count("SELECT revision FROM craft_evidence_state");
  service->recordCraftDayOutcomes(generation);
  EXPECT_EQ(realized("2025-01-06"), std::optional<std::string>("7"));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM craft_day_plans"), 0);
  EXPECT_EQ(db.count("SELECT revision FROM craft_evidence_state"), before);
}

TEST_F(PlanningDayRecordsTest, AnUnreadableSnapshotLeavesThePlanForLater) {
  insertPlan(0, kCraftHourMs);
  service->recordCraftDayOutcomes(generation + 99);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM craft_day_plans"), 1);
  EXPECT_FALSE(realized("2025-01-06"));
}

}  // namespace
}  // namespace orlune::testing
