#include <gtest/gtest.h>

#include "craft_test_database.h"

namespace orlune {
namespace {

using testing::craftDraft;
using testing::craftMondayAt;
using testing::CraftTestDatabase;
using testing::sweepCraftFailures;

constexpr std::int64_t kRecoveryNow = craftMondayAt(-48);
constexpr const char* kNonce = "0b8e6f3a-54c1-4f1e-9d7e-3a1c2b4d5e6f";

CalendarPreparedHoldWrite holdWriteTarget(std::string nonce = kNonce) {
  return {"Focus time", {std::move(nonce), "cal", "src", craftMondayAt(33), craftMondayAt(34)}};
}

// A committed standalone hold (proposal 1, hold write 1, pending) for
// Tuesday 09:00 to 10:00.
class CraftHoldRecoveryTest : public ::testing::Test {
 protected:
  CraftTestDatabase db;

  void SetUp() override {
    const auto snapshot = db.insertSnapshot();
    db.write([&](CraftPersistence p) { return p.activateDraft(craftDraft({}, 1, snapshot), kRecoveryNow); });
    db.execute(
        "UPDATE craft_proposals SET choice = 'agreed'; "
        "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, lifecycle_epoch, deadline_ts, "
        "updated_at) VALUES (1, 1, 'pending', 0, " +
        std::to_string(craftMondayAt(33)) + ", 0)");
  }
  CraftHoldWriteRow row() {
    return *db.queue().read([&](Connection& c) { return CraftHoldWriteRow::fetch(c, 1); });
  }
  void claim() {
    const auto version = row().version;
    ASSERT_TRUE(db.write([&](CraftPersistence p) {
      return p.beginHoldWrite(1, version, kRecoveryNow, holdWriteTarget()).has_value();
    }));
  }
  bool markUnknown(std::string_view day = "2025-01-04") {
    const auto version = row().version;
    return db.write(
        [&](CraftPersistence p) { return p.markWriteUnknown(1, version, day, kRecoveryNow + 5); });
  }
  // The hold written with receipt "evt-9" and its event (id 7) synchronised.
  void writeHold(std::string_view eventState = "active", std::int64_t eventStart = craftMondayAt(33)) {
    claim();
    const auto version = row().version;
    ASSERT_TRUE(db.write([&](CraftPersistence p) {
      return p.recordWriteResult(CraftHoldWriteState::written, std::string("evt-9"), kRecoveryNow, 1,
                                 version);
    }));
    db.insertEvent(7, eventStart, craftMondayAt(34), "2025-01-07", "occ-7", "cal", "src",
                   "evt-9@" + std::to_string(craftMondayAt(33)));
    db.queue().write([&](Connection& c) {
      c.run("UPDATE events SET deletion_state = ?, missing_generation = 3 WHERE id = 7",
            sqlArguments(eventState));
    });
  }
  CraftDeletionSeedResult observe(std::int64_t now = kRecoveryNow + 9) {
    return db.write([&](CraftPersistence p) { return p.observeHoldDeletion(7, 1, now); });
  }
};

TEST_F(CraftHoldRecoveryTest, AnUnknownOutcomeLeavesACapsuleOfTheMarker) {
  claim();
  EXPECT_TRUE(markUnknown());
  const auto capsules =
      db.queue().read([](Connection& c) { return CraftPersistence{c}.unknownRecoveryCapsules(); });
  ASSERT_EQ(capsules.size(), 1u);
  EXPECT_EQ(capsules[0],
            (CraftUnknownRecoveryCapsuleRow{kNonce, 1, "cal", "src", craftMondayAt(33), craftMondayAt(34),
                                            3'600'000, "2025-01-04", kRecoveryNow, 0,
                                            CraftHoldWriteState::unknown, std::nullopt, kRecoveryNow + 5}));
  EXPECT_EQ(row().state, CraftHoldWriteState::unknown);
  EXPECT_EQ(row().version, 2);
  // Not "writing" any more: refused.
  EXPECT_FALSE(markUnknown());
}

TEST_F(CraftHoldRecoveryTest, TheSameMarkerTwiceFindsItsCapsuleAndAnotherAttemptThrows) {
  claim();
  ASSERT_TRUE(markUnknown());
  db.execute("UPDATE craft_hold_writes SET state = 'writing'");
  EXPECT_TRUE(markUnknown());
  db.execute("UPDATE craft_hold_writes SET state = 'writing', attempted_at = attempted_at + 1");
  const auto before = db.dump();
  try {
    markUnknown();
    ADD_FAILURE() << "expected invalidWriteState";
  } catch (const CraftPersistenceFailure& e) {
    EXPECT_EQ(e.error(), CraftPersistenceError::invalidWriteState);
  }
  EXPECT_EQ(db.dump(), before);
  EXPECT_EQ(row().state, CraftHoldWriteState::writing);
}

TEST_F(CraftHoldRecoveryTest, ResolvingSettlesCapsuleAndWriteOnce) {
  claim();
  ASSERT_TRUE(markUnknown());
  auto resolve = [&](CraftHoldWriteState state, std::optional<std::string> receipt) {
    return db.write(
        [&](CraftPersistence p) { return p.resolveUnknownWrite(state, receipt, kRecoveryNow + 7, kNonce); });
  };
  EXPECT_TRUE(resolve(CraftHoldWriteState::written, "evt-3"));
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
  EXPECT_EQ(row().receipt, "evt-3");
  EXPECT_EQ(db.text("SELECT state || receipt FROM craft_unknown_recovery_capsules"), "writtenevt-3");
  const auto before = db.dump();
  EXPECT_FALSE(resolve(CraftHoldWriteState::conflict, std::nullopt));
  EXPECT_EQ(db.dump(), before);
  EXPECT_TRUE(
      db.queue().read([](Connection& c) { return CraftPersistence{c}.unknownRecoveryCapsules(); }).empty());
}

TEST_F(CraftHoldRecoveryTest, AConflictClearsTheReceiptAndACapsuleOutlivesItsWrite) {
  claim();
  ASSERT_TRUE(markUnknown());
  db.execute("DELETE FROM craft_draft_generations");
  EXPECT_TRUE(db.write([](CraftPersistence p) {
    return p.resolveUnknownWrite(CraftHoldWriteState::conflict, std::nullopt, kRecoveryNow, kNonce);
  }));
  EXPECT_EQ(db.text("SELECT state || ifnull(receipt, '-') FROM craft_unknown_recovery_capsules"),
            "conflict-");
}

TEST_F(CraftHoldRecoveryTest, MissingCandidatesNeedTheExactEventMarkedMissing) {
  writeHold("missing");
  auto candidates = [&] {
    return db.queue().read([](Connection& c) { return CraftPersistence{c}.missingHoldCandidates(); });
  };
  ASSERT_EQ(candidates().size(), 1u);
  EXPECT_EQ(candidates()[0].eventID, 7);
  EXPECT_EQ(candidates()[0].write, row());
  for (const char* state : {"active", "deleted"}) {
    db.queue().write([&](Connection& c) {
      c.run("UPDATE events SET deletion_state = ? WHERE id = 7", sqlArguments(state));
    });
    EXPECT_TRUE(candidates().empty()) << state;
  }
  db.execute("UPDATE events SET deletion_state = 'missing', end_ts = end_ts + 60000");
  EXPECT_TRUE(candidates().empty());
}

TEST_F(CraftHoldRecoveryTest, ARevivedHoldIsWrittenAgainAndItsEventActive) {
  writeHold("missing");
  const auto version = row().version;
  EXPECT_FALSE(db.write(
      [&](CraftPersistence p) { return p.reviveMissingHold(1, version + 1, 7, "evt-10", kRecoveryNow); }));
  EXPECT_TRUE(db.write(
      [&](CraftPersistence p) { return p.reviveMissingHold(1, version, 7, "evt-10", kRecoveryNow); }));
  EXPECT_EQ(row().state, CraftHoldWriteState::written);
  EXPECT_EQ(row().receipt, "evt-10");
  EXPECT_EQ(row().version, version + 1);
  EXPECT_EQ(db.text("SELECT deletion_state || ifnull(missing_generation, '-') FROM events"), "active-");
  // The event is no longer missing: refused.
  EXPECT_FALSE(db.write(
      [&](CraftPersistence p) { return p.reviveMissingHold(1, version + 1, 7, "evt-11", kRecoveryNow); }));
}

TEST_F(CraftHoldRecoveryTest, AnObservedDeletionSeedsScrubsAndSuppresses) {
  writeHold();
  db.execute(
      "INSERT INTO meeting_spans (source, start_ts, end_ts, day, event_id) VALUES ('zoom', 0, 1, "
      "'2025-01-07', 7)");
  const auto result = observe();
  EXPECT_EQ(result, (CraftDeletionSeedResult{"2025-01-07", false, true}));
  EXPECT_EQ(row().state, CraftHoldWriteState::deletionObserved);
  EXPECT_EQ(db.text("SELECT source_key || '|' || day || '|' || planned_start_ts || '|' || "
                    "ifnull(intended_stream_id, '-') || '|' || state FROM craft_attainment_seeds"),
            std::string("craft-hold:") + kNonce + "|2025-01-07|" + std::to_string(craftMondayAt(33)) +
                "|-|pending");
  EXPECT_EQ(db.text("SELECT reason || occurrence_identity FROM craft_suppressions"), "deletedocc-7");
  EXPECT_EQ(
      db.text("SELECT deletion_state || '|' || title || '|' || anchors || '|' || attendee_count || '|' || "
              "ifnull(attendee_identities, '-') || '|' || day || '|' || start_ts FROM events"),
      "deleted||[]|0|-|2025-01-07|" + std::to_string(craftMondayAt(33)));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meeting_spans WHERE event_id IS NULL"), 1);
  EXPECT_EQ(db.count("SELECT revision FROM craft_evidence_state"), 1);

  // Reported again: nothing new, no second bump.
  db.execute(
      "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
      "VALUES ('2025-01-07', 'past', 'x', '[]', 'final', 0)");
  const auto before = db.dump();
  EXPECT_EQ(observe(kRecoveryNow + 99), (CraftDeletionSeedResult{"2025-01-07", true, false}));
  EXPECT_EQ(db.dump(), before);
}

TEST_F(CraftHoldRecoveryTest, ADeletionThatCannotBeProvenWritesNothing) {
  writeHold("active", craftMondayAt(33) + 60'000);  // the event starts a minute later
  const auto before = db.dump();
  try {
    observe();
    ADD_FAILURE() << "expected deletionNotProvable";
  } catch (const CraftPersistenceFailure& e) {
    EXPECT_EQ(e.error(), CraftPersistenceError::deletionNotProvable);
  }
  EXPECT_EQ(db.dump(), before);
  db.execute("UPDATE events SET start_ts = " + std::to_string(craftMondayAt(33)) +
             ", trusted_identity = NULL");
  EXPECT_THROW(observe(), CraftPersistenceFailure);
  db.execute("UPDATE events SET trusted_identity = 'occ-7', source_id = 'other'");
  EXPECT_THROW(observe(), CraftPersistenceFailure);
}

TEST_F(CraftHoldRecoveryTest, RecoveryWritesAreAllOrNothing) {
  claim();
  sweepCraftFailures(db, [&] { ASSERT_TRUE(markUnknown()); });
  sweepCraftFailures(db, [&] {
    db.write([](CraftPersistence p) {
      return p.resolveUnknownWrite(CraftHoldWriteState::written, std::string("evt-9"), kRecoveryNow, kNonce);
    });
  });
  db.insertEvent(7, craftMondayAt(33), craftMondayAt(34), "2025-01-07", "occ-7", "cal", "src",
                 "evt-9@" + std::to_string(craftMondayAt(33)));
  db.execute(
      "INSERT INTO meeting_spans (source, start_ts, end_ts, day, event_id) VALUES ('zoom', 0, 1, "
      "'2025-01-07', 7)");
  const int failures = sweepCraftFailures(db, [&] { observe(); });
  EXPECT_GE(failures, 8);
  EXPECT_EQ(row().state, CraftHoldWriteState::deletionObserved);
}

TEST_F(CraftHoldRecoveryTest, GuardedRecoveryThrowsWhileACleanupQuiesces) {
  writeHold("missing");
  db.setLifecycle(0, "quiescing");
  const auto before = db.dump();
  EXPECT_THROW(observe(), CraftPersistenceFailure);
  EXPECT_THROW(db.write([](CraftPersistence p) { return p.reviveMissingHold(1, 2, 7, "x", kRecoveryNow); }),
               CraftPersistenceFailure);
  EXPECT_THROW(
      db.write([](CraftPersistence p) { return p.markWriteUnknown(1, 2, "2025-01-04", kRecoveryNow); }),
      CraftPersistenceFailure);
  EXPECT_EQ(db.dump(), before);
}

}  // namespace
}  // namespace orlune
