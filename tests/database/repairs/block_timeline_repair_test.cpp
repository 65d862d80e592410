#include "database/repairs/block_timeline_repair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "database/repairs/repair_fixture.h"
#include "database/sql/connection.h"

namespace orlune::testing {
namespace {

constexpr std::int64_t kJune1 = 1'717'200'000'000;  // 2024-06-01T00:00:00Z
constexpr std::int64_t kDayMs = 86'400'000;
constexpr std::int64_t kTen = kJune1 + 10 * 3'600'000;  // 10:00 on June 1

std::string timelineBlock(int id, std::int64_t start, std::int64_t end, const std::string& day) {
  return "INSERT INTO blocks (id, start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
         "VALUES (" +
         std::to_string(id) + ", " + std::to_string(start) + ", " + std::to_string(end) +
         ", 'App', 'com.example.app', 'Other', 'other', '" + day + "');";
}

std::string derivedRows(const std::string& day) {
  return "INSERT INTO day_summaries (day, tense, source, blocked, segments, signature, updated_at) VALUES "
         "('" +
         day +
         "', 'past', 'local', NULL, '[]', 'final', 1);"
         "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
         "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
         "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) VALUES ('" +
         day +
         "', 1, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 1);"
         "INSERT INTO day_events (day, kind, start_ts, end_ts) VALUES ('" +
         day + "', 'logout', 1, 2), ('" + day + "', 'login', 1, 2);";
}

// A history written before blocks were kept apart: every kind of fault the
// repair mends, on days 1–5, and one sound day (10) it must not touch.
std::string faultyHistory() {
  const std::int64_t june2Late = kJune1 + kDayMs + kDayMs - 60'000;  // 23:59:00 on June 2
  const std::int64_t june5 = kJune1 + 4 * kDayMs + 3'600'000;
  const std::int64_t june10 = kJune1 + 9 * kDayMs + 3'600'000;
  return timelineBlock(1, kTen, kTen + 999, "2024-06-01") +                // first block, 999 ms: deleted
         timelineBlock(2, kTen + 10'000, kTen + 11'000, "2024-06-01") +    // exactly a second: kept
         timelineBlock(3, kTen + 20'000, kTen + 30'000, "2024-06-01") +    // same start, smaller id: kept
         timelineBlock(4, kTen + 20'000, kTen + 25'000, "2024-06-01") +    // contained in 3: deleted
         timelineBlock(5, kTen + 20'000, kTen + 40'000, "2024-06-01") +    // same start: trimmed to 3's end
         timelineBlock(6, kTen + 50'000, kTen + 60'000, "2024-06-01") +    //
         timelineBlock(7, kTen + 55'000, kTen + 60'500, "2024-06-01") +    // 500 ms left: deleted
         timelineBlock(8, kTen + 60'200, kTen + 70'000, "2024-06-01") +    // starts where 7 ended
         "PRAGMA ignore_check_constraints = ON;" +                         //
         timelineBlock(9, kTen + 80'000, kTen + 79'000, "2024-06-01") +    // inverted: deleted
         "PRAGMA ignore_check_constraints = OFF;" +                        //
         timelineBlock(10, june2Late, june2Late + 90'000, "2024-06-02") +  //
         timelineBlock(11, june2Late + 50'000, june2Late + 360'000, "2024-06-02") +  // moves into June 3
         timelineBlock(12, june5, june5 + 500, "2024-06-05") +       // the day's only block: deleted
         timelineBlock(13, june10, june10 + 60'000, "2024-06-10") +  // sound
         derivedRows("2024-06-01") + derivedRows("2024-06-05") + derivedRows("2024-06-10");
}

TEST(RepairBlockTimeline, MendsOverlapsAndShortBlocksAndRefreshesTheTouchedDays) {
  RepairFixture db("v18");
  db.execute(faultyHistory());
  db.migrate("v19");

  std::vector<std::string> rows;
  db.queue().read([&](Connection& c) {
    c.forEach("SELECT id, start_ts - ? AS offset, day FROM blocks WHERE day = '2024-06-01' ORDER BY id",
              sqlArguments(kTen), [&](const Row& row) {
                rows.push_back(std::to_string(row.int64("id")) + "@" + std::to_string(row.int64("offset")));
              });
  });
  EXPECT_EQ(rows, (std::vector<std::string>{"2@10000", "3@20000", "5@30000", "6@50000", "8@60500"}));
  EXPECT_EQ(db.text("SELECT day FROM blocks WHERE id = 11"), "2024-06-03");
  EXPECT_EQ(db.count("SELECT start_ts FROM blocks WHERE id = 11"), kJune1 + 2 * kDayMs + 30'000);  // 00:00:30
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks WHERE id IN (1, 4, 7, 9, 12)"), 0);

  EXPECT_EQ(db.derivedDays.calls,
            (std::vector<std::string>{"rollup 2024-06-01 2 3 5 6 8", "rollup 2024-06-02 10",
                                      "rollup 2024-06-03 11", "invalidate 2024-06-05"}));
  // Touched days lose summary, rollup and logout events; the sound day keeps them.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM day_summaries"), 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM day_rollups"), 1);
  EXPECT_EQ(
      db.text("SELECT group_concat(v) FROM (SELECT day || ':' || kind AS v FROM day_events ORDER BY rowid)"),
      "2024-06-01:login,2024-06-05:login,2024-06-10:logout,2024-06-10:login");
  EXPECT_EQ(db.text("SELECT day FROM day_summaries"), "2024-06-10");

  // The triggers the migration installs now guard the mended timeline, and a
  // second run finds nothing to change.
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE "
                     "'blocks_nonnegative_duration_%'"),
            2);
  db.derivedDays.calls.clear();
  const auto again = db.queue().write([&](Connection& c) {
    return repairBlockTimeline(c, Calendar::utc(), kMigrationNowMs, db.derivedDays);
  });
  EXPECT_EQ(again, (BlockTimelineRepairCounts{0, 0}));
  EXPECT_TRUE(db.derivedDays.calls.empty());
}

TEST(RepairBlockTimeline, CountsWhatItChangedAndLeavesASoundHistoryAlone) {
  RepairFixture db("v18");
  db.execute(faultyHistory());
  const auto counts = db.queue().write([&](Connection& c) {
    return repairBlockTimeline(c, Calendar::utc(), kMigrationNowMs, db.derivedDays);
  });
  EXPECT_EQ(counts, (BlockTimelineRepairCounts{3, 5}));

  RepairFixture sound("v18");
  sound.execute(timelineBlock(1, kTen, kTen + 1000, "2024-06-01") +
                timelineBlock(2, kTen + 1000, kTen + 5000, "2024-06-01") + derivedRows("2024-06-01"));
  const std::vector<std::string> tables = {"blocks", "day_summaries", "day_events"};
  const auto before = sound.dump(tables);
  sound.migrate("v19");
  EXPECT_EQ(sound.dump(tables), before);
  EXPECT_EQ(sound.count("SELECT COUNT(*) FROM day_rollups WHERE total_active_ms = 1"), 1);
  EXPECT_TRUE(sound.derivedDays.calls.empty());
}

TEST(RepairBlockTimeline, IsAllOrNothingUnderAFailingStatement) {
  RepairFixture db("v18");
  db.execute(faultyHistory());
  const int failures =
      db.sweepInjectedFailures("v19", {"blocks", "day_summaries", "day_rollups", "day_events"});
  EXPECT_GT(failures, 20);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM blocks"), 8);
}

// The walk over a stored history, as a plain loop over an in-memory copy.
struct ModelBlock {
  std::int64_t id, start, end;
};
std::vector<ModelBlock> modelRepair(std::vector<ModelBlock> blocks) {
  std::sort(blocks.begin(), blocks.end(), [](const ModelBlock& a, const ModelBlock& b) {
    return std::tie(a.start, a.id) < std::tie(b.start, b.id);
  });
  std::vector<ModelBlock> kept;
  std::optional<std::int64_t> runningEnd;
  for (const auto& b : blocks) {
    const std::int64_t end = std::max(b.end, b.start);
    const std::int64_t start = runningEnd ? std::max(b.start, *runningEnd) : b.start;
    runningEnd = runningEnd ? std::max(*runningEnd, end) : end;
    if (end - start >= 1000) kept.push_back(ModelBlock{b.id, start, b.end});
  }
  std::sort(kept.begin(), kept.end(), [](const ModelBlock& a, const ModelBlock& b) { return a.id < b.id; });
  return kept;
}

TEST(RepairBlockTimeline, StreamingTheHistoryGivesTheWholeHistoryWalk) {
  std::mt19937_64 random(99);
  for (int round = 0; round < 3; ++round) {
    RepairFixture db("v18");
    std::vector<ModelBlock> history;
    std::string sql = "PRAGMA ignore_check_constraints = ON;";
    std::int64_t cursor = kJune1;
    for (int id = 1; id <= 400; ++id) {
      cursor += static_cast<std::int64_t>(random() % 4000) - 1500;  // overlaps are common
      const std::int64_t length = static_cast<std::int64_t>(random() % 9000) - 1000;
      history.push_back(ModelBlock{id, cursor, cursor + length});
      sql += timelineBlock(id, cursor, cursor + length, "2024-06-01");
    }
    db.execute(sql + "PRAGMA ignore_check_constraints = OFF;");
    db.migrate("v19");
    std::vector<ModelBlock> stored;
    db.queue().read([&](Connection& c) {
      c.forEach("SELECT id, start_ts, end_ts FROM blocks ORDER BY id", {}, [&](const Row& row) {
        stored.push_back(ModelBlock{row.int64("id"), row.int64("start_ts"), row.int64("end_ts")});
      });
    });
    const auto expected = modelRepair(history);
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      EXPECT_EQ(stored[i].id, expected[i].id);
      EXPECT_EQ(stored[i].start, expected[i].start) << stored[i].id;
      EXPECT_EQ(stored[i].end, expected[i].end) << stored[i].id;
    }
  }
}

}  // namespace
}  // namespace orlune::testing
