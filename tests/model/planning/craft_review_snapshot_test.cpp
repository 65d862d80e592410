#include "model/planning/craft_review_snapshot.h"

#include <gtest/gtest.h>

#include "craft_test_database.h"
#include "database/days/day_key.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/planning/craft_queries.h"

namespace orlune {
namespace {

using testing::craftDraft;
using testing::craftMondayAt;
using testing::CraftTestDatabase;
using testing::kCraftWeekStartMs;

constexpr std::int64_t kReviewDayMs = 86'400'000;
constexpr std::int64_t kReviewNow = kCraftWeekStartMs - 3 * kReviewDayMs;

// A week of 2025-01-06 with three weeks of morning focus before it, a ready
// calendar snapshot covering it and the calendar switched on.
class CraftReviewSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    snapshot = insertCoveringSnapshot("ready", true);
    db.insertWorkedWeeks([](Connection& c, const std::string& key) {
      c.runWith(
          "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
          "VALUES (?, 'past', 'local', '[]', 'final', 0)",
          key);
    });
    db.execute("INSERT INTO meta (key, value) VALUES ('calendarEnabled', '1')");
  }

  std::int64_t insertCoveringSnapshot(std::string_view state, bool qualified,
                                      std::int64_t coveredEnd = kCraftWeekStartMs + 21 * kReviewDayMs) {
    return db.insertPlanningSnapshot(state, qualified, coveredEnd);
  }
  void storeDraft(const std::vector<std::vector<std::int64_t>>& consolidations = {}, int holds = 1) {
    db.write([&](CraftPersistence p) {
      return p.activateDraft(craftDraft(consolidations, holds, snapshot), kReviewNow);
    });
  }
  CraftReviewSnapshot load(const Calendar& calendar = Calendar::utc()) {
    const CraftQueries queries{db.queue(), calendar};
    return db.queue().read(
        [&](Connection& c) { return CraftReviewSnapshot::load("2025-01-06", "2025-01-12", queries, c); });
  }

  CraftTestDatabase db;
  std::int64_t snapshot = 0;
};

using Mode = CraftReviewMode::Kind;
using Blocker = CraftFinishBlocker::Kind;

TEST_F(CraftReviewSnapshotTest, AWeekWithoutADraftIsEmptyButCarriesTheCalendarAndRevision) {
  db.queue().write([](Connection& c) { bumpCraftEvidenceRevision(c, 1); });
  const auto loaded = load();
  auto expected = CraftReviewSnapshot::empty("2025-01-06", "2025-01-12");
  expected.calendarStatus = CalendarTruthStatus::ready;
  expected.calendarWriteQualified = true;
  expected.currentEvidenceRevision = 1;
  EXPECT_EQ(loaded, expected);
}

TEST_F(CraftReviewSnapshotTest, ACurrentDraftIsReviewedWithEvidenceAndBlockedUntilChosen) {
  storeDraft();
  auto loaded = load();
  ASSERT_TRUE(loaded.generation);
  EXPECT_EQ(loaded.mode, CraftReviewMode::of(Mode::review));
  EXPECT_EQ(loaded.finishBlocker, CraftFinishBlocker::of(Blocker::reviewIncomplete));
  EXPECT_FALSE(loaded.requiresStaleTransition);
  ASSERT_EQ(loaded.items.size(), 1u);
  EXPECT_TRUE(loaded.items[0].evidence);
  EXPECT_GT(loaded.usableTime.scheduledMs, 0);
  EXPECT_FALSE(loaded.envelopes.empty());

  db.execute("UPDATE craft_proposals SET choice = 'agreed'");
  EXPECT_EQ(load().finishBlocker, std::nullopt);
  db.execute("UPDATE calendar_snapshot_generations SET write_qualified = 0");
  EXPECT_EQ(load().finishBlocker, CraftFinishBlocker::of(Blocker::calendarReadOnly));
  db.execute("DELETE FROM meta WHERE key = 'calendarEnabled'");
  loaded = load();
  EXPECT_EQ(loaded.calendarStatus, CalendarTruthStatus::off);
  EXPECT_EQ(loaded.finishBlocker, CraftFinishBlocker::calendarNot(CalendarTruthStatus::off));
  db.execute("INSERT INTO meta (key, value) VALUES ('calendarEnabled', '1')");
  insertCoveringSnapshot("checking", false);  // not settled: ignored
  insertCoveringSnapshot("revoked", false);
  EXPECT_EQ(load().finishBlocker, CraftFinishBlocker::calendarNot(CalendarTruthStatus::revoked));
}

