#include "profile/daily_facts/plan_label_chapter_planned_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "database/records/block.h"
#include "database/sql/connection.h"
#include "model/planning/plan_label_fixtures.h"
#include "model/streams/stream_ownership.h"
#include "profile/daily_facts/you_profile_attribution.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

namespace PlanChapterCFB = YouProfileChapterFactBuilder;

constexpr std::int64_t kPlanChapterHour = 3'600'000;
// 2024-03-04 00:00 UTC.
constexpr std::int64_t kPlanChapterDayStart = 1'709'510'400'000;
constexpr std::int64_t kPlanChapterDayEnd = kPlanChapterDayStart + 24 * kPlanChapterHour;
constexpr std::string_view kPlanChapterDay = "2024-03-04";

Block planChapterBlock(std::int64_t id, std::int64_t start, std::int64_t end, std::string workType) {
  Block b;
  b.id = id;
  b.start = start;
  b.end = end;
  b.durationMs = end - start;
  b.appName = "Editor";
  b.bundleID = "com.editor";
  b.category = "Development";
  b.activityType = "app";
  b.workType = std::move(workType);
  return b;
}

class PlanLabelChapterPlannedBlocksTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  PlanLabelChapterPlannedBlocks plans;
  std::int64_t h9 = kPlanChapterDayStart + 9 * kPlanChapterHour;
  std::int64_t streamID = 0;
  std::int64_t codingLabel = 0;
  std::int64_t streamLabel = 0;

  void SetUp() override {
    db.queue().write([&](Connection& c) {
      streamID = testing::insertPlanTestStream(c, "repo:orlune", "Orlune");
      c.runWith(
          "INSERT INTO plan_labels (name, work_type, category, stream_anchor, calendar_id, created_ts) "
          "VALUES ('Deep work', 'Coding', NULL, NULL, 'focus', 1)");
      codingLabel = c.lastInsertRowId();
      c.runWith(
          "INSERT INTO plan_labels (name, work_type, category, stream_anchor, calendar_id, created_ts) "
          "VALUES ('Orlune', NULL, NULL, 'repo:orlune', NULL, 1)");
      streamLabel = c.lastInsertRowId();
      // A labelled calendar block 09:00–10:00 (its calendar's label).
      testing::PlanTestEvent block;
      block.id = 11;
      block.calendarID = "focus";
      block.start = h9;
      block.end = h9 + kPlanChapterHour;
      block.day = std::string(kPlanChapterDay);
      testing::insertPlanTestEvent(c, block);
      // A focus hold 11:00–12:00 whose event carries the stream label.
      testing::PlanTestEvent hold;
      hold.id = 12;
      hold.calendarID = "holds";
      hold.start = h9 + 2 * kPlanChapterHour;
      hold.end = h9 + 3 * kPlanChapterHour;
      hold.day = std::string(kPlanChapterDay);
      testing::insertPlanTestEvent(c, hold);
      c.runWith(
          "INSERT INTO plan_label_assignments (block_key, label_id, assigned_ts) VALUES ('key:k12', ?, 1)",
          streamLabel);
      c.runWith(
          "INSERT INTO hold_attainment (id, event_id, source_key, day, planned_start_ts, intended_stream_id, "
          "hold_ms, active_ms, on_intended_ms, on_work_ms, elsewhere_ms, session_ms, computed_at, "
          "deletion_observed) VALUES (1, 12, 'hold-1', ?, ?, NULL, ?, 0, 0, 0, 0, 0, 0, 0)",
          kPlanChapterDay, hold.start, kPlanChapterHour);
    });
  }
};

TEST_F(PlanLabelChapterPlannedBlocksTest, TheBuilderSeesLabelledBlocksAndLabelledHolds) {
  const auto blocks = db.queue().read([&](Connection& c) {
    return YouProfileChapterFactRow::loadPlannedBlocks(kPlanChapterDay, kPlanChapterDayStart,
                                                       kPlanChapterDayEnd, plans, c);
  });
  const std::vector<PlanChapterCFB::PlannedBlock> expected = {
      // The hold first, with its event's label resolved to the stream.
      {{h9 + 2 * kPlanChapterHour, h9 + 3 * kPlanChapterHour},
       std::nullopt,
       streamLabel,
       {std::nullopt, std::nullopt, streamID, false}},
      // Then the labelled block that is no hold.
      {{h9, h9 + kPlanChapterHour},
       std::nullopt,
       codingLabel,
       {WorkType::coding, std::nullopt, std::nullopt, false}},
  };
  EXPECT_EQ(blocks, expected);

  // Derived: coding inside the labelled block is on plan; the hold's hour
  // has nothing recorded.
  const StreamOwnershipSnapshot ownership;
  db.queue().write([&](Connection& c) {
    YouProfileChapterFactRow::deriveAndSave(
        kPlanChapterDay, kPlanChapterDayStart, kPlanChapterDayEnd, Calendar::utc(),
        {planChapterBlock(1, h9, h9 + kPlanChapterHour / 2, "Coding"),
         planChapterBlock(2, h9 + kPlanChapterHour / 2, h9 + kPlanChapterHour, "Writing")},
        ownership, {}, {}, plans, c);
  });
  const auto row =
      db.queue().read([](Connection& c) { return YouProfileChapterFactRow::fetch(kPlanChapterDay, c); });
  ASSERT_TRUE(row);
  const auto facts = YouProfileChapterFacts::fromJSONText(row->factsJSON);
  ASSERT_TRUE(facts);
  ASSERT_EQ(facts->plannedBlocks.size(), 2u);
  EXPECT_EQ(facts->plannedBlocks[0].startMinute, 540);
  EXPECT_EQ(facts->plannedBlocks[0].onPlanMs, kPlanChapterHour / 2);
  EXPECT_EQ(facts->plannedBlocks[0].otherWorkMs, kPlanChapterHour / 2);
  EXPECT_EQ(facts->plannedBlocks[1].startMinute, 660);
  EXPECT_EQ(facts->plannedBlocks[1].nothingRecordedMs, kPlanChapterHour);
  std::vector<std::string> labels;
  for (const auto& a :
       db.queue().read([](Connection& c) { return YouProfileAttribution::fetchDay(kPlanChapterDay, c); })) {
    if (a.family == "planned_block" && a.caseRole == "label") labels.push_back(a.identityKey);
  }
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"label:" + std::to_string(codingLabel),
                                              "label:" + std::to_string(streamLabel)}));
}

TEST_F(PlanLabelChapterPlannedBlocksTest, EventsWithoutALabelAreLeftOut) {
  const auto labels = db.queue().read([&](Connection& c) { return plans.labelsForEvents({11, 12, 99}, c); });
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels.at(11).labelID, codingLabel);
  EXPECT_EQ(labels.at(12).labelID, streamLabel);
  EXPECT_EQ(labels.at(12).match.streamID, streamID);
}

}  // namespace
}  // namespace orlune
