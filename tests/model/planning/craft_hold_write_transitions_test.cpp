#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "craft_test_database.h"
#include "database/sql/sql_error.h"

namespace orlune {
namespace {

using testing::craftDraft;
using testing::craftMondayAt;
using testing::CraftTestDatabase;

constexpr std::int64_t kTransitionNow = craftMondayAt(-48);
const std::int64_t kDeadline = craftMondayAt(10.25);

CalendarPreparedHoldWrite preparedWrite(std::string nonce = "0b8e6f3a-54c1-4f1e-9d7e-3a1c2b4d5e6f") {
  return {"Focus time", {std::move(nonce), "cal", "src", craftMondayAt(14), craftMondayAt(14.5)}};
}

// A stored draft with one consolidation (move 1, hold 2) and one standalone
// hold (3), and their hold writes 1 ("staged") and 2 ("pending") at epoch 0.
class CraftHoldWriteTest : public ::testing::Test {
 protected:
  CraftTestDatabase db;

  void SetUp() override {
    const auto snapshot = db.insertSnapshot();
    db.insertEvent(1, craftMondayAt(14), craftMondayAt(14.5), "2025-01-06", "occ-1");
    db.write(
        [&](CraftPersistence p) { return p.activateDraft(craftDraft({{1}}, 1, snapshot), kTransitionNow); });
    db.execute(
        "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, version, lifecycle_epoch, "
        "deadline_ts, "
        "attempt_count, updated_at) VALUES (1, 2, 'staged', 0, 0, " +
        std::to_string(kDeadline) +
        ", 0, 0), "
        "(1, 3, 'pending', 0, 0, " +
        std::to_string(craftMondayAt(33)) + ", 0, 0)");
  }
  CraftHoldWriteRow row(std::int64_t id) {
    return *db.queue().read([&](Connection& c) { return CraftHoldWriteRow::fetch(c, id); });
  }
  std::optional<CraftHoldWriteRow> claim(std::int64_t id, std::int64_t version,
                                         std::int64_t now = kTransitionNow) {
    return db.write([&](CraftPersistence p) { return p.beginHoldWrite(id, version, now, preparedWrite()); });
  }
  bool fence(std::int64_t id, std::int64_t version, std::int64_t epoch) {
    return db.queue().read(
        [&](Connection& c) { return CraftPersistence{c}.holdsWriteFence(id, version, epoch); });
  }
};

// One operation of the state machine, applied to row 1 at version 0.
struct TransitionOperation {
  const char* name;
  std::function<bool(CraftPersistence)> apply;
};

const std::vector<TransitionOperation>& transitionOperations() {
  static const std::vector<TransitionOperation> ops = {
      {"begin",
       [](CraftPersistence p) {
         return p.beginHoldWrite(1, 0, kTransitionNow, preparedWrite()).has_value();
       }},
      {"release",
       [](CraftPersistence p) {
         return p.releaseHoldWrite(CraftHoldWriteState::staged, kTransitionNow, 1, 0);
       }},
      {"written",
       [](CraftPersistence p) {
         return p.recordWriteResult(CraftHoldWriteState::written, std::string("r-9"), kTransitionNow, 1, 0);
       }},
      {"failed",
       [](CraftPersistence p) {
         return p.recordWriteResult(CraftHoldWriteState::failed, std::nullopt, kTransitionNow, 1, 0);
       }},
      {"unavailable",
       [](CraftPersistence p) {
         return p.recordWriteResult(CraftHoldWriteState::unavailable, std::nullopt, kTransitionNow, 1, 0);
       }},
      {"reset", [](CraftPersistence p) { return p.resetWritingToPending(kTransitionNow, 1, 0); }},
      {"retry", [](CraftPersistence p) { return p.retryFailedWrite(kTransitionNow, 1, 0); }},
      {"conflict",
       [](CraftPersistence p) {
         return p.markWrittenHold(CraftHoldWriteState::conflict, kTransitionNow, 1, 0);
       }},
      {"unknown",
       [](CraftPersistence p) {
         return p.markWrittenHold(CraftHoldWriteState::unknown, kTransitionNow, 1, 0);
       }},
  };
  return ops;
}

// The expected result of each operation (columns as above) from each state:
// the state reached, "-" for a refusal, "CHECK" for a table CHECK failure.
struct TransitionRow {
  const char* from;
  std::array<const char*, 9> outcomes;
};

const std::vector<TransitionRow> kTransitions = {
    // begin, release, written, failed, unavailable, reset, retry, conflict, unknown
    {"staged", {"writing", "-", "CHECK", "CHECK", "unavailable", "-", "-", "-", "-"}},
    {"pending", {"writing", "-", "CHECK", "CHECK", "unavailable", "-", "-", "-", "-"}},
    {"writing", {"-", "staged", "written", "failed", "unavailable", "pending", "-", "-", "-"}},
    {"written", {"-", "-", "-", "-", "-", "-", "-", "conflict", "unknown"}},
    {"failed", {"-", "-", "-", "-", "-", "-", "pending", "-", "-"}},
    {"unknown", {"-", "-", "-", "-", "-", "-", "-", "-", "-"}},
    {"conflict", {"-", "-", "-", "-", "-", "-", "-", "-", "-"}},
    {"unavailable", {"-", "-", "-", "-", "-", "-", "-", "-", "-"}},
    {"missing", {"-", "-", "-", "-", "-", "-", "-", "-", "-"}},
    {"deletion_observed", {"-", "-", "-", "-", "-", "-", "-", "-", "-"}},
    {"outcome_finalized", {"-", "-", "-", "-", "-", "-", "-", "-", "-"}},
    {"honored", {"-", "-", "-", "-", "-", "-", "-", "-", "-"}},
    {"expired", {"-", "-", "-", "-", "-", "-", "-", "-", "-"}},
};

bool stateHasMarker(std::string_view s) {
  return s != "staged" && s != "pending" && s != "unavailable" && s != "expired";
}
bool stateHasReceipt(std::string_view s) {
  return s == "written" || s == "missing" || s == "deletion_observed" || s == "outcome_finalized" ||
         s == "honored";
}

TEST_F(CraftHoldWriteTest, EveryOperationFromEveryStateMovesAsTheTableSaysOrWritesNothing) {
  const auto& ops = transitionOperations();
  for (const auto& transition : kTransitions) {
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const std::string from = transition.from;
      const std::string expected = transition.outcomes[i];
      SCOPED_TRACE(from + " -> " + ops[i].name);
      db.queue().write([&](Connection& c) {
        const bool marker = stateHasMarker(from);
        c.run(
            "UPDATE craft_hold_writes SET state = ?, version = 0, marker_version = ?, marker_nonce = ?, "
            "calendar_id = ?, source_id = ?, start_ts = ?, end_ts = ?, receipt = ?, attempt_count = 1 "
            "WHERE id = 1",
            sqlArguments(from, marker ? std::optional<std::int64_t>(1) : std::nullopt,
                         marker ? std::optional<std::string>("old-nonce") : std::nullopt,
                         marker ? std::optional<std::string>("cal") : std::nullopt,
                         marker ? std::optional<std::string>("src") : std::nullopt,
                         marker ? std::optional<std::int64_t>(craftMondayAt(14)) : std::nullopt,
                         marker ? std::optional<std::int64_t>(craftMondayAt(14.5)) : std::nullopt,
                         stateHasReceipt(from) ? std::optional<std::string>("r-1") : std::nullopt));
      });
      const auto before = db.dump();
      if (expected == "CHECK") {
        EXPECT_THROW(db.write(ops[i].apply), SqlError);
        EXPECT_EQ(db.dump(), before);
      } else if (expected == "-") {
        EXPECT_FALSE(db.write(ops[i].apply));
        EXPECT_EQ(db.dump(), before);
      } else {
        EXPECT_TRUE(db.write(ops[i].apply));
        const auto after = row(1);
        EXPECT_EQ(rawValue(after.state), expected);
        EXPECT_EQ(after.version, 1);
        EXPECT_EQ(after.updatedAt, kTransitionNow);
      }
    }
  }
}

TEST_F(CraftHoldWriteTest, AClaimBindsTheMarkerAndCountsTheAttempt) {
  const auto claimed = claim(1, 0);
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->state, CraftHoldWriteState::writing);
  EXPECT_EQ(claimed->version, 1);
  EXPECT_EQ(claimed->markerVersion, 1);
  EXPECT_EQ(claimed->markerNonce, preparedWrite().binding.nonce);
  EXPECT_EQ(claimed->calendarID, "cal");
  EXPECT_EQ(claimed->sourceID, "src");
  EXPECT_EQ(claimed->start, craftMondayAt(14));
  EXPECT_EQ(claimed->end, craftMondayAt(14.5));
  EXPECT_EQ(claimed->attemptCount, 1);
  EXPECT_EQ(claimed->attemptedAt, kTransitionNow);
  EXPECT_EQ(claimed->receipt, std::nullopt);
  EXPECT_TRUE(fence(1, 1, 0));
  // The same expected version claims only once.
  EXPECT_EQ(claim(1, 0), std::nullopt);
}

