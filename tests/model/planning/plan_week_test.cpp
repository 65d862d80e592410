#include "model/planning/plan_week.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "model/planning/craft_persistence.h"
#include "model/streams/stream_ownership.h"
#include "plan_label_fixtures.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

using testing::insertPlanTestEvent;
using testing::insertPlanTestStream;

constexpr std::int64_t kPlanWeekMonday = 1'736'121'600'000;  // 2025-01-06 00:00 UTC
constexpr std::int64_t kPlanWeekHour = 3'600'000;
constexpr std::int64_t kPlanWeekEnd = kPlanWeekMonday + 7 * 24 * kPlanWeekHour;

std::int64_t planWeekAt(int day, double hour) {
  return kPlanWeekMonday + day * 24 * kPlanWeekHour + static_cast<std::int64_t>(hour * kPlanWeekHour);
}

// A fact that shows what it was given: the block's length, how many
// activities the day had, and nothing on plan for a missing stream.
class CountingFacts final : public PlanWeekFactBuilder {
 public:
  PlannedBlockFact fact(const PlanLabelledBlock& block, const PlanDayEvidence& evidence) const override {
    ++calls;
    PlannedBlockFact out;
    out.plannedMs = block.end - block.start;
    out.onPlanMs = block.match.streamMissing ? 0 : static_cast<std::int64_t>(evidence.activities.size());
    out.otherWorkMs = block.match.streamID.value_or(-1);
    return out;
  }
  mutable int calls = 0;
};

class PlanWeekTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.queue().write([&](Connection& c) {
      stream = insertPlanTestStream(c, "repo:a", "A");
      c.run(
          "INSERT INTO plan_labels (id, name, stream_anchor, calendar_id, created_ts) VALUES "
          "(1, 'Work', 'repo:a', 'work', 0), (2, 'Gone', 'repo:none', NULL, 0)");
      insertPlanTestEvent(c, {.id = 1,
                              .calendarID = "work",
                              .start = planWeekAt(0, 9),
                              .end = planWeekAt(0, 10),
                              .day = "2025-01-06"});
      insertPlanTestEvent(c, {.id = 2,
                              .calendarID = "work",
                              .start = planWeekAt(0, 11),
                              .end = planWeekAt(0, 12),
                              .day = "2025-01-06",
                              .responseStatus = "declined"});
      insertPlanTestEvent(c, {.id = 3,
                              .calendarID = "work",
                              .start = planWeekAt(1, 0),
                              .end = planWeekAt(2, 0),
                              .day = "2025-01-07",
                              .isAllDay = true});
      insertPlanTestEvent(c, {.id = 4,
                              .calendarID = "home",
                              .start = planWeekAt(1, 9),
                              .end = planWeekAt(1, 10),
                              .day = "2025-01-07"});
      insertPlanTestEvent(c, {.id = 5,
                              .calendarID = "home",
                              .start = planWeekAt(2, 9),
                              .end = planWeekAt(2, 10),
                              .day = "2025-01-08"});
      c.run("INSERT INTO plan_label_assignments (block_key, label_id, assigned_ts) VALUES ('key:k5', 2, 0)");
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "work_type) "
          "VALUES (?, ?, 'Editor', 'com.editor', 'Development', 'work', '2025-01-06', 'Coding')",
          planWeekAt(0, 9), planWeekAt(0, 9.5));
    });
  }
  PlanWeekSnapshot build(std::int64_t now, std::string_view start = "2025-01-06",
                         std::string_view end = "2025-01-12") {
    return db.queue().read([&](Connection& c) {
      return PlanWeekQueries::snapshot(c, start, end, now, Calendar::utc(), &facts);
    });
  }
  testing::MigratedTestDatabase db;
  CountingFacts facts;
  std::int64_t stream = 0;
};

