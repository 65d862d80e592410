// The days to finalise are read from the per-day totals the blocks' triggers
// keep; whatever writes the blocks, the answer must stay the one a sum over
// every block gives.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "database/queries/day_queries.h"
#include "database/sql/connection.h"
#include "database/writes/test_database.h"

namespace orlune::testing {
namespace {

// The days as summing every block of the history finds them.
std::vector<std::string> pendingDaysBySummingEveryBlock(Connection& c, const std::string& beforeDay) {
  return c.fetchAll<std::string>(
      "SELECT recorded.day AS day FROM ("
      "  SELECT day, SUM(MAX(end_ts - start_ts, 0)) AS recorded_ms FROM blocks WHERE day < ? GROUP BY day"
      ") AS recorded "
      "LEFT JOIN day_rollups ON day_rollups.day = recorded.day "
      "WHERE NOT EXISTS (SELECT 1 FROM day_summaries "
      "                  WHERE day_summaries.day = recorded.day AND day_summaries.signature = 'final') "
      "   OR day_rollups.day IS NULL "
      "   OR day_rollups.total_active_ms != recorded.recorded_ms "
      "ORDER BY recorded.day",
      sqlArguments(beforeDay), [](const Row& row) { return row.text("day"); });
}

std::string pendingTestDay(int index) {
  return "2024-06-" + std::string(index < 9 ? "0" : "") + std::to_string(index + 1);
}

// Settles a day as finalisation leaves it: the rollup's total is the day's
// recorded time and the summary is final.
void settlePendingTestDay(Connection& c, const std::string& day) {
  const std::int64_t total =
      c.queryInt64("SELECT COALESCE(SUM(MAX(end_ts - start_ts, 0)), 0) FROM blocks WHERE day = ?",
                   sqlArguments(day))
          .value_or(0);
  c.runWith("DELETE FROM day_rollups WHERE day = ?", day);
  c.runWith(
      "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
      "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
      "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) "
      "VALUES (?, ?, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0)",
      day, total);
  c.runWith(
      "INSERT OR REPLACE INTO day_summaries (day, tense, source, segments, signature, updated_at) "
      "VALUES (?, 'past', 'template', '[]', 'final', 0)",
      day);
}

struct PendingTestRollback {};

TEST(PendingSummaryDaysTest, EveryKindOfBlockWriteGivesTheAnswerOfSummingEveryBlock) {
  TestDatabase db;
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const auto compare = [&](const std::string& step) {
    db.queue().read([&](Connection& c) {
      for (const std::string& before :
           {pendingTestDay(0), pendingTestDay(5), pendingTestDay(12), pendingTestDay(30)}) {
        ASSERT_EQ(pendingSummaryDays(c, before), pendingDaysBySummingEveryBlock(c, before))
            << step << " before " << before;
      }
    });
  };
  for (int step = 0; step < 400; ++step) {
    const int action = pick(9);
    const std::string day = pendingTestDay(pick(14));
    const std::string other = pendingTestDay(pick(14));
    const std::int64_t start = pick(80'000) * 1'000;
    const std::int64_t length = pick(4) == 0 ? 0 : pick(600) * 1'000 + 1;
    try {
      db.queue().write([&](Connection& c) {
        switch (action) {
          case 0:
          case 1:
          case 2:
            c.runWith(
                "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
                "VALUES (?, ?, 'Code', 'com.example.code', 'Development', 'app', ?)",
                start, start + length, day);
            break;
          case 3:  // a longer or shorter end
            c.runWith(
                "UPDATE blocks SET end_ts = start_ts + ? WHERE id = (SELECT id FROM blocks WHERE day = ? "
                "LIMIT 1)",
                length, day);
            break;
          case 4:  // moved to another day, times and all
            c.runWith(
                "UPDATE blocks SET day = ?, start_ts = start_ts + 5, end_ts = end_ts + 7 "
                "WHERE id = (SELECT id FROM blocks WHERE day = ? ORDER BY id DESC LIMIT 1)",
                other, day);
            break;
          case 5:  // one block gone
            c.runWith("DELETE FROM blocks WHERE id = (SELECT id FROM blocks WHERE day = ? LIMIT 1)", day);
            break;
          case 6:  // a whole day gone, as a purge takes it
            if (pick(4) == 0)
              c.runWith("DELETE FROM blocks WHERE day < ?", day);
            else
              c.runWith("DELETE FROM blocks WHERE day = ?", day);
            break;
          case 7:
            settlePendingTestDay(c, day);
            break;
          case 8:  // a write that fails leaves nothing behind, the totals included
            c.runWith(
                "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
                "VALUES (?, ?, 'Code', 'com.example.code', 'Development', 'app', ?)",
                start, start + length, day);
            throw PendingTestRollback{};
        }
      });
    } catch (const PendingTestRollback&) {
    }
    compare("step " + std::to_string(step));
  }
  // The history emptied at once, as erasing all data does.
  db.execute("DELETE FROM blocks");
  compare("emptied");
  db.queue().read([](Connection& c) { EXPECT_EQ(c.queryInt64("SELECT COUNT(*) FROM block_day_totals"), 0); });
}

}  // namespace
}  // namespace orlune::testing