TEST_F(CraftHoldWriteTest, TheDeadlineIsExclusive) {
  EXPECT_EQ(claim(1, 0, kDeadline), std::nullopt);
  EXPECT_EQ(row(1).version, 0);
  EXPECT_TRUE(claim(1, 0, kDeadline - 1));
  // A row without deadline is never claimed.
  db.execute("UPDATE craft_hold_writes SET deadline_ts = NULL WHERE id = 2");
  EXPECT_EQ(claim(2, 0), std::nullopt);
}

TEST_F(CraftHoldWriteTest, ARowOfAnotherEpochCannotBeClaimedNorPassTheFence) {
  db.setLifecycle(1, "open");
  EXPECT_EQ(claim(2, 0), std::nullopt);
  db.execute("UPDATE craft_hold_writes SET lifecycle_epoch = 1 WHERE id = 2");
  const auto claimed = claim(2, 0);
  ASSERT_TRUE(claimed);
  EXPECT_TRUE(fence(2, 1, 1));
  EXPECT_FALSE(fence(2, 0, 1));  // another version
  EXPECT_FALSE(fence(2, 1, 0));  // another epoch
  db.setLifecycle(1, "quiescing");
  EXPECT_FALSE(fence(2, 1, 1));  // a cleanup began after the claim
  db.setLifecycle(2, "open");
  EXPECT_FALSE(fence(2, 1, 1));  // and finished
}

