#include "model/planning/craft_schedule_service.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "calendar/calendar_hold_marker.h"
#include "craft_test_database.h"
#include "database/days/day_key.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/erase_all_data.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/planning/craft_schedule_runner.h"
#include "model/planning/craft_target_week.h"
#include "model/planning/fake_craft_hold_calendar.h"

namespace orlune {
namespace {

using testing::craftDraft;
using testing::craftMondayAt;
using testing::CraftTestDatabase;

constexpr std::int64_t kServiceDayMs = 86'400'000;
constexpr std::int64_t kServiceNow = craftMondayAt(-48);  // the Saturday before the week
constexpr const char* kServiceNonce = "6a1f0c4e-2b7d-4e55-9a10-0d3c5b7e9f21";

// A committed week of 2025-01-06 with one agreed standalone hold (Tuesday
// 09:00–10:00, proposal 1) whose hold write (id 1) is pending; a ready,
// write-qualified snapshot covering the week; three worked weeks of history
// so every weekday has a working window.
class CraftScheduleServiceTest : public ::testing::Test {
 protected:
  CraftTestDatabase db;
  FakeCraftHoldCalendar calendar;
  std::int64_t clock = kServiceNow;
  std::vector<std::string> consumedSeeds;
  std::vector<std::string> purged;
  std::int64_t snapshot = 0;
  int standaloneHolds = 1;

  void SetUp() override {
    snapshot = db.insertPlanningSnapshot();
    db.insertWorkedWeeks();
    db.write([&](CraftPersistence p) {
      return p.activateDraft(craftDraft({}, standaloneHolds, snapshot), kServiceNow);
    });
    db.execute(
        "UPDATE craft_draft_generations SET phase = 'committed'; "
        "UPDATE craft_proposals SET choice = 'agreed'; "
        "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, lifecycle_epoch, deadline_ts, "
        "updated_at) SELECT generation_id, id, 'pending', 0, " +
        std::to_string(craftMondayAt(33)) + ", 0 FROM craft_proposals ORDER BY id");
    calendar.state.status = CalendarTruthStatus::ready;
    calendar.state.generation = snapshot;
    calendar.state.writeQualification = CalendarWriteQualification::qualifiedWith(CalendarMarkerField::url);
  }

  CraftScheduleService::Dependencies dependencies(DatabaseQueue& queue) {
    CraftScheduleService::Dependencies d;
    d.database = &queue;
    d.calendarService = &calendar;
    d.calendar = Calendar::utc();
    d.nowMs = [this] { return clock; };
    d.nonce = [] { return CalendarMarkerNonce{kServiceNonce}; };
    d.consumeDeletionSeed = [this](const std::string& day) { consumedSeeds.push_back(day); };
    d.finalizeOutcomes = [](std::int64_t) {};
    d.purgeHistory = [this](Connection&, std::string_view day) {
      purged.emplace_back(day);
      return std::int64_t{4};
    };
    return d;
  }
  CraftScheduleService service() { return CraftScheduleService(dependencies(db.queue())); }