TEST_F(CraftReviewSnapshotTest, OnlyCheckingGenerationsReadAsChecking) {
  db.execute("DELETE FROM calendar_snapshot_generations");
  insertCoveringSnapshot("checking", false);
  const auto truth = db.queue().read([](Connection& c) { return CraftCalendarTruth::lastSettled(c); });
  EXPECT_EQ(truth, (CraftCalendarTruth{CalendarTruthStatus::checking, false}));
  db.execute("UPDATE meta SET value = 'yes' WHERE key = 'calendarEnabled'");
  EXPECT_EQ(db.queue().read([](Connection& c) { return CraftCalendarTruth::lastSettled(c); }),
            CraftCalendarTruth{});
}

TEST_F(CraftReviewSnapshotTest, ChangedEvidenceOrZoneStalesTheDraftWithPlainItems) {
  storeDraft();
  db.queue().write([](Connection& c) { bumpCraftEvidenceRevision(c, 1); });
  auto loaded = load();
  EXPECT_EQ(loaded.mode, CraftReviewMode::of(Mode::stale));
  EXPECT_EQ(loaded.finishBlocker, CraftFinishBlocker::of(Blocker::staleDraft));
  EXPECT_TRUE(loaded.requiresStaleTransition);
  EXPECT_FALSE(loaded.items[0].evidence);
  EXPECT_EQ(loaded.usableTime, CraftUsableTimeSummary{});

  db.execute("UPDATE craft_draft_generations SET phase = 'stale'");
  loaded = load();
  EXPECT_EQ(loaded.mode, CraftReviewMode::of(Mode::stale));
  EXPECT_FALSE(loaded.requiresStaleTransition);
  db.execute("UPDATE craft_draft_generations SET phase = 'committed'");
  EXPECT_EQ(load().mode, CraftReviewMode::of(Mode::committed));
}

TEST_F(CraftReviewSnapshotTest, AnotherZoneStalesTheDraft) {
  storeDraft();
  const auto loaded = load(*Calendar::inZone("Europe/Berlin"));
  EXPECT_TRUE(loaded.requiresStaleTransition);
}

TEST_F(CraftReviewSnapshotTest, CandidatesFallBackToOlderReadySnapshots) {
  storeDraft();
  // A newer ready snapshot that does not cover the week: the older one serves.
  insertCoveringSnapshot("ready", true, kCraftWeekStartMs + 2 * kReviewDayMs);
  auto loaded = load();
  EXPECT_EQ(loaded.mode, CraftReviewMode::of(Mode::review));
  EXPECT_TRUE(loaded.items[0].evidence);
  // No ready snapshot covers the week any more.
  db.execute("UPDATE calendar_snapshot_generations SET covered_end = " + std::to_string(kCraftWeekStartMs));
  loaded = load();
  // The reviewed draft is kept: Finish waits for the calendar instead.
  EXPECT_FALSE(loaded.requiresStaleTransition);
  EXPECT_EQ(loaded.mode, CraftReviewMode::of(Mode::review));
  EXPECT_EQ(loaded.finishBlocker, CraftFinishBlocker::calendarNot(CalendarTruthStatus::checking));
  EXPECT_TRUE(loaded.events.empty());
  EXPECT_FALSE(loaded.items[0].evidence);
}