TEST_F(CraftHoldWriteTest, AReleaseLeavesNoTraceWhileAResetKeepsTheAttempt) {
  ASSERT_TRUE(claim(1, 0));
  EXPECT_TRUE(db.write([](CraftPersistence p) {
    return p.releaseHoldWrite(CraftHoldWriteState::staged, kTransitionNow + 1, 1, 1);
  }));
  auto released = row(1);
  EXPECT_EQ(released.state, CraftHoldWriteState::staged);
  EXPECT_EQ(released.attemptCount, 0);
  EXPECT_EQ(released.attemptedAt, std::nullopt);
  EXPECT_EQ(released.markerNonce, std::nullopt);
  EXPECT_EQ(released.version, 2);

  ASSERT_TRUE(claim(2, 0));
  EXPECT_TRUE(db.write([](CraftPersistence p) { return p.resetWritingToPending(kTransitionNow + 1, 2, 1); }));
  auto reset = row(2);
  EXPECT_EQ(reset.state, CraftHoldWriteState::pending);
  EXPECT_EQ(reset.attemptCount, 1);
  EXPECT_EQ(reset.attemptedAt, kTransitionNow);
  EXPECT_EQ(reset.markerNonce, std::nullopt);
  // The attempt count never goes below zero on a release.
  db.execute("UPDATE craft_hold_writes SET attempt_count = 0 WHERE id = 2");
  ASSERT_TRUE(claim(2, 2));
  db.execute("UPDATE craft_hold_writes SET attempt_count = 0 WHERE id = 2");
  EXPECT_TRUE(db.write([](CraftPersistence p) {
    return p.releaseHoldWrite(CraftHoldWriteState::pending, kTransitionNow, 2, 3);
  }));
  EXPECT_EQ(row(2).attemptCount, 0);
}

