#include "stores/craft_store.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/serial_executor.h"
#include "calendar/calendar_name_directory.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/planning/craft_persistence.h"
#include "store_test_support.h"

namespace orlune {
namespace {

constexpr std::int64_t kCraftStoreMonday = 1'736'121'600'000;  // 2025-01-06 00:00 UTC
constexpr std::int64_t kCraftStoreHour = 3'600'000;
constexpr std::int64_t kCraftStoreNow = kCraftStoreMonday - 3 * 24 * kCraftStoreHour;  // Friday before

using FinishKind = CraftFinishState::Kind;
using BlockerKind = CraftFinishBlocker::Kind;

class CraftStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<CraftStore> makeStore() {
    StoreObservationHooks hooks{[this](StoreQuery query) {
      if (query == StoreQuery::craft) ++fetches;
    }};
    return std::make_unique<CraftStore>(
        rig.context(), [] { return Calendar::utc(); }, [] { return kCraftStoreNow; }, hooks, names);
  }
  // A draft of the week of 2025-01-06 with three standalone holds, stored at
  // evidence revision `revision`.
  std::int64_t storeDraft(std::int64_t revision = 0) {
    CraftGeneratedDraft draft;
    draft.targetWeekStart = "2025-01-06";
    draft.targetWeekEnd = "2025-01-12";
    draft.timezoneID = "UTC";
    draft.evidenceRevision = revision;
    draft.thresholdMs = 2'700'000;
    draft.state = CraftDraftState::proposed();
    draft.snapshotGeneration = rig.database.queue().write([](Connection& c) {
      c.run(
          "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
          "write_qualified, capability_matrix_version) VALUES ('ready', 0, 1, 0, 1, 1)");
      return c.lastInsertRowId();
    });
    for (int day = 1; day <= 3; ++day) {
      const std::int64_t start = kCraftStoreMonday + (24 * day + 9) * kCraftStoreHour;
      draft.standaloneHolds.push_back(
          {"2025-01-06:standalone:" + std::to_string(day), {start, start + kCraftStoreHour}, {}});
    }
    return rig.database.queue().write([&](Connection& c) {
      return CraftPersistence{c}.activateDraft(draft, kCraftStoreNow).generation.id;
    });
  }