TEST_F(CraftReviewSnapshotTest, LifecycleCountsAndHoldWriteStates) {
  storeDraft({}, 5);
  db.execute(
      "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, lifecycle_epoch, deadline_ts, "
      "updated_at, marker_version, marker_nonce, calendar_id, source_id, start_ts, end_ts, receipt) "
      "SELECT generation_id, id, CASE sort_index WHEN 0 THEN 'pending' WHEN 1 THEN 'pending' WHEN 2 THEN "
      "'writing' "
      "WHEN 3 THEN 'written' ELSE 'conflict' END, 0, 0, 0, 1, 'nonce-' || id, 'cal', 'src', hold_start, "
      "hold_end, 'r-' || id FROM craft_proposals");
  const auto loaded = load();
  EXPECT_EQ(loaded.lifecycleCounts, (CraftLifecycleCounts{3, 1, 0, 0}));
  EXPECT_EQ(loaded.holdWriteStates.size(), 5u);
  EXPECT_EQ(loaded.holdWriteStates.at(loaded.items[4].proposal.id), CraftHoldWriteState::conflict);
}

TEST_F(CraftReviewSnapshotTest, AMoveWhoseMeetingIsGoneIsInvalidUnlessSettledOut) {
  db.insertEvent(7, craftMondayAt(14), craftMondayAt(14.5), "2025-01-06");  // no occurrence key
  storeDraft({{7}}, 0);
  const CraftQueries queries{db.queue(), Calendar::utc()};
  const auto input = db.queue().read(
      [&](Connection& c) { return queries.plannerInput(c, "2025-01-06", "2025-01-12", snapshot); });
  auto draft = *db.queue().read([](Connection& c) { return CraftPersistence{c}.activeDraft("2025-01-06"); });
  ASSERT_EQ(draft.proposals.size(), 2u);  // the move and its dependent hold
  const auto& move =
      draft.proposals[0].kind == CraftProposalKind::move ? draft.proposals[0] : draft.proposals[1];
  auto analysis = CraftReviewSnapshot::analyze(input, draft.proposals, draft.dependencies, true, true);
  EXPECT_EQ(analysis.invalidProposalIDs, std::vector<std::int64_t>{move.id});
  EXPECT_TRUE(analysis.items[0].source || analysis.items[1].source);
  for (auto& proposal : draft.proposals) {
    if (proposal.id == move.id) proposal.choice = CraftProposalChoice::skipped;
  }
  analysis = CraftReviewSnapshot::analyze(input, draft.proposals, draft.dependencies, true, true);
  EXPECT_TRUE(analysis.invalidProposalIDs.empty());
  // Without an input, or with a mismatch, the analysis is plain.
  EXPECT_EQ(CraftReviewSnapshot::analyze(std::nullopt, draft.proposals, draft.dependencies, true, true),
            CraftReviewAnalysis::plain(draft.proposals));
  EXPECT_EQ(CraftReviewSnapshot::analyze(input, draft.proposals, draft.dependencies, false, true),
            CraftReviewAnalysis::plain(draft.proposals));
}

TEST(CraftReviewSnapshotModel, EqualityCoversGenerationOrderAndCases) {
  auto a = CraftReviewSnapshot::empty("2025-01-06", "2025-01-12");
  auto b = a;
  b.generation = CraftDraftGenerationRow{};
  EXPECT_NE(a, b);
  CraftReviewItem first, second;
  first.proposal.id = 1;
  second.proposal.id = 2;
  a.items = {first, second};
  b = a;
  b.items = {second, first};
  EXPECT_NE(a, b);
  EXPECT_NE(CraftReviewMode::learning(CraftInsufficientWeeks{1, 3}),
            CraftReviewMode::learning(CraftInsufficientWeeks{2, 3}));
  EXPECT_NE(CraftFinishState::blocked(CraftFinishBlocker::calendarNot(CalendarTruthStatus::checking)),
            CraftFinishState::blocked(CraftFinishBlocker::calendarNot(CalendarTruthStatus::stale)));
  EXPECT_EQ(CraftFinishState::blocked(CraftFinishBlocker::of(Blocker::noDraft)),
            CraftFinishState::blocked(CraftFinishBlocker::of(Blocker::noDraft)));
  EXPECT_NE(CraftSemanticFocus::group(1), CraftSemanticFocus::group(2));
}

}  // namespace
}  // namespace orlune