  CraftHoldWriteRow row(std::int64_t id = 1) {
    return *db.queue().read([&](Connection& c) { return CraftHoldWriteRow::fetch(c, id); });
  }
  std::vector<CraftUnknownRecoveryCapsuleRow> capsules() {
    return db.queue().read([](Connection& c) { return CraftPersistence{c}.unknownRecoveryCapsules(); });
  }
  CraftLifecycleStateRow lifecycle() {
    return db.queue().read([](Connection& c) { return CraftPersistence{c}.lifecycleState(); });
  }
  CalendarMarkerBinding expectedBinding() const {
    return {kServiceNonce, "cal", "src", craftMondayAt(33), craftMondayAt(34)};
  }
};

TEST_F(CraftScheduleServiceTest, ACommittedHoldIsWrittenAsFreeFocusTimeWithItsMarker) {
  service().drainHoldWrites();
  ASSERT_EQ(calendar.writes.size(), 1u);
  EXPECT_EQ(calendar.writes[0], (CalendarPreparedHoldWrite{"Focus time", expectedBinding()}));
  const CraftHoldWriteRow written = row();
  EXPECT_EQ(written.state, CraftHoldWriteState::written);
  EXPECT_EQ(written.receipt, "event-1");
  EXPECT_EQ(written.markerNonce, kServiceNonce);
  EXPECT_EQ(written.attemptCount, 1);
  // A second pass has nothing left to write.
  service().drainHoldWrites();
  EXPECT_EQ(calendar.writes.size(), 1u);
}

TEST_F(CraftScheduleServiceTest, EachWriteOutcomeLeavesTheRowInItsState) {
  struct Case {
    CalendarHoldWriteOutcome::Kind kind;
    CraftHoldWriteState state;
    std::size_t capsules;
  };
  for (const Case& c : {Case{CalendarHoldWriteOutcome::Kind::rejected, CraftHoldWriteState::failed, 0},
                        Case{CalendarHoldWriteOutcome::Kind::failed, CraftHoldWriteState::unknown, 1},
                        Case{CalendarHoldWriteOutcome::Kind::unavailable, CraftHoldWriteState::pending, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    db.execute(
        "DELETE FROM craft_unknown_recovery_capsules; UPDATE craft_hold_writes SET state = 'pending', "
        "marker_version = NULL, marker_nonce = NULL, calendar_id = NULL, source_id = NULL, start_ts = NULL, "
        "end_ts = NULL, receipt = NULL, attempted_at = NULL");
    calendar.writeKind = c.kind;
    calendar.events.clear();
    calendar.locateAnswer = CalendarHoldLocateOutcome::of(CalendarHoldLocateOutcome::Kind::notFound);
    service().drainHoldWrites();
    EXPECT_EQ(row().state, c.state);
    const auto stored = capsules();
    ASSERT_EQ(stored.size(), c.capsules);
    if (!stored.empty()) {
      EXPECT_EQ(stored[0].attemptDay, "2025-01-04");
    }
  }
}

TEST_F(CraftScheduleServiceTest, ARejectedHoldIsRetriedAndWrittenInTheSameCall) {
  calendar.writeKind = CalendarHoldWriteOutcome::Kind::rejected;
  auto schedule = service();
  schedule.drainHoldWrites();
  ASSERT_EQ(row().state, CraftHoldWriteState::failed);
  calendar.writeKind.reset();
  EXPECT_FALSE(schedule.retry(99));
  EXPECT_TRUE(schedule.retry(1));
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
  EXPECT_EQ(calendar.writes.size(), 2u);
}

TEST_F(CraftScheduleServiceTest, AnUnknownSaveIsAdoptedOnlyOnceItsEventIsVerified) {
  calendar.writeKind = CalendarHoldWriteOutcome::Kind::failed;
  auto schedule = service();
  schedule.drainHoldWrites();
  ASSERT_EQ(row().state, CraftHoldWriteState::unknown);
  // The event was stored but moved since: the marker alone is not enough.
  calendar.events["event-1"].start += testing::kCraftHourMs;
  schedule.drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::conflict);
  EXPECT_EQ(calendar.verifications, std::vector<std::string>{"event-1"});
}

TEST_F(CraftScheduleServiceTest, AnUnknownSaveFoundByItsMarkerBecomesWritten) {
  calendar.writeKind = CalendarHoldWriteOutcome::Kind::failed;
  auto schedule = service();
  schedule.drainHoldWrites();
  ASSERT_EQ(row().state, CraftHoldWriteState::unknown);
  // While the calendar is off, nothing is looked up.
  calendar.enabled = false;
  schedule.drainHoldWrites();
  EXPECT_TRUE(calendar.lookups.empty());
  EXPECT_EQ(row().state, CraftHoldWriteState::unknown);
  calendar.enabled = true;
  schedule.drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
  EXPECT_EQ(row().receipt, "event-1");
  const auto capsule =
      db.queue().read([](Connection& c) { return CraftUnknownRecoveryCapsuleRow::fetch(c, kServiceNonce); });
  ASSERT_TRUE(capsule.has_value());
  EXPECT_EQ(capsule->state, CraftHoldWriteState::written);
}

TEST_F(CraftScheduleServiceTest, APlanThatNoLongerHoldsIsUnavailableWithoutAnyWrite) {
  clock = craftMondayAt(33);  // the deadline
  service().drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::unavailable);
  EXPECT_TRUE(calendar.writes.empty());
  EXPECT_TRUE(calendar.preparations.empty());
}

TEST_F(CraftScheduleServiceTest, AnUnusableSnapshotLeavesEveryRowForTheNextPass) {
  clock = craftMondayAt(40);  // past the deadline
  for (const CalendarTruthStatus status : {CalendarTruthStatus::off, CalendarTruthStatus::stale}) {
    calendar.state.status = status;
    service().drainHoldWrites();
    EXPECT_EQ(row().state, CraftHoldWriteState::pending);
  }
  // A ready snapshot that does not cover the week cannot decide the plan:
  // the row is not abandoned.
  calendar.state.status = CalendarTruthStatus::ready;
  calendar.state.generation = db.insertSnapshot();
  service().drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::pending);
  EXPECT_TRUE(calendar.writes.empty());
}

class CraftTwoHoldsTest : public CraftScheduleServiceTest {
 protected:
  void SetUp() override {
    standaloneHolds = 2;
    CraftScheduleServiceTest::SetUp();
  }
};

TEST_F(CraftTwoHoldsTest, RowsWaitingOnTheCalendarShareOneCheckPerPass) {
  calendar.state.status = CalendarTruthStatus::stale;
  service().drainHoldWrites();
  EXPECT_EQ(calendar.syncs.size(), 1u);
  // Written rows each take their own fresh checks around the write.
  calendar.state.status = CalendarTruthStatus::ready;
  calendar.syncs.clear();
  service().drainHoldWrites();
  EXPECT_EQ(row(1).state, CraftHoldWriteState::written);
  EXPECT_EQ(row(2).state, CraftHoldWriteState::written);
  EXPECT_EQ(calendar.syncs.size(), 4u);
}

// The planning thread stores the focus runs of every finalized day, one
// short write at a time, until none is missing.
TEST_F(CraftScheduleServiceTest, ThePlanningThreadStoresTheFinalizedDaysFocusRuns) {
  const auto finalized = static_cast<std::int64_t>(CraftScheduleService::kFocusRunDaysPerWrite) + 8;
  db.queue().write([&](Connection& c) {
    c.run(
        "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
        "SELECT DISTINCT day, 'past', 'test', '[]', 'final', 0 FROM blocks");
    for (std::int64_t i = 0; c.queryInt64("SELECT COUNT(*) FROM day_summaries").value_or(0) < finalized;
         ++i) {
      const std::int64_t dayStart = craftMondayAt(0) - (40 + i) * kServiceDayMs;
      const std::string key = dayKey(dayStart, Calendar::utc());
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
          "VALUES (?, ?, 'Editor', 'com.editor', 'Development', 'work', ?)",
          dayStart + 9 * 3'600'000, dayStart + 10 * 3'600'000, key);
      c.runWith(
          "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
          "VALUES (?, 'past', 'test', '[]', 'final', 0)",
          key);
    }
  });
  const auto stored = [&] {
    return db.queue().read(
        [](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM block_focus_runs"); });
  };
  auto svc = service();
  EXPECT_TRUE(svc.storeFocusRunBatch());  // a full write: more may wait
  EXPECT_EQ(stored(), static_cast<std::int64_t>(CraftScheduleService::kFocusRunDaysPerWrite));
  db.execute("DELETE FROM block_focus_runs");

  CraftScheduleRunner runner(svc);
  runner.storeFocusRuns();
  runner.storeFocusRuns();  // asked again while it runs: still one pass
  for (int wait = 0; wait < 4; ++wait) runner.waitUntilIdle();
  EXPECT_EQ(stored(), finalized);
  EXPECT_FALSE(svc.storeFocusRunBatch());
}

TEST_F(CraftScheduleServiceTest, AQuiescedLifecycleIsReopenedAtLaunch) {
  db.setLifecycle(3, "quiescing");
  db.execute("UPDATE craft_hold_writes SET lifecycle_epoch = 3");
  auto schedule = service();
  schedule.launch();
  EXPECT_EQ(lifecycle().epoch, 4);
  EXPECT_EQ(lifecycle().cleanupState, CraftCleanupState::open);
  schedule.drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
}

// A written hold whose event went missing from the synchronised calendar.
class CraftMissingHoldTest : public CraftScheduleServiceTest {
 protected:
  void SetUp() override {
    CraftScheduleServiceTest::SetUp();
    auto schedule = service();
    schedule.drainHoldWrites();
    ASSERT_EQ(row().state, CraftHoldWriteState::written);
    db.insertEvent(7, craftMondayAt(33), craftMondayAt(34), "2025-01-07", "occ-7", "cal", "src",
                   "event-1@" + std::to_string(craftMondayAt(33)));
    db.queue().write([&](Connection& c) {
      c.run("UPDATE events SET deletion_state = 'missing', missing_generation = ? WHERE id = 7",
            sqlArguments(snapshot));
    });
  }
};

TEST_F(CraftMissingHoldTest, AHoldWithANewIdentifierIsRevived) {
  calendar.events["event-2"] = calendar.events["event-1"];
  calendar.events.erase("event-1");
  service().drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
  EXPECT_EQ(row().receipt, "event-2");
  const auto state = db.queue().read(
      [](Connection& c) { return *c.queryText("SELECT deletion_state FROM events WHERE id = 7"); });
  EXPECT_EQ(state, "active");
}

TEST_F(CraftMissingHoldTest, ACalendarThatCannotBeAskedLeavesTheHoldWritten) {
  calendar.enabled = false;
  service().drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
  calendar.enabled = true;
  calendar.verifyAnswer = CalendarHoldVerifyOutcome::of(CalendarHoldVerifyOutcome::Kind::unavailable);
  service().drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
}

TEST_F(CraftMissingHoldTest, AHoldTheUserDeletedIsObserved) {
  calendar.events.clear();
  service().drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::deletionObserved);
}

TEST_F(CraftScheduleServiceTest, ACleanupQuiescesDeletesAndReopens) {
  auto schedule = service();
  EXPECT_EQ(schedule.cleanup(CraftCleanupScope::retention("2025-01-01")), 4);
  EXPECT_EQ(purged, std::vector<std::string>{"2025-01-01"});
  EXPECT_EQ(lifecycle().epoch, 1);
  EXPECT_EQ(row().lifecycleEpoch, 1);  // the pending write is carried over
  EXPECT_EQ(schedule.cleanup(CraftCleanupScope::clearAll()), 0);
  EXPECT_EQ(lifecycle().epoch, 2);
}

// Clearing all data tells its caller which files the erased rows named, so
// they can go once the write has committed; a refused clear names none.
TEST_F(CraftScheduleServiceTest, ClearingAllDataNamesTheFilesOfTheErasedRows) {
  db.execute(
      "INSERT INTO people (kind, canonical, display_name, avatar_path, updated_at) VALUES "
      "('person', 'ann', 'Ann', '/data/avatars/person-1.png', 0)");
  db.execute(
      "INSERT INTO site_identity (domain, name, icon_path, updated_at) VALUES ('a.com', 'A', '/i/a.png', 0)");
  auto schedule = service();
  db.setLifecycle(0, "quiescing");
  EraseOutcome erased;
  EXPECT_THROW(schedule.cleanup(CraftCleanupScope::clearAll(), &erased), CraftPersistenceFailure);
  EXPECT_EQ(erased, EraseOutcome{});
  db.setLifecycle(0, "open");
  schedule.cleanup(CraftCleanupScope::clearAll(), &erased);
  EXPECT_EQ(erased, (EraseOutcome{{"/data/avatars/person-1.png"}, {"/i/a.png"}}));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM people"), 0);
}

TEST_F(CraftScheduleServiceTest, APurgeFailureReopensTheLifecycleAndIsReported) {
  auto d = dependencies(db.queue());
  d.purgeHistory = [](Connection&, std::string_view) -> std::int64_t { throw std::runtime_error("disk"); };
  CraftScheduleService schedule(d);
  EXPECT_THROW(schedule.cleanup(CraftCleanupScope::retention("2025-01-01")), std::runtime_error);
  EXPECT_EQ(lifecycle().epoch, 1);
  EXPECT_EQ(lifecycle().cleanupState, CraftCleanupState::open);
  EXPECT_EQ(row().state, CraftHoldWriteState::pending);
  EXPECT_EQ(row().lifecycleEpoch, 1);
}

TEST_F(CraftScheduleServiceTest, RetentionRunsEvenWhenThePlanningLockIsTaken) {
  db.setLifecycle(0, "quiescing");
  auto schedule = service();
  EXPECT_THROW(schedule.cleanup(CraftCleanupScope::clearAll()), CraftPersistenceFailure);
  EXPECT_EQ(schedule.cleanup(CraftCleanupScope::retention("2025-01-01")), 4);
  EXPECT_EQ(purged.size(), 1u);
  EXPECT_EQ(lifecycle().cleanupState, CraftCleanupState::quiescing);
}

TEST_F(CraftScheduleServiceTest, ACleanupWaitsForARunningDrainAndANestedOneIsRefused) {
  auto schedule = service();
  bool nestedRefused = false;
  std::int64_t retentionDuringDrain = -1;
  std::thread other;
  calendar.beforeWrite = [&] {
    calendar.beforeWrite = nullptr;
    // The pass is inside its write: a cleanup started now on another thread
    // must not delete until the pass has recorded the outcome.
    other = std::thread([&] { retentionDuringDrain = schedule.cleanup(CraftCleanupScope::clearAll()); });
    for (int i = 0; i < 500 && lifecycle().cleanupState != CraftCleanupState::quiescing; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(lifecycle().cleanupState, CraftCleanupState::quiescing);
    try {
      schedule.cleanup(CraftCleanupScope::expireWeek("2025-01-12"));
    } catch (const CraftPersistenceFailure& failure) {
      nestedRefused = failure.error() == CraftPersistenceError::cleanupInProgress;
    }
  };
  schedule.drainHoldWrites();
  ASSERT_TRUE(other.joinable());
  other.join();
  EXPECT_TRUE(nestedRefused);
  EXPECT_EQ(retentionDuringDrain, 0);
  // The clear-all ran once the pass had ended.
  const auto count =
      db.queue().read([](Connection& c) { return *c.queryInt64("SELECT COUNT(*) FROM craft_hold_writes"); });
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lifecycle().epoch, 1);
}

TEST_F(CraftScheduleServiceTest, ExpiryRunsOnTheDayAfterTheWeekAndThenFindsNothing) {
  auto schedule = service();
  clock = craftMondayAt(6 * 24 + 12);  // Sunday, the week's last day
  schedule.expireFinishedWeeks();
  EXPECT_EQ(lifecycle().epoch, 0);
  clock = craftMondayAt(7 * 24 + 12);  // Monday after
  schedule.expireFinishedWeeks();
  EXPECT_EQ(lifecycle().epoch, 1);
  clock = craftMondayAt(8 * 24 + 12);
  schedule.expireFinishedWeeks();
  EXPECT_EQ(lifecycle().epoch, 1);
}

TEST_F(CraftScheduleServiceTest, AProcessKilledAfterWritingAHoldRecoversAtTheNextStart) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A process of its own on the same database file, killed while the
    // calendar holds the event but before the outcome is recorded.
    auto queue = DatabaseQueue::open(db.path());
    calendar.beforeWrite = [] { ::kill(::getpid(), SIGKILL); };
    CraftScheduleService(dependencies(*queue)).drainHoldWrites();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(row().state, CraftHoldWriteState::writing);
  // The hold reached the calendar before the process died.
  calendar.events["event-9"] = expectedBinding();
  auto schedule = service();
  schedule.launch();
  schedule.drainHoldWrites();
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
  EXPECT_EQ(row().receipt, "event-9");
  EXPECT_TRUE(calendar.writes.empty());  // found, not written twice
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

// The same history and snapshot without any draft of the target week
// (2025-01-06, the week after the Saturday of the clock).
class CraftRefreshTest : public CraftScheduleServiceTest {
 protected:
  void SetUp() override {
    CraftScheduleServiceTest::SetUp();
    db.execute(
        "DELETE FROM craft_hold_writes; DELETE FROM craft_proposals; DELETE FROM craft_draft_generations");
  }
  std::optional<CraftPersistedDraft> active() {
    return db.queue().read([](Connection& c) { return CraftPersistence{c}.activeDraft("2025-01-06"); });
  }
  void bumpEvidence() {
    db.queue().write([](Connection& c) { bumpCraftEvidenceRevision(c, kServiceNow); });
  }
};

TEST_F(CraftRefreshTest, TheTargetWeekIsTheWeekAfterToday) {
  EXPECT_EQ(craftTargetWeek(kServiceNow, Calendar::utc()), (CraftTargetWeek{"2025-01-06", "2025-01-12"}));
  EXPECT_EQ(craftTargetWeek(craftMondayAt(0), Calendar::utc()),
            (CraftTargetWeek{"2025-01-13", "2025-01-19"}));
  EXPECT_EQ(craftTargetWeek(craftMondayAt(-1), Calendar::utc()),
            (CraftTargetWeek{"2025-01-06", "2025-01-12"}));
}

TEST_F(CraftRefreshTest, OnlyAReadySnapshotWithAGenerationMakesADraft) {
  const std::string before = db.dump();
  for (const CalendarTruthStatus status : {CalendarTruthStatus::off, CalendarTruthStatus::revoked}) {
    calendar.state.status = status;
    service().refresh();
  }
  calendar.state.status = CalendarTruthStatus::ready;
  calendar.state.generation.reset();
  service().refresh();
  EXPECT_EQ(db.dump(), before);
  calendar.state.generation = snapshot;
  std::vector<std::int64_t> settled;
  auto d = dependencies(db.queue());
  d.finalizeOutcomes = [&](std::int64_t generation) { settled.push_back(generation); };
  CraftScheduleService(d).refresh();
  const auto draft = active();
  ASSERT_TRUE(draft.has_value());
  EXPECT_EQ(draft->generation.phase, CraftDraftPhase::provisional);
  EXPECT_EQ(draft->generation.snapshotGeneration, snapshot);
  EXPECT_EQ(settled, std::vector<std::int64_t>{snapshot});
}

TEST_F(CraftRefreshTest, ACurrentOrReviewedDraftStaysAndAnOutdatedUnreviewedOneIsReplaced) {
  auto schedule = service();
  schedule.refresh();
  const std::int64_t first = active()->generation.id;
  // A newer snapshot alone changes nothing.
  calendar.state.generation = db.queue().write([&](Connection& c) {
    c.run(
        "INSERT INTO calendar_snapshot_generations SELECT NULL, state, covered_start, covered_end, "
        "observed_at, "
        "write_qualified, capability_matrix_version FROM calendar_snapshot_generations WHERE id = ?",
        sqlArguments(snapshot));
    return c.lastInsertRowId();
  });
  schedule.refresh();
  EXPECT_EQ(active()->generation.id, first);
  bumpEvidence();
  schedule.refresh();
  const std::int64_t second = active()->generation.id;
  EXPECT_NE(second, first);
  const auto old = db.queue().read([&](Connection& c) { return CraftPersistence{c}.loadDraft(first); });
  EXPECT_EQ(old->generation.phase, CraftDraftPhase::stale);
  EXPECT_FALSE(old->generation.isActive);
  {
    // The user agreed to a hold of the draft (the history is still learning,
    // so the draft itself proposes nothing).
    db.queue().write([&](Connection& c) {
      c.run(
          "INSERT INTO craft_proposals (generation_id, stable_key, kind, sort_index, hold_start, hold_end, "
          "choice, created_at, updated_at) VALUES (?, 'k', 'standalone_hold', 0, ?, ?, 'agreed', 0, 0)",
          sqlArguments(second, craftMondayAt(33), craftMondayAt(34)));
    });
    bumpEvidence();
    schedule.refresh();
    EXPECT_EQ(active()->generation.id, second);
    // regenerate replaces a reviewed draft.
    const auto third = schedule.regenerate();
    ASSERT_TRUE(third.has_value());
    EXPECT_EQ(active()->generation.id, *third);
  }
}

TEST_F(CraftRefreshTest, ACommittedWeekIsNeitherReplannedNorRegenerated) {
  auto schedule = service();
  schedule.refresh();
  const std::int64_t committed = active()->generation.id;
  db.execute("UPDATE craft_draft_generations SET phase = 'committed', timezone_id = 'Europe/Paris'");
  bumpEvidence();
  schedule.refresh();
  EXPECT_EQ(active()->generation.id, committed);
  EXPECT_EQ(schedule.regenerate(), std::nullopt);
  EXPECT_EQ(active()->generation.id, committed);
}

TEST_F(CraftRefreshTest, RegenerateWithAStaleCalendarChangesNothing) {
  calendar.state.status = CalendarTruthStatus::stale;
  const std::string before = db.dump();
  EXPECT_EQ(service().regenerate(), std::nullopt);
  EXPECT_EQ(db.dump(), before);
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

// The agreed standalone hold's draft still provisional, ready to finish.
class CraftFinishTest : public CraftScheduleServiceTest {
 protected:
  void SetUp() override {
    CraftScheduleServiceTest::SetUp();
    db.execute("DELETE FROM craft_hold_writes; UPDATE craft_draft_generations SET phase = 'provisional'");
  }
  std::int64_t newerSnapshot() {
    return db.queue().write([&](Connection& c) {
      c.run(
          "INSERT INTO calendar_snapshot_generations SELECT NULL, state, covered_start, covered_end, "
          "observed_at, "
          "write_qualified, capability_matrix_version FROM calendar_snapshot_generations WHERE id = ?",
          sqlArguments(snapshot));
      return c.lastInsertRowId();
    });
  }
};

TEST_F(CraftFinishTest, FinishCommitsAndWritesTheHolds) {
  auto schedule = service();
  EXPECT_EQ(schedule.finish(1), CraftFinishOutcome::committed(1));
  const auto id =
      db.queue().read([](Connection& c) { return c.queryInt64("SELECT MIN(id) FROM craft_hold_writes"); });
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(row(*id).state, CraftHoldWriteState::written);
  EXPECT_EQ(calendar.writes.size(), 1u);
  EXPECT_EQ(schedule.finish(1), CraftFinishOutcome::alreadyCommitted(1));
}

TEST_F(CraftFinishTest, ABlockedFinishWritesNothing) {
  using Blocker = CraftFinishBlocker::Kind;
  struct Case {
    std::string name;
    std::function<void()> arrange;
    CraftFinishOutcome expected;
    std::int64_t draftID = 1;
  };
  const std::vector<Case> cases{
      {"no draft", [] {}, CraftFinishOutcome::blocked(Blocker::noDraft), 99},
      {"review incomplete", [&] { db.execute("UPDATE craft_proposals SET choice = 'pending'"); },
       CraftFinishOutcome::blocked(Blocker::reviewIncomplete)},
      {"calendar stale", [&] { calendar.state.status = CalendarTruthStatus::stale; },
       CraftFinishOutcome::blocked(CraftFinishBlocker::calendarNot(CalendarTruthStatus::stale))},
      {"read only", [&] { calendar.state.writeQualification = CalendarWriteQualification::readOnly(); },
       CraftFinishOutcome::blocked(Blocker::calendarReadOnly)},
      {"evidence moved", [&] { db.queue().write([](Connection& c) { bumpCraftEvidenceRevision(c, 1); }); },
       CraftFinishOutcome::blocked(Blocker::staleDraft)},
      {"hold past", [&] { clock = craftMondayAt(33); }, CraftFinishOutcome::blocked(Blocker::staleDraft)},
      {"cleanup", [&] { db.setLifecycle(0, "quiescing"); },
       CraftFinishOutcome::blocked(Blocker::validationFailed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const std::string arranged = db.dump();
    EXPECT_EQ(service().finish(c.draftID), c.expected);
    EXPECT_EQ(db.dump(), arranged);
    EXPECT_TRUE(calendar.writes.empty());
    // Undo the arrangement.
    db.execute("UPDATE craft_proposals SET choice = 'agreed'");
    db.setLifecycle(0, "open");
    calendar.state.status = CalendarTruthStatus::ready;
    calendar.state.writeQualification = CalendarWriteQualification::qualifiedWith(CalendarMarkerField::url);
    clock = kServiceNow;
    if (c.name == "evidence moved") db.execute("UPDATE craft_draft_generations SET evidence_revision = 1");
  }
}

TEST_F(CraftFinishTest, ANewerSnapshotDoesNotFailFinish) {
  // The snapshot taken for Finish is overtaken by a background one before the
  // commit: the commit is tried once more against a fresh snapshot.
  const std::int64_t newer = newerSnapshot();
  std::vector<std::int64_t> answers{snapshot, newer, newer, newer, newer, newer};
  // The first answer is the older generation; later ones the newer.
  auto d = dependencies(db.queue());
  class Sequenced : public FakeCraftHoldCalendar {
   public:
    std::vector<std::int64_t> generations;
    CalendarTruthState syncNow(CalendarSnapshotRequest request) override {
      CalendarTruthState answer = FakeCraftHoldCalendar::syncNow(request);
      if (syncs.size() <= generations.size()) answer.generation = generations[syncs.size() - 1];
      return answer;
    }
  } sequenced;
  sequenced.state = calendar.state;
  sequenced.generations = answers;
  d.calendarService = &sequenced;
  EXPECT_EQ(CraftScheduleService(d).finish(1), CraftFinishOutcome::committed(1));
  EXPECT_EQ(sequenced.writes.size(), 1u);
}

}  // namespace
}  // namespace orlune