  testing::StoreTestRig rig;
  CalendarNameDirectory names;
  int fetches = 0;
};

TEST_F(CraftStoreTest, StartsOnTheWeekAfterTodayAndLoadsAfterReturning) {
  auto store = makeStore();
  EXPECT_EQ(store->snapshot().targetWeekStart, "2025-01-06");
  EXPECT_EQ(store->snapshot().targetWeekEnd, "2025-01-12");
  EXPECT_FALSE(store->hasLoadedSnapshot());
  EXPECT_EQ(store->finishState(), CraftFinishState::blocked(CraftFinishBlocker::of(BlockerKind::noDraft)));
  store->start();
  rig.deliver();
  EXPECT_TRUE(store->hasLoadedSnapshot());
  EXPECT_EQ(fetches, 1);
  // The same week again: nothing new.
  store->start("2025-01-06", "2025-01-12");
  rig.deliver();
  EXPECT_EQ(fetches, 1);
  // Only a start: its week's Sunday. Another week clears the flag until its value arrives.
  std::vector<CraftStore::Field> heard;
  store->addObserver([&](CraftStore::Field field) { heard.push_back(field); });
  store->start("2025-01-13");
  rig.deliver();
  EXPECT_EQ(store->snapshot().targetWeekEnd, "2025-01-19");
  EXPECT_TRUE(store->hasLoadedSnapshot());
  EXPECT_EQ(std::count(heard.begin(), heard.end(), CraftStore::Field::hasLoadedSnapshot), 2);
  // Stopped and started again on the same week: a new observation, the flag left alone.
  store->stop();
  store->start("2025-01-13");
  rig.deliver();
  EXPECT_EQ(fetches, 3);
}

TEST_F(CraftStoreTest, AnEqualSnapshotNotifiesNoOne) {
  auto store = makeStore();
  store->start();
  rig.deliver();
  std::vector<CraftStore::Field> heard;
  store->addObserver([&](CraftStore::Field field) { heard.push_back(field); });
  store->apply(store->snapshot());
  EXPECT_TRUE(heard.empty());
  // A commit that changes nothing of the week delivers nothing either.
  rig.write([](Connection& c) { c.run("INSERT INTO meta (key, value) VALUES ('calendarEnabled', '0')"); });
  rig.deliver();
  EXPECT_TRUE(heard.empty());
}

TEST_F(CraftStoreTest, AChangedEvidenceRevisionMarksTheDraftStale) {
  const auto generation = storeDraft(0);
  rig.write([](Connection& c) { bumpCraftEvidenceRevision(c, 1); });
  auto store = makeStore();
  store->start();
  rig.deliver();
  const auto phase =
      rig.database.text("SELECT phase FROM craft_draft_generations WHERE id = " + std::to_string(generation));
  EXPECT_EQ(phase, "stale");
  EXPECT_EQ(store->snapshot().mode, CraftReviewMode::of(CraftReviewMode::Kind::stale));
  EXPECT_FALSE(store->snapshot().requiresStaleTransition);
  EXPECT_EQ(store->finishState(), CraftFinishState::blocked(CraftFinishBlocker::of(BlockerKind::staleDraft)));
}

TEST_F(CraftStoreTest, ChoosingStoresTheChoiceAndMovesTheFocus) {
  storeDraft();
  auto store = makeStore();
  store->start();
  rig.deliver();
  ASSERT_EQ(store->snapshot().items.size(), 3u);
  const auto items = store->snapshot().items;
  EXPECT_FALSE(store->choose(items[1].proposal.id, CraftProposalChoice::pending));
  EXPECT_FALSE(store->choose(items[1].proposal.id, CraftProposalChoice::unavailable));
  EXPECT_FALSE(store->choose(999, CraftProposalChoice::agreed));
  EXPECT_EQ(store->announcementRevision(), 0);
  EXPECT_TRUE(store->choose(items[1].proposal.id, CraftProposalChoice::agreed));
  EXPECT_EQ(store->focusTarget(), CraftSemanticFocus::proposal(items[2].proposal.stableKey));
  EXPECT_EQ(store->announcementRevision(), 1);
  // The same (not yet refreshed) snapshot carries the old version.
  EXPECT_FALSE(store->choose(items[1].proposal.id, CraftProposalChoice::skipped));
  rig.deliver();
  EXPECT_EQ(store->snapshot().items[1].proposal.choice, CraftProposalChoice::agreed);
  EXPECT_TRUE(store->moveCursor(2));
  EXPECT_FALSE(store->moveCursor(-1));
  EXPECT_EQ(store->announcementRevision(), 1);
}

TEST_F(CraftStoreTest, FinishStateMachine) {
  auto store = makeStore();
  auto snapshot = CraftReviewSnapshot::empty("2025-01-06", "2025-01-12");
  snapshot.generation = CraftDraftGenerationRow{};
  snapshot.generation->id = 42;
  snapshot.mode = CraftReviewMode::of(CraftReviewMode::Kind::review);
  snapshot.finishBlocker = CraftFinishBlocker::of(BlockerKind::reviewIncomplete);
  store->apply(snapshot);
  EXPECT_EQ(store->beginFinish(), std::nullopt);
  snapshot.finishBlocker.reset();
  store->apply(snapshot);
  EXPECT_EQ(store->finishState(), CraftFinishState::ready(42));
  EXPECT_EQ(store->beginFinish(), 42);
  EXPECT_EQ(store->finishState(), CraftFinishState::validating(42));
  snapshot.usableTime.scheduledMs = 1;  // a new review snapshot while validating
  store->apply(snapshot);
  EXPECT_EQ(store->finishState(), CraftFinishState::validating(42));
  snapshot.mode = CraftReviewMode::of(CraftReviewMode::Kind::committed);
  snapshot.lifecycleCounts.staged = 2;
  store->apply(snapshot);
  EXPECT_EQ(store->finishState(), CraftFinishState::committed({2, 0, 0, 0}));
  EXPECT_EQ(store->focusTarget(), CraftSemanticFocus::of(CraftSemanticFocus::Kind::actionStatus));
  const auto before = store->announcementRevision();
  store->finishFailed();
  store->finishFailed();
  EXPECT_EQ(store->announcementRevision(), before + 2);
  EXPECT_EQ(store->finishState(),
            CraftFinishState::blocked(CraftFinishBlocker::of(BlockerKind::validationFailed)));
  EXPECT_EQ(store->focusTarget(), CraftSemanticFocus::of(CraftSemanticFocus::Kind::errorSummary));
}

TEST_F(CraftStoreTest, AnInvalidMoveIsRetiredAndTheFocusMovesOn) {
  storeDraft();
  auto store = makeStore();
  store->start();
  rig.deliver();
  auto snapshot = store->snapshot();
  ASSERT_EQ(snapshot.items.size(), 3u);
  snapshot.invalidProposalIDs = {snapshot.items[0].proposal.id};
  store->apply(snapshot);
  EXPECT_EQ(rig.database.text("SELECT choice FROM craft_proposals WHERE id = " +
                              std::to_string(snapshot.items[0].proposal.id)),
            "unavailable");
  EXPECT_EQ(store->focusTarget(), CraftSemanticFocus::proposal(snapshot.items[1].proposal.stableKey));
  EXPECT_EQ(store->announcementRevision(), 1);
  rig.deliver();
  EXPECT_TRUE(store->snapshot().invalidProposalIDs.empty());
  EXPECT_EQ(store->snapshot().items[0].proposal.choice, CraftProposalChoice::unavailable);
}

}  // namespace
}  // namespace orlune

