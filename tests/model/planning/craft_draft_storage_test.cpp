#include <gtest/gtest.h>

#include "craft_test_database.h"
#include "database/sql/sql_error.h"

namespace orlune {
namespace {

using testing::craftDraft;
using testing::CraftTestDatabase;
using testing::sweepCraftFailures;

constexpr std::int64_t kStorageNow = 1'736'000'000'000;

std::string kinds(const CraftPersistedDraft& draft) {
  std::string out;
  for (const auto& p : draft.proposals) {
    out += std::string(rawValue(p.kind)) + (p.groupIndex ? std::to_string(*p.groupIndex) : "-") + "@" +
           std::to_string(p.sortIndex) + " ";
  }
  return out;
}

class CraftDraftStorageTest : public ::testing::Test {
 protected:
  CraftTestDatabase db;
  std::int64_t snapshot = 0;

  void SetUp() override {
    snapshot = db.insertSnapshot();
    for (std::int64_t id = 1; id <= 3; ++id) {
      db.insertEvent(id, testing::craftMondayAt(14), testing::craftMondayAt(14.5), "2025-01-06",
                     id == 3 ? std::nullopt : std::optional<std::string>("occ-" + std::to_string(id)));
    }
  }
  CraftPersistedDraft store(const CraftGeneratedDraft& draft, std::int64_t now = kStorageNow) {
    return db.write([&](CraftPersistence p) { return p.activateDraft(draft, now); });
  }
  bool choose(CraftProposalChoice choice, std::int64_t proposalID, std::int64_t version) {
    return db.write(
        [&](CraftPersistence p) { return p.setChoice(choice, kStorageNow + 1, proposalID, version); });
  }
  CraftProposalRow proposal(std::int64_t id) {
    return *db.queue().read([&](Connection& c) { return CraftPersistence{c}.loadDraft(1); })->proposal(id);
  }
};

TEST_F(CraftDraftStorageTest, StoresProposalsInReviewOrderWithTheirDependencies) {
  const auto stored = store(craftDraft({{1, 2}, {3}}, 1, snapshot, 4));
  EXPECT_EQ(kinds(stored), "move0@0 move0@1 dependent_hold0@2 move1@3 dependent_hold1@4 standalone_hold-@5 ");
  const auto& g = stored.generation;
  EXPECT_EQ(g.phase, CraftDraftPhase::provisional);
  EXPECT_TRUE(g.isActive);
  EXPECT_EQ(g.generatorVersion, 2);
  EXPECT_EQ(g.evidenceRevision, 4);
  EXPECT_EQ(g.snapshotGeneration, snapshot);
  EXPECT_EQ(g.thresholdMs, 45 * 60'000);
  EXPECT_EQ(g.supersedesID, std::nullopt);
  EXPECT_EQ(g.version, 0);
  EXPECT_EQ(g.createdAt, kStorageNow);
  const auto& ps = stored.proposals;
  EXPECT_EQ(ps[0].sourceEventID, 1);
  EXPECT_EQ(ps[0].destinationStart, testing::craftMondayAt(10.25));
  EXPECT_EQ(ps[2].holdStart, testing::craftMondayAt(14));
  EXPECT_EQ(ps[2].sourceEventID, std::nullopt);
  for (const auto& p : ps) {
    EXPECT_EQ(p.choice, CraftProposalChoice::pending);
    EXPECT_EQ(p.intendedStreamID, std::nullopt);
  }
  EXPECT_EQ(stored.dependencies,
            (std::vector<CraftProposalDependencyRow>{
                {g.id, ps[2].id, ps[0].id}, {g.id, ps[2].id, ps[1].id}, {g.id, ps[4].id, ps[3].id}}));
  // What was stored reads back the same way.
  EXPECT_EQ(db.queue().read([](Connection& c) { return CraftPersistence{c}.activeDraft("2025-01-06"); }),
            stored);
}

TEST_F(CraftDraftStorageTest, AConsolidationWithoutMovesStillYieldsADependentHold) {
  const auto stored = store(craftDraft({{}}, 0, snapshot));
  EXPECT_EQ(kinds(stored), "dependent_hold0@0 ");
  EXPECT_TRUE(stored.dependencies.empty());
}

TEST_F(CraftDraftStorageTest, ASecondDraftSupersedesTheActiveOneWhateverItsPhase) {
  const auto first = store(craftDraft({{1}}, 0, snapshot));
  db.execute("UPDATE craft_draft_generations SET phase = 'committed' WHERE id = 1");
  const auto second = store(craftDraft({}, 1, snapshot), kStorageNow + 5);
  EXPECT_EQ(second.generation.supersedesID, first.generation.id);
  const auto old = db.queue().read([&](Connection& c) { return CraftPersistence{c}.loadDraft(1); });
  EXPECT_EQ(old->generation.phase, CraftDraftPhase::stale);
  EXPECT_FALSE(old->generation.isActive);
  EXPECT_EQ(old->generation.version, 1);
  EXPECT_EQ(old->generation.updatedAt, kStorageNow + 5);
  EXPECT_EQ(db.queue()
                .read([](Connection& c) { return CraftPersistence{c}.activeDraft("2025-01-06"); })
                ->generation.id,
            second.generation.id);
}

TEST_F(CraftDraftStorageTest, AMalformedProposalStoresNothingOfTheDraft) {
  auto draft = craftDraft({{1}}, 1, snapshot);
  draft.standaloneHolds[0].hold.end = draft.standaloneHolds[0].hold.start;  // fails the table's shape
  store(craftDraft({}, 0, snapshot));
  const auto before = db.dump();
  EXPECT_THROW(store(draft), SqlError);
  EXPECT_EQ(db.dump(), before);
  // A duplicate stable key within the draft fails the same way.
  draft = craftDraft({}, 2, snapshot);
  draft.standaloneHolds[1].stableKey = draft.standaloneHolds[0].stableKey;
  EXPECT_THROW(store(draft), SqlError);
  EXPECT_EQ(db.dump(), before);
}

TEST_F(CraftDraftStorageTest, StoringADraftIsAllOrNothing) {
  store(craftDraft({{1}}, 0, snapshot));
  const int failures = sweepCraftFailures(db, [&] { store(craftDraft({{1, 2}, {3}}, 1, snapshot)); });
  EXPECT_GE(failures, 10);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM craft_proposals WHERE generation_id = 2"), 6);
}

TEST_F(CraftDraftStorageTest, TheLifecycleGuardRefusesWithoutWriting) {
  store(craftDraft({{1}}, 0, snapshot));
  db.setLifecycle(0, "quiescing");
  const auto before = db.dump();
  auto refuses = [&](const std::function<void(CraftPersistence)>& fn) {
    try {
      db.write([&](CraftPersistence p) {
        fn(p);
        return 0;
      });
      ADD_FAILURE() << "expected cleanupInProgress";
    } catch (const CraftPersistenceFailure& e) {
      EXPECT_EQ(e.error(), CraftPersistenceError::cleanupInProgress);
    }
  };
  refuses([&](CraftPersistence p) { p.activateDraft(craftDraft({}, 1, snapshot), kStorageNow); });
  refuses([&](CraftPersistence p) { p.setChoice(CraftProposalChoice::skipped, kStorageNow, 1, 0); });
  refuses([&](CraftPersistence p) { p.setCursor(1, kStorageNow, 1); });
  EXPECT_EQ(db.dump(), before);
  // Marking stale needs no open lifecycle.
  EXPECT_TRUE(db.write([](CraftPersistence p) { return p.markStale(kStorageNow, 1, 0); }));
}

TEST_F(CraftDraftStorageTest, SkippingAMoveMakesItsHoldUnavailableAndSuppressesTheOccurrence) {
  store(craftDraft({{1, 2}}, 0, snapshot));                  // proposals 1, 2 (moves), 3 (hold)
  EXPECT_FALSE(choose(CraftProposalChoice::skipped, 1, 7));  // stale version
  EXPECT_EQ(proposal(3).choice, CraftProposalChoice::pending);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM craft_suppressions"), 0);

  EXPECT_TRUE(choose(CraftProposalChoice::skipped, 1, 0));
  EXPECT_EQ(proposal(1).choice, CraftProposalChoice::skipped);
  EXPECT_EQ(proposal(1).version, 1);
  EXPECT_EQ(proposal(3).choice, CraftProposalChoice::unavailable);
  EXPECT_EQ(proposal(3).version, 1);
  EXPECT_EQ(db.text("SELECT generation_id || occurrence_identity_version || occurrence_identity || reason || "
                    "created_at FROM craft_suppressions"),
            "11occ-1skipped" + std::to_string(kStorageNow + 1));

  // The dependant is already unavailable: skipping the other move changes only it.
  EXPECT_TRUE(choose(CraftProposalChoice::skipped, 2, 0));
  EXPECT_EQ(proposal(3).version, 1);
  // Skipping again keeps one suppression; invalidating renames its reason.
  EXPECT_TRUE(choose(CraftProposalChoice::skipped, 1, 1));
  EXPECT_TRUE(choose(CraftProposalChoice::unavailable, 1, 2));
  EXPECT_EQ(db.text("SELECT group_concat(occurrence_identity || ':' || reason) FROM (SELECT * FROM "
                    "craft_suppressions ORDER BY occurrence_identity)"),
            "occ-1:invalidated,occ-2:skipped");
  // Agreeing afterwards touches only the move; the hold stays unavailable.
  EXPECT_TRUE(choose(CraftProposalChoice::agreed, 1, 3));
  EXPECT_EQ(proposal(3).choice, CraftProposalChoice::unavailable);
}

TEST_F(CraftDraftStorageTest, HoldsAndMovesWithoutTrustedIdentityAreNotSuppressed) {
  store(craftDraft({{3}}, 1, snapshot));  // event 3 has no trusted identity
  EXPECT_TRUE(choose(CraftProposalChoice::skipped, 1, 0));
  EXPECT_TRUE(choose(CraftProposalChoice::skipped, 3, 0));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM craft_suppressions"), 0);
  EXPECT_EQ(proposal(2).choice, CraftProposalChoice::unavailable);
}

TEST_F(CraftDraftStorageTest, ChoicesAndCursorNeedAnActiveProvisionalGeneration) {
  store(craftDraft({{1}}, 0, snapshot));
  EXPECT_TRUE(db.write([](CraftPersistence p) { return p.setCursor(2, kStorageNow, 1); }));
  EXPECT_EQ(db.text("SELECT cursor || '/' || version FROM craft_draft_generations WHERE id = 1"), "2/1");
  EXPECT_FALSE(
      db.write([](CraftPersistence p) { return p.markStale(kStorageNow, 1, 0); }));  // version moved on
  EXPECT_TRUE(db.write([](CraftPersistence p) { return p.markStale(kStorageNow, 1, 1); }));
  EXPECT_EQ(db.text("SELECT phase || is_active FROM craft_draft_generations WHERE id = 1"), "stale1");
  EXPECT_FALSE(db.write([](CraftPersistence p) { return p.setCursor(3, kStorageNow, 1); }));
  EXPECT_FALSE(choose(CraftProposalChoice::agreed, 1, 0));
  db.execute("UPDATE craft_draft_generations SET phase = 'committed' WHERE id = 1");
  EXPECT_FALSE(db.write([](CraftPersistence p) { return p.setCursor(3, kStorageNow, 1); }));
  // No longer active.
  store(craftDraft({}, 1, snapshot));
  EXPECT_FALSE(db.write([](CraftPersistence p) { return p.markStale(kStorageNow, 1, 3); }));
}

TEST_F(CraftDraftStorageTest, ChoosingIsAllOrNothing) {
  store(craftDraft({{1, 2}}, 0, snapshot));
  std::int64_t version = 0;
  sweepCraftFailures(db, [&] { choose(CraftProposalChoice::skipped, 1, version); });
  EXPECT_EQ(proposal(3).choice, CraftProposalChoice::unavailable);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM craft_suppressions"), 1);
}

}  // namespace
}  // namespace orlune