TEST_F(CraftHoldWriteTest, WrittenWithoutReceiptFailsTheCheckAndWritesNothing) {
  ASSERT_TRUE(claim(1, 0));
  const auto before = db.dump();
  EXPECT_THROW(db.write([](CraftPersistence p) {
    return p.recordWriteResult(CraftHoldWriteState::written, std::nullopt, kTransitionNow, 1, 1);
  }),
               SqlError);
  EXPECT_EQ(db.dump(), before);
  // A release into a state that needs a marker fails the same way.
  EXPECT_THROW(db.write([](CraftPersistence p) {
    return p.releaseHoldWrite(CraftHoldWriteState::failed, kTransitionNow, 1, 1);
  }),
               SqlError);
  EXPECT_EQ(db.dump(), before);
  EXPECT_TRUE(db.write([](CraftPersistence p) {
    return p.recordWriteResult(CraftHoldWriteState::written, std::string("evt-1"), kTransitionNow, 1, 1);
  }));
  EXPECT_EQ(row(1).receipt, "evt-1");
  EXPECT_EQ(row(1).markerNonce, preparedWrite().binding.nonce);
}

TEST_F(CraftHoldWriteTest, ListsRowsOfTheGivenStatesInIdOrder) {
  auto list = [&](std::vector<CraftHoldWriteState> states) {
    std::vector<std::int64_t> ids;
    for (const auto& r :
         db.queue().read([&](Connection& c) { return CraftPersistence{c}.holdWrites(states); }))
      ids.push_back(r.id);
    return ids;
  };
  EXPECT_EQ(list({CraftHoldWriteState::pending, CraftHoldWriteState::staged}),
            (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(list({CraftHoldWriteState::pending}), (std::vector<std::int64_t>{2}));
  EXPECT_EQ(list({CraftHoldWriteState::written}), (std::vector<std::int64_t>{}));
  EXPECT_EQ(list({}), (std::vector<std::int64_t>{}));
}

TEST_F(CraftHoldWriteTest, GuardedTransitionsThrowWhileACleanupQuiesces) {
  ASSERT_TRUE(claim(1, 0));
  EXPECT_TRUE(db.write([](CraftPersistence p) {
    return p.recordWriteResult(CraftHoldWriteState::failed, std::nullopt, kTransitionNow, 1, 1);
  }));
  db.setLifecycle(0, "quiescing");
  const auto before = db.dump();
  auto expectCleanup = [&](const std::function<bool(CraftPersistence)>& fn) {
    try {
      db.write(fn);
      ADD_FAILURE() << "expected cleanupInProgress";
    } catch (const CraftPersistenceFailure& e) {
      EXPECT_EQ(e.error(), CraftPersistenceError::cleanupInProgress);
    }
  };
  expectCleanup([](CraftPersistence p) { return p.retryFailedWrite(kTransitionNow, 1, 2); });
  expectCleanup(
      [](CraftPersistence p) { return p.beginHoldWrite(2, 0, kTransitionNow, preparedWrite()).has_value(); });
  expectCleanup([](CraftPersistence p) {
    return p.markWrittenHold(CraftHoldWriteState::conflict, kTransitionNow, 1, 2);
  });
  EXPECT_EQ(db.dump(), before);
  db.setLifecycle(0, "open");
  EXPECT_TRUE(db.write([](CraftPersistence p) { return p.retryFailedWrite(kTransitionNow, 1, 2); }));
  const auto retried = row(1);
  EXPECT_EQ(retried.state, CraftHoldWriteState::pending);
  EXPECT_EQ(retried.markerNonce, std::nullopt);
  EXPECT_EQ(retried.attemptCount, 1);
}

}  // namespace
}  // namespace orlune