namespace orlune {
namespace {

TEST_F(CraftStoreTest, ABackgroundFirstReadArrivesOnTheMainExecutor) {
  storeDraft();
  SerialExecutor fetcher("craft-fetch");
  auto context = rig.context();
  context.fetchExecutor = &fetcher;
  CraftStore store(
      context, [] { return Calendar::utc(); }, [] { return kCraftStoreNow; }, {}, names);
  store.readFirstSnapshotInBackground();
  store.start();
  EXPECT_FALSE(store.hasLoadedSnapshot());  // nothing read on this thread
  fetcher.submit([] {}).wait();
  rig.deliver();
  EXPECT_TRUE(store.hasLoadedSnapshot());
  EXPECT_EQ(store.snapshot().items.size(), 3u);
}

TEST_F(CraftStoreTest, OneSuggestionsChoicesAreWrittenTogetherOrNotAtAll) {
  storeDraft();
  auto store = makeStore();
  store->start();
  rig.deliver();
  const auto& items = store->snapshot().items;
  EXPECT_FALSE(store->choiceWrite({items[0].proposal.id}, CraftProposalChoice::pending));
  EXPECT_FALSE(store->choiceWrite({999}, CraftProposalChoice::agreed));
  auto write =
      store->choiceWrite({items[0].proposal.id, 999, items[1].proposal.id}, CraftProposalChoice::agreed);
  ASSERT_TRUE(write);
  EXPECT_EQ(write->proposals.size(), 2u);
  // A proposal that moved on refuses the write, and the caller rolls all of it back.
  auto stale = *write;
  stale.proposals[1].second += 1;
  EXPECT_THROW(rig.database.queue().write([&](Connection& c) {
    if (!CraftStore::storeChoices(c, stale, kCraftStoreNow)) throw std::runtime_error("refused");
  }),
               std::runtime_error);
  EXPECT_TRUE(rig.database.queue().write(
      [&](Connection& c) { return CraftStore::storeChoices(c, *write, kCraftStoreNow); }));
}

TEST_F(CraftStoreTest, AFailedFinishKeepsTheRefusalsBlocker) {
  auto store = makeStore();
  store->finishFailed(CraftFinishBlocker::of(BlockerKind::staleDraft));
  EXPECT_EQ(store->finishState(), CraftFinishState::blocked(CraftFinishBlocker::of(BlockerKind::staleDraft)));
  EXPECT_EQ(store->focusTarget(), CraftSemanticFocus::of(CraftSemanticFocus::Kind::errorSummary));
}

}  // namespace
}  // namespace orlune
