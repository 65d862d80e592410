#include <gtest/gtest.h>

#include "craft_test_database.h"
#include "database/upkeep/derived_day_services.h"
#include "database/upkeep/history_purge.h"
#include "database/upkeep/stream_model_maintenance.h"
#include "database/upkeep/stream_ownership.h"

namespace orlune {
namespace {

using testing::craftDraft;
using testing::craftMondayAt;
using testing::CraftTestDatabase;
using testing::sweepCraftFailures;

constexpr std::int64_t kLifecycleNow = craftMondayAt(-48);

class CraftLifecycleTest : public ::testing::Test {
 protected:
  CraftTestDatabase db;
  std::int64_t snapshot = 0;

  void SetUp() override { snapshot = db.insertSnapshot(); }

  // A generation of the week [start, end] with one standalone hold proposal.
  void insertGeneration(std::int64_t id, const char* start, const char* end) {
    db.execute(
        "INSERT INTO craft_draft_generations (id, target_week_start, target_week_end, timezone_id, "
        "generator_version, evidence_revision, phase, is_active, created_at, updated_at) VALUES (" +
        std::to_string(id) + ", '" + start + "', '" + end + "', 'UTC', 2, 0, 'committed', 0, 0, 0); " +
        "INSERT INTO craft_proposals (id, generation_id, stable_key, kind, sort_index, hold_start, hold_end, "
        "choice, created_at, updated_at) VALUES (" +
        std::to_string(id) + ", " + std::to_string(id) +
        ", 'k', 'standalone_hold', 0, 1, 2, 'agreed', 0, 0)");
  }
  void insertWrite(std::int64_t generation, const char* state, std::int64_t epoch) {
    const std::string s = state;
    const bool marker = s != "staged" && s != "pending";
    const bool receipt = s == "written";
    db.execute(
        "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, lifecycle_epoch, marker_version, "
        "marker_nonce, calendar_id, source_id, start_ts, end_ts, receipt, deadline_ts, updated_at) VALUES (" +
        std::to_string(generation) + ", " + std::to_string(generation) + ", '" + s + "', " +
        std::to_string(epoch) +
        (marker ? ", 1, 'n', 'c', 's', 1, 2" : ", NULL, NULL, NULL, NULL, NULL, NULL") +
        (receipt ? ", 'r'" : ", NULL") + ", 5, 0)");
  }
  CraftLifecycleStateRow lifecycle() {
    return db.queue().read([](Connection& c) { return CraftPersistence{c}.lifecycleState(); });
  }
  CraftDayPlanRow plan(const char* day) {
    return CraftDayPlanRow{day, 1, "2025-01-06", 10, 20, 300, 200, 100, 4, kLifecycleNow};
  }
  void insertPlan(const CraftDayPlanRow& p) {
    db.queue().write([&](Connection& c) {
      c.run("INSERT INTO craft_day_plans VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            sqlArguments(p.day, p.generationID, p.weekStart, p.envelopeStart, p.envelopeEnd,
                         p.scheduledUsableMs, p.acceptedUsableMs, p.thresholdMs, p.evidenceRevision,
                         p.committedAt));
    });
  }
  std::string ids(const std::string& table, const std::string& column = "id") {
    return db
        .text("SELECT group_concat(" + column + ") FROM (SELECT " + column + " FROM " + table + " ORDER BY " +
              column + ")")
        .value_or("");
  }
};

TEST_F(CraftLifecycleTest, SettlingADayWritesItsOutcomeOnce) {
  insertPlan(plan("2025-01-06"));
  insertPlan(plan("2025-01-07"));
  const auto past =
      db.queue().read([](Connection& c) { return CraftPersistence{c}.pastDayPlans("2025-01-07"); });
  ASSERT_EQ(past, (std::vector<CraftDayPlanRow>{plan("2025-01-06")}));
  EXPECT_TRUE(
      db.write([&](CraftPersistence p) { return p.settleDayOutcome(past[0], 150, kLifecycleNow + 1); }));
  EXPECT_EQ(
      db.text(
          "SELECT day || week_start || scheduled_usable_ms || '/' || accepted_usable_ms || '/' || "
          "realized_usable_ms || '/' || evidence_revision || '/' || finalized_at FROM craft_day_outcomes"),
      "2025-01-062025-01-06300/200/150/4/" + std::to_string(kLifecycleNow + 1));
  EXPECT_EQ(ids("craft_day_plans", "day"), "2025-01-07");
  EXPECT_EQ(db.count("SELECT revision FROM craft_evidence_state"), 1);
  // A second settlement finds no plan.
  EXPECT_FALSE(
      db.write([&](CraftPersistence p) { return p.settleDayOutcome(past[0], 150, kLifecycleNow + 2); }));
  EXPECT_EQ(db.count("SELECT revision FROM craft_evidence_state"), 1);
}

TEST_F(CraftLifecycleTest, ARecommittedDayIsNotSettledFromTheOldPlan) {
  auto stored = plan("2025-01-06");
  stored.committedAt = kLifecycleNow + 5;
  insertPlan(stored);
  const auto before = db.dump();
  EXPECT_FALSE(
      db.write([&](CraftPersistence p) { return p.settleDayOutcome(plan("2025-01-06"), 1, kLifecycleNow); }));
  EXPECT_EQ(db.dump(), before);
}

TEST_F(CraftLifecycleTest, AnOutcomeOnceWrittenIsKeptWhileTheReplacedPlanGoes) {
  insertPlan(plan("2025-01-06"));
  db.execute("INSERT INTO craft_day_outcomes VALUES ('2025-01-06', '2025-01-06', 1, 1, 1, 0, 0)");
  EXPECT_FALSE(
      db.write([&](CraftPersistence p) { return p.settleDayOutcome(plan("2025-01-06"), 9, kLifecycleNow); }));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM craft_day_plans"), 0);
  EXPECT_EQ(db.count("SELECT realized_usable_ms FROM craft_day_outcomes"), 1);
  EXPECT_EQ(db.count("SELECT revision FROM craft_evidence_state"), 0);
}

TEST_F(CraftLifecycleTest, ACleanupQuiescesOnceAndReopensAtTheNextEpochCarryingWritableRows) {
  db.execute("UPDATE craft_lifecycle_state SET epoch = 3, version = 5");
  EXPECT_EQ(db.write([](CraftPersistence p) { return p.beginCleanup(4); }), std::nullopt);
  EXPECT_EQ(lifecycle().cleanupState, CraftCleanupState::open);
  const auto quiescing = db.write([](CraftPersistence p) { return p.beginCleanup(5); });
  EXPECT_EQ(quiescing, (CraftLifecycleStateRow{1, 3, CraftCleanupState::quiescing, 6}));
  EXPECT_EQ(db.write([](CraftPersistence p) { return p.beginCleanup(6); }), std::nullopt);

  insertGeneration(1, "2025-01-06", "2025-01-12");
  const char* states[] = {"pending", "failed", "written", "writing", "staged"};
  for (int i = 0; i < 5; ++i) {
    db.execute(
        "INSERT INTO craft_proposals (id, generation_id, stable_key, kind, sort_index, hold_start, hold_end, "
        "created_at, updated_at) VALUES (" +
        std::to_string(10 + i) + ", 1, 'k" + std::to_string(i) + "', 'standalone_hold', 0, 1, 2, 0, 0)");
  }
  for (int i = 0; i < 5; ++i) {
    const std::string s = states[i];
    const bool marker = s != "staged" && s != "pending";
    db.execute(
        "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, lifecycle_epoch, marker_version, "
        "marker_nonce, calendar_id, source_id, start_ts, end_ts, receipt, updated_at) VALUES (1, " +
        std::to_string(10 + i) + ", '" + s + "', " + (i == 4 ? "2" : "3") +
        (marker ? ", 1, 'n', 'c', 's', 1, 2" : ", NULL, NULL, NULL, NULL, NULL, NULL") +
        (s == "written" ? ", 'r'" : ", NULL") + ", 0)");
  }
  // The epoch of a finished cleanup changes nothing.
  const auto before = db.dump();
  EXPECT_EQ(db.write([](CraftPersistence p) {
    return p.finishCleanup(2, CraftCleanupScope::expireWeek("2025-12-31"), kLifecycleNow);
  }),
            std::nullopt);
  EXPECT_EQ(db.dump(), before);

  const auto reopened = db.write([](CraftPersistence p) {
    return p.finishCleanup(3, CraftCleanupScope::expireWeek("2025-01-05"), kLifecycleNow);
  });
  EXPECT_EQ(reopened, (CraftLifecycleStateRow{1, 4, CraftCleanupState::open, 7}));
  EXPECT_EQ(db.text("SELECT group_concat(state || ':' || lifecycle_epoch || ':' || version) FROM "
                    "(SELECT * FROM craft_hold_writes ORDER BY id)"),
            "pending:4:1,failed:4:1,written:3:0,writing:3:0,staged:2:0");
}

TEST_F(CraftLifecycleTest, AnAbortedCleanupStillReopensAtTheNextEpoch) {
  insertGeneration(1, "2025-01-06", "2025-01-12");
  insertWrite(1, "pending", 0);
  db.write([](CraftPersistence p) { return p.beginCleanup(0); });
  db.write([](CraftPersistence p) {
    p.abortCleanup(5, kLifecycleNow);  // another epoch: nothing
    return 0;
  });
  EXPECT_EQ(lifecycle().cleanupState, CraftCleanupState::quiescing);
  db.write([](CraftPersistence p) {
    p.abortCleanup(0, kLifecycleNow);
    return 0;
  });
  EXPECT_EQ(lifecycle(), (CraftLifecycleStateRow{1, 1, CraftCleanupState::open, 2}));
  EXPECT_EQ(db.count("SELECT lifecycle_epoch FROM craft_hold_writes"), 1);
  EXPECT_EQ(ids("craft_draft_generations"), "1");
}

// A quit or crash while a cleanup waited left the lifecycle "quiescing":
// the next launch releases it so that planning is not locked for good.
TEST_F(CraftLifecycleTest, ALaunchReleasesACleanupAbandonedByAnEarlierProcess) {
  EXPECT_EQ(db.write([](CraftPersistence p) { return p.releaseAbandonedCleanup(kLifecycleNow); }),
            std::nullopt);
  EXPECT_EQ(lifecycle(), (CraftLifecycleStateRow{1, 0, CraftCleanupState::open, 0}));

  insertGeneration(1, "2025-01-06", "2025-01-12");
  insertWrite(1, "pending", 0);
  db.write([](CraftPersistence p) { return p.beginCleanup(0); });
  // The process ends here; a guarded write of the next process would throw.
  EXPECT_THROW(db.write([](CraftPersistence p) { return p.setCursor(1, kLifecycleNow, 1); }),
               CraftPersistenceFailure);
  const auto released = db.write([](CraftPersistence p) { return p.releaseAbandonedCleanup(kLifecycleNow); });
  EXPECT_EQ(released, (CraftLifecycleStateRow{1, 1, CraftCleanupState::open, 2}));
  // The pending write moved with the epoch and can be claimed again; a new
  // cleanup can begin.
  EXPECT_TRUE(db.write([](CraftPersistence p) {
    return p.beginHoldWrite(1, 1, 0, {"Focus time", {"n", "c", "s", 1, 2}}).has_value();
  }));
  EXPECT_TRUE(db.write([](CraftPersistence p) { return p.beginCleanup(2); }));
}

TEST_F(CraftLifecycleTest, ExpiryRemovesTheWeekEndingOnTheDayAndRetentionKeepsIt) {
  insertGeneration(1, "2024-12-30", "2025-01-05");
  insertGeneration(2, "2025-01-06", "2025-01-12");
  insertGeneration(3, "2025-01-13", "2025-01-19");
  auto run = [&](const CraftCleanupScope& scope) {
    db.write([&](CraftPersistence p) {
      p.applyCleanupScope(scope, kLifecycleNow);
      return 0;
    });
  };
  run(CraftCleanupScope::retention("2025-01-12"));
  EXPECT_EQ(ids("craft_draft_generations"), "2,3");
  run(CraftCleanupScope::expireWeek("2025-01-12"));
  EXPECT_EQ(ids("craft_draft_generations"), "3");
  EXPECT_EQ(ids("craft_proposals"), "3");
}

TEST_F(CraftLifecycleTest, RetentionKeepsPendingSeedsAndRowsFromTheCutoffOn) {
  db.execute(
      "INSERT INTO craft_attainment_seeds VALUES ('a', '2024-01-01', 1, 2, NULL, 'pending', 0, NULL), "
      "('b', '2024-01-01', 1, 2, NULL, 'finalized', 0, 5), ('c', '2025-01-09', 1, 2, NULL, 'finalized', 0, "
      "5)");
  db.execute(
      "INSERT INTO craft_unknown_recovery_capsules VALUES ('n1', 1, 'c', 's', 1, 2, 1, '2025-01-07', 0, 0, "
      "'unknown', NULL, 0), ('n2', 1, 'c', 's', 1, 2, 1, '2025-01-08', 0, 0, 'unknown', NULL, 0)");
  db.execute(
      "INSERT INTO craft_day_outcomes VALUES ('2025-01-07', '2025-01-06', 1, 1, 1, 0, 0), "
      "('2025-01-08', '2025-01-06', 1, 1, 1, 0, 0)");
  insertPlan(plan("2025-01-07"));
  insertPlan(plan("2025-01-08"));
  db.write([](CraftPersistence p) {
    p.applyCleanupScope(CraftCleanupScope::retention("2025-01-08"), kLifecycleNow);
    return 0;
  });
  EXPECT_EQ(ids("craft_attainment_seeds", "source_key"), "a,c");
  EXPECT_EQ(ids("craft_unknown_recovery_capsules", "marker_nonce"), "n2");
  EXPECT_EQ(ids("craft_day_outcomes", "day"), "2025-01-08");
  EXPECT_EQ(ids("craft_day_plans", "day"), "2025-01-08");
  EXPECT_EQ(db.count("SELECT revision FROM craft_evidence_state"), 0);
}

class NoRollups final : public DayRollupWriter {
 public:
  bool writeRollup(Connection&, const std::string&, const std::vector<Block>&, std::int64_t, const Calendar&,
                   const StreamOwnership*) override {
    return false;
  }
  void updateCreditedMs(Connection&, const std::string&, const StreamOwnership&) override {}
};

class NoStreams final : public StreamModelMaintenance {
 public:
  std::shared_ptr<const StreamOwnership> loadOwnership(Connection&) override {
    return std::make_shared<StreamOwnership>();
  }
  std::set<std::int64_t> thingsWithEvidenceBefore(std::int64_t, Connection&) override { return {}; }
  std::vector<std::string> daysWithChangedOwnership(const std::set<std::int64_t>&, const StreamOwnership&,
                                                    const StreamOwnership&, Connection&) override {
    return {};
  }
  void recomputeDays(const std::vector<std::string>&, const StreamOwnership&, std::int64_t, const Calendar&,
                     bool, Connection&) override {}
};

// A retention cutoff inside a kept week: the week's move proposals still
// refer to events before the cutoff. Neither the cleanup nor the purge of
// recorded history may fail on those references.
TEST_F(CraftLifecycleTest, ARetentionCutoffInsideAKeptWeekPurgesWithoutFailing) {
  db.insertEvent(1, craftMondayAt(14), craftMondayAt(14.5), "2025-01-06", "occ-1");
  db.insertEvent(2, craftMondayAt(-80), craftMondayAt(-79.5), "2025-01-02", "occ-2");
  db.insertEvent(3, craftMondayAt(-10), craftMondayAt(-9.5), "2025-01-05", "occ-3");
  db.write(
      [&](CraftPersistence p) { return p.activateDraft(craftDraft({{1}}, 0, snapshot), kLifecycleNow); });
  auto old = craftDraft({{2}}, 0, snapshot);
  old.targetWeekStart = "2024-12-30";
  old.targetWeekEnd = "2025-01-05";
  db.write([&](CraftPersistence p) { return p.activateDraft(old, kLifecycleNow); });

  NoRollups rollups;
  NoStreams streams;
  const HistoryPurgeServices services{&rollups, &streams, [] { return kLifecycleNow; }};
  const char* cutoff = "2025-01-08";  // a Wednesday of the kept week
  const auto purged = db.queue().write([&](Connection& c) {
    CraftPersistence p{c};
    const auto row = p.beginCleanup(p.lifecycleState().version);
    EXPECT_TRUE(row);
    auto outcome = purgeHistoryBefore(c, cutoff, Calendar::utc(), services);
    EXPECT_TRUE(p.finishCleanup(row->epoch, CraftCleanupScope::retention(cutoff), kLifecycleNow));
    return outcome;
  });
  EXPECT_EQ(purged.eventsKept, 1);
  EXPECT_EQ(ids("events"), "1");  // held by the kept week's move
  EXPECT_EQ(ids("craft_draft_generations"), "1");
  EXPECT_EQ(lifecycle().cleanupState, CraftCleanupState::open);
}

TEST_F(CraftLifecycleTest, ClearAllErasesEveryPlanningRowAndBumpsTheRevision) {
  db.insertEvent(1, craftMondayAt(14), craftMondayAt(14.5), "2025-01-06", "occ-1");
  db.write(
      [&](CraftPersistence p) { return p.activateDraft(craftDraft({{1}}, 1, snapshot), kLifecycleNow); });
  insertWrite(1, "pending", 0);
  insertPlan(plan("2025-01-07"));
  const auto row = db.write([](CraftPersistence p) { return p.beginCleanup(0); });
  ASSERT_TRUE(db.write([&](CraftPersistence p) {
    return p.finishCleanup(row->epoch, CraftCleanupScope::clearAll(), kLifecycleNow);
  }));
  for (const char* table :
       {"craft_draft_generations", "craft_proposals", "craft_hold_writes", "craft_day_plans", "events"}) {
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM " + std::string(table)), 0) << table;
  }
  EXPECT_GE(db.count("SELECT revision FROM craft_evidence_state"), 1);
  EXPECT_EQ(lifecycle().epoch, 1);
}

TEST_F(CraftLifecycleTest, FinishingACleanupIsAllOrNothing) {
  insertGeneration(1, "2024-12-30", "2025-01-05");
  insertGeneration(2, "2025-01-06", "2025-01-12");
  insertWrite(2, "pending", 0);
  insertPlan(plan("2025-01-03"));
  db.write([](CraftPersistence p) { return p.beginCleanup(0); });
  const int failures = sweepCraftFailures(db, [&] {
    db.write([](CraftPersistence p) {
      return p.finishCleanup(0, CraftCleanupScope::retention("2025-01-06"), kLifecycleNow);
    });
  });
  EXPECT_GE(failures, 8);
  EXPECT_EQ(ids("craft_draft_generations"), "2");
  EXPECT_EQ(lifecycle().epoch, 1);
  // Settling a day is all or nothing too.
  insertPlan(plan("2025-01-07"));
  sweepCraftFailures(db, [&] {
    db.write([&](CraftPersistence p) { return p.settleDayOutcome(plan("2025-01-07"), 3, kLifecycleNow); });
  });
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM craft_day_outcomes"), 1);
}

TEST_F(CraftLifecycleTest, FinishedWeeksAndAMissingLifecycleRow) {
  EXPECT_FALSE(
      db.queue().read([](Connection& c) { return CraftPersistence{c}.hasDraftsEnding("2025-01-12"); }));
  insertGeneration(2, "2025-01-06", "2025-01-12");
  EXPECT_FALSE(
      db.queue().read([](Connection& c) { return CraftPersistence{c}.hasDraftsEnding("2025-01-11"); }));
  EXPECT_TRUE(
      db.queue().read([](Connection& c) { return CraftPersistence{c}.hasDraftsEnding("2025-01-12"); }));
  db.execute("DELETE FROM craft_lifecycle_state");
  EXPECT_THROW(lifecycle(), CraftPersistenceFailure);
  EXPECT_EQ(db.write([](CraftPersistence p) { return p.releaseAbandonedCleanup(kLifecycleNow); }),
            std::nullopt);
}

}  // namespace
}  // namespace orlune