TEST_F(PlanWeekTest, PlannedBlocksAreLabelledTimedAcceptedEvents) {
  const auto week = build(planWeekAt(3, 0));
  EXPECT_EQ(week.events.size(), 5u);  // declined and all-day events stay listed
  EXPECT_EQ(week.tense, PlanWeekTense::current);
  ASSERT_EQ(week.plannedBlocks.size(), 2u);
  const auto& labelled = week.plannedBlocks.at(1);
  EXPECT_EQ(labelled.key, PlanChartKey::label(1));
  ASSERT_TRUE(labelled.fact);
  EXPECT_EQ(labelled.fact->plannedMs, kPlanWeekHour);
  EXPECT_EQ(labelled.fact->onPlanMs, 1);                  // the day's one activity
  EXPECT_EQ(labelled.fact->otherWorkMs, stream);          // the anchor resolved
  EXPECT_FALSE(week.plannedBlocks.contains(4));           // no label, no hold
  EXPECT_EQ(week.plannedBlocks.at(5).fact->onPlanMs, 0);  // a stream that no longer exists
  EXPECT_EQ(week.labels.size(), 2u);
  EXPECT_EQ(week.blockLabels.byCalendar.at("work"), 1);
}

TEST_F(PlanWeekTest, FactsOnlyOnceABlockHasEnded) {
  auto week = build(planWeekAt(0, 10) - 1);
  EXPECT_FALSE(week.plannedBlocks.at(1).fact);
  week = build(planWeekAt(0, 10));  // ended exactly now
  EXPECT_TRUE(week.plannedBlocks.at(1).fact);
  EXPECT_FALSE(week.plannedBlocks.at(5).fact);
}

TEST_F(PlanWeekTest, TenseAtTheBoundaries) {
  EXPECT_EQ(build(kPlanWeekEnd).tense, PlanWeekTense::past);
  EXPECT_EQ(build(kPlanWeekEnd - 1).tense, PlanWeekTense::current);
  EXPECT_EQ(build(kPlanWeekMonday).tense, PlanWeekTense::current);
  EXPECT_EQ(build(kPlanWeekMonday - 1).tense, PlanWeekTense::upcoming);
  const auto empty = build(kPlanWeekEnd, "2025-1x-06", "2025-01-12");
  EXPECT_EQ(empty, PlanWeekSnapshot::empty("2025-1x-06", "2025-01-12"));
  EXPECT_EQ(empty.tense, PlanWeekTense::upcoming);
}

TEST_F(PlanWeekTest, AWrittenHoldIsAFocusHoldUnlessLabelled) {
  db.queue().write([&](Connection& c) {
    CraftGeneratedDraft draft;
    draft.targetWeekStart = "2025-01-06";
    draft.targetWeekEnd = "2025-01-12";
    draft.timezoneID = "UTC";
    draft.thresholdMs = 1;
    draft.state = CraftDraftState::proposed();
    c.run(
        "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
        "write_qualified, capability_matrix_version) VALUES ('ready', 0, 1, 0, 1, 1)");
    draft.snapshotGeneration = c.lastInsertRowId();
    draft.standaloneHolds.push_back({"h1", {planWeekAt(3, 9), planWeekAt(3, 10)}, {}});
    draft.standaloneHolds.push_back({"h2", {planWeekAt(4, 9), planWeekAt(4, 10)}, {}});
    CraftPersistence{c}.activateDraft(draft, 0);
    c.runWith(
        "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, lifecycle_epoch, deadline_ts, "
        "updated_at, marker_version, marker_nonce, calendar_id, source_id, start_ts, end_ts, receipt) "
        "SELECT generation_id, id, 'written', 0, 0, 0, 1, 'n' || id, 'home', 'src', hold_start, hold_end, "
        "'r' || id FROM craft_proposals");
    for (const auto& [id, day] : {std::pair<std::int64_t, int>{10, 3}, std::pair<std::int64_t, int>{11, 4}}) {
      insertPlanTestEvent(
          c, {.id = id,
              .eventKey = "r" + std::to_string(id - 9) + "@" + std::to_string(planWeekAt(day, 9)),
              .calendarID = "home",
              .start = planWeekAt(day, 9),
              .end = planWeekAt(day, 10),
              .day = day == 3 ? "2025-01-09" : "2025-01-10"});
    }
    c.run(
        "INSERT INTO hold_attainment (event_id, source_key, day, planned_start_ts, intended_stream_id, "
        "hold_ms, "
        "active_ms, on_intended_ms, on_work_ms, elsewhere_ms, session_ms, computed_at, deletion_observed, "
        "outcome_finalized) VALUES (10, 'event-row:10', '2025-01-09', 0, 77, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    c.runWith("INSERT INTO plan_label_assignments (block_key, label_id, assigned_ts) VALUES (?, 1, 0)",
              "key:r2@" + std::to_string(planWeekAt(4, 9)));
  });
  const auto week = build(kPlanWeekEnd);
  ASSERT_TRUE(week.plannedBlocks.contains(10));
  EXPECT_EQ(week.plannedBlocks.at(10).key, PlanChartKey::focusHolds());
  EXPECT_EQ(week.plannedBlocks.at(10).fact->otherWorkMs, 77);  // matched on its intended stream
  EXPECT_EQ(week.plannedBlocks.at(11).key, PlanChartKey::label(1));
}

