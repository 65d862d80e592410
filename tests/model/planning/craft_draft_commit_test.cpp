#include <gtest/gtest.h>

#include "craft_test_database.h"

namespace orlune {
namespace {

using testing::craftDraft;
using testing::craftMondayAt;
using testing::CraftTestDatabase;
using testing::sweepCraftFailures;

constexpr std::int64_t kCommitNow = craftMondayAt(-60);
constexpr std::int64_t kCommitAt = craftMondayAt(-50);

// A stored draft: consolidation (move 1 of event 1, hold 2 at 14:00), and a
// standalone hold 3 on Tuesday 09:00.
class CraftDraftCommitTest : public ::testing::Test {
 protected:
  std::unique_ptr<CraftTestDatabase> database = std::make_unique<CraftTestDatabase>();
  CraftTestDatabase& db() { return *database; }
  std::int64_t snapshot = 0;

  void SetUp() override {
    snapshot = db().insertSnapshot();
    db().insertEvent(1, craftMondayAt(14), craftMondayAt(14.5), "2025-01-06", "occ-1");
    db().write(
        [&](CraftPersistence p) { return p.activateDraft(craftDraft({{1}}, 1, snapshot), kCommitNow); });
  }
  void choose(std::int64_t proposalID, CraftProposalChoice choice) {
    db().queue().write([&](Connection& c) {
      const auto version =
          c.queryInt64("SELECT version FROM craft_proposals WHERE id = ?", sqlArguments(proposalID));
      ASSERT_TRUE(CraftPersistence{c}.setChoice(choice, kCommitNow, proposalID, *version));
    });
  }
  void agreeToAll() {
    for (std::int64_t id = 1; id <= 3; ++id) choose(id, CraftProposalChoice::agreed);
  }
  CraftFinishCommitRequest request() {
    CraftFinishCommitRequest r;
    r.draftID = 1;
    r.expectedDraftVersion = 0;
    r.snapshotGeneration = snapshot;
    r.timezoneID = "UTC";
    r.evidenceRevision = 0;
    r.lifecycleEpoch = 0;
    r.committedAt = kCommitAt;
    r.dayPlans = {{"2025-01-06",
                   "2025-01-06",
                   {craftMondayAt(9), craftMondayAt(17)},
                   3 * 3'600'000,
                   4 * 3'600'000,
                   45 * 60'000,
                   0},
                  {"2025-01-07", "2025-01-06", {craftMondayAt(33), craftMondayAt(41)}, 0, 0, 1, 0}};
    return r;
  }
  std::optional<std::vector<CraftHoldWriteRow>> commit(const CraftFinishCommitRequest& r) {
    return db().write([&](CraftPersistence p) { return p.commitDraft(r); });
  }
};

TEST_F(CraftDraftCommitTest, CommitsTheGenerationDayPlansAndOneWritePerAgreedHold) {
  agreeToAll();
  const auto writes = commit(request());
  ASSERT_TRUE(writes);
  ASSERT_EQ(writes->size(), 2u);
  const auto& dependent = (*writes)[0];
  EXPECT_EQ(dependent.proposalID, 2);
  EXPECT_EQ(dependent.state, CraftHoldWriteState::staged);
  // The move's new start (10:15) comes before the hold (14:00).
  EXPECT_EQ(dependent.deadline, craftMondayAt(10.25));
  EXPECT_EQ(dependent.lifecycleEpoch, 0);
  EXPECT_EQ(dependent.attemptCount, 0);
  EXPECT_EQ(dependent.updatedAt, kCommitAt);
  EXPECT_EQ(dependent.markerNonce, std::nullopt);
  const auto& standalone = (*writes)[1];
  EXPECT_EQ(standalone.proposalID, 3);
  EXPECT_EQ(standalone.state, CraftHoldWriteState::pending);
  EXPECT_EQ(standalone.deadline, craftMondayAt(33));
  EXPECT_EQ(
      db().text(
          "SELECT phase || '/' || is_active || '/' || commit_snapshot_generation || '/' || version || '/' "
          "|| updated_at FROM craft_draft_generations"),
      "committed/1/" + std::to_string(snapshot) + "/1/" + std::to_string(kCommitAt));
  EXPECT_EQ(
      db().text(
          "SELECT group_concat(day || ':' || generation_id || ':' || committed_at) FROM craft_day_plans"),
      "2025-01-06:1:" + std::to_string(kCommitAt) + ",2025-01-07:1:" + std::to_string(kCommitAt));
}

TEST_F(CraftDraftCommitTest, SkippedAndUnavailableProposalsGetNoWrite) {
  choose(1, CraftProposalChoice::skipped);  // the hold becomes unavailable
  choose(3, CraftProposalChoice::agreed);
  const auto writes = commit(request());
  ASSERT_TRUE(writes);
  ASSERT_EQ(writes->size(), 1u);
  EXPECT_EQ((*writes)[0].proposalID, 3);
}

TEST_F(CraftDraftCommitTest, AGenerationWithoutProposalsCommits) {
  db().write([&](CraftPersistence p) { return p.activateDraft(craftDraft({}, 0, snapshot), kCommitNow); });
  auto r = request();
  r.draftID = 2;
  const auto writes = commit(r);
  ASSERT_TRUE(writes);
  EXPECT_TRUE(writes->empty());
  EXPECT_EQ(db().text("SELECT phase FROM craft_draft_generations WHERE id = 2"), "committed");
  EXPECT_EQ(db().count("SELECT COUNT(*) FROM craft_day_plans WHERE generation_id = 2"), 2);
}

TEST_F(CraftDraftCommitTest, EveryRefusalWritesNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void(CraftFinishCommitRequest&)> change;
  };
  const std::vector<Case> cases = {
      {"a proposal left pending", [&] { choose(3, CraftProposalChoice::pending); }, {}},
      {"the hold's only move skipped after agreeing",
       [&] { db().execute("UPDATE craft_proposals SET choice = 'skipped' WHERE id = 1"); },
       {}},
      {"a dependent hold without a dependency row",
       [&] { db().execute("DELETE FROM craft_proposal_dependencies"); },
       {}},
      {"a draft version that moved on", {}, [](auto& r) { r.expectedDraftVersion = 1; }},
      {"a cursor move after the read",
       [&] { db().write([](CraftPersistence p) { return p.setCursor(1, kCommitNow, 1); }); },
       {}},
      {"another time zone", {}, [](auto& r) { r.timezoneID = "Europe/Berlin"; }},
      {"another evidence revision in the request", {}, [](auto& r) { r.evidenceRevision = 1; }},
      {"evidence that moved on since the draft",
       [&] { db().execute("UPDATE craft_evidence_state SET revision = 1"); },
       {}},
      {"a snapshot that is not the newest", [&] { db().insertSnapshot(); }, {}},
      {"a snapshot not ready",
       [&] { db().execute("UPDATE calendar_snapshot_generations SET state = 'stale'"); },
       {}},
      {"a snapshot not write-qualified",
       [&] { db().execute("UPDATE calendar_snapshot_generations SET write_qualified = 0"); },
       {}},
      {"a missing snapshot", {}, [](auto& r) { r.snapshotGeneration = 99; }},
      {"a quiescing lifecycle", [&] { db().setLifecycle(0, "quiescing"); }, {}},
      {"a lifecycle of a later epoch", [&] { db().setLifecycle(1, "open"); }, {}},
      {"a missing lifecycle row", [&] { db().execute("DELETE FROM craft_lifecycle_state"); }, {}},
      {"a stale generation",
       [&] { db().write([](CraftPersistence p) { return p.markStale(kCommitNow, 1, 0); }); },
       {}},
      {"an inactive generation",
       [&] { db().execute("UPDATE craft_draft_generations SET is_active = 0"); },
       {}},
      {"a missing generation", {}, [](auto& r) { r.draftID = 9; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    database = std::make_unique<CraftTestDatabase>();
    SetUp();
    agreeToAll();  // proposals at version 1; generation at version 0
    if (c.arrange) c.arrange();
    auto r = request();
    if (c.change) c.change(r);
    const auto before = db().dump();
    EXPECT_EQ(commit(r), std::nullopt);
    EXPECT_EQ(db().dump(), before);
  }
}

TEST_F(CraftDraftCommitTest, MalformedInputThrowsAndRollsEverythingBack) {
  agreeToAll();
  auto flat = request();
  flat.dayPlans[1].envelope.end = flat.dayPlans[1].envelope.start;
  auto otherWeek = request();
  otherWeek.dayPlans[0].weekStart = "2025-01-13";
  auto otherRevision = request();
  otherRevision.dayPlans[0].evidenceRevision = 2;
  auto noThreshold = request();
  noThreshold.dayPlans[0].thresholdMs = 0;
  auto negative = request();
  negative.dayPlans[0].acceptedUsableMs = -1;
  const auto before = db().dump();
  for (const auto* r : {&flat, &otherWeek, &otherRevision, &noThreshold, &negative}) {
    try {
      commit(*r);
      ADD_FAILURE() << "expected invalidProposal";
    } catch (const CraftPersistenceFailure& e) {
      EXPECT_EQ(e.error(), CraftPersistenceError::invalidProposal);
    }
    EXPECT_EQ(db().dump(), before);
  }
  // A prerequisite without a destination cannot exist in the table; one that
  // is not a proposal of the generation is refused before any write.
  EXPECT_EQ(db().text("SELECT phase FROM craft_draft_generations"), "provisional");
}

TEST_F(CraftDraftCommitTest, ALaterCommitOwnsADayPlannedAgain) {
  agreeToAll();
  ASSERT_TRUE(commit(request()));
  db().write([&](CraftPersistence p) { return p.activateDraft(craftDraft({}, 0, snapshot), kCommitNow); });
  auto r = request();
  r.draftID = 2;
  r.committedAt = kCommitAt + 7;
  r.dayPlans.resize(1);
  r.dayPlans[0].scheduledUsableMs = 5;
  ASSERT_TRUE(commit(r));
  EXPECT_EQ(db().text("SELECT group_concat(day || ':' || generation_id || ':' || scheduled_usable_ms) FROM "
                      "(SELECT * FROM craft_day_plans ORDER BY day)"),
            "2025-01-06:2:5,2025-01-07:1:0");
}

TEST_F(CraftDraftCommitTest, ACommitIsAllOrNothing) {
  agreeToAll();
  const int failures = sweepCraftFailures(db(), [&] { ASSERT_TRUE(commit(request())); });
  EXPECT_GE(failures, 10);
  EXPECT_EQ(db().count("SELECT COUNT(*) FROM craft_hold_writes"), 2);
}

}  // namespace
}  // namespace orlune