TEST_F(PlanWeekTest, EvidenceIsLoadedOncePerDay) {
  db.queue().write([](Connection& c) {
    insertPlanTestEvent(c, {.id = 6,
                            .calendarID = "work",
                            .start = planWeekAt(0, 13),
                            .end = planWeekAt(0, 14),
                            .day = "2025-01-06"});
  });
  const auto evidence = db.queue().read([](Connection& c) {
    return PlanWeekQueries::dayEvidence("2025-01-06", planWeekAt(0, 9.25), StreamOwnershipSnapshot{},
                                        Calendar::utc(), c);
  });
  ASSERT_TRUE(evidence);
  ASSERT_EQ(evidence->activities.size(), 1u);
  EXPECT_EQ(evidence->activities[0].segment.end, planWeekAt(0, 9.25));  // cut at now
  EXPECT_EQ(evidence->windowStart, kPlanWeekMonday);
  build(kPlanWeekEnd);
  EXPECT_EQ(facts.calls, 3);
  EXPECT_TRUE(db.queue().read([](Connection& c) { return PlanWeekQueries::intendedStreams({}, c); }).empty());
}

// Each ended block is measured against its own day, and a day's activities
// keep each block beside its own segment, even where a block with no time
// (one of zero length) has none.
TEST_F(PlanWeekTest, EachEndedBlockIsMeasuredAgainstItsOwnDay) {
  db.queue().write([](Connection& c) {
    insertPlanTestEvent(c, {.id = 7,
                            .calendarID = "work",
                            .start = planWeekAt(1, 13),
                            .end = planWeekAt(1, 14),
                            .day = "2025-01-07"});
    for (const auto& [start, end, title] : {std::tuple{planWeekAt(1, 9), planWeekAt(1, 9.25), "first"},
                                            std::tuple{planWeekAt(1, 9.5), planWeekAt(1, 9.5), "empty"},
                                            std::tuple{planWeekAt(1, 9.75), planWeekAt(1, 10), "second"}}) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, entity) "
          "VALUES (?, ?, 'Editor', 'com.editor', 'Development', 'work', '2025-01-07', ?)",
          start, end, std::string(title));
    }
  });
  const auto week = build(kPlanWeekEnd);
  EXPECT_EQ(week.plannedBlocks.at(1).fact->onPlanMs, 1);
  EXPECT_EQ(week.plannedBlocks.at(7).fact->onPlanMs, 2);
  EXPECT_EQ(facts.calls, 3);

  const auto evidence = db.queue().read([](Connection& c) {
    return PlanWeekQueries::dayEvidence("2025-01-07", kPlanWeekEnd, StreamOwnershipSnapshot{},
                                        Calendar::utc(), c);
  });
  ASSERT_TRUE(evidence);
  ASSERT_EQ(evidence->activities.size(), 2u);
  for (const auto& activity : evidence->activities) {
    EXPECT_EQ(activity.segment.start, activity.block.start);
    EXPECT_EQ(activity.segment.title, activity.block.entity);
  }
  EXPECT_EQ(evidence->activities[1].block.entity, "second");
}

}  // namespace
}  // namespace orlune
