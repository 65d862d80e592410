#include "database/upkeep/deferred_day_refresh.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "database/upkeep/derived_day_refresh.h"
#include "database/upkeep/upkeep_fakes.h"
#include "database/upkeep/upkeep_fixtures.h"
#include "database/upkeep/work_type_reclassification.h"

namespace orlune {
namespace {

using testing::insertBlock;
using testing::RecordingDayFactWriter;
using testing::RecordingRollupWriter;
using testing::TestDatabase;

class DeferredDayRefreshTest : public ::testing::Test {
 protected:
  TestDatabase db;
  RecordingRollupWriter rollups;
  RecordingDayFactWriter dayFacts;
  DerivedDayRefresh refresh{rollups, dayFacts};
  DeferredDayRefresh deferred{refresh};

  void addRollupAndSummary(const std::string& day) {
    db.execute(
        "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count, "
        "context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms, mix_messaging_ms, "
        "mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts) "
        "VALUES ('" +
        day + "', 0, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    db.execute(
        "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
        "VALUES ('" +
        day + "', 'past', 'template', '[]', 's', 0)");
  }
  std::set<std::string> waiting() {
    return db.queue().read([](Connection& c) { return daysAwaitingRefresh(c); });
  }
};

// A rules change touching many days leaves the rollups for a later step: the
// write of opening only drops the summaries and notes the days.
TEST_F(DeferredDayRefreshTest, AReclassificationQueuesItsDaysAndTheStepRefreshesThem) {
  const std::vector<std::string> days = {"2024-03-04", "2024-03-05", "2024-03-06"};
  for (const auto& day : days) {
    insertBlock(db, {.day = day});
    addRollupAndSummary(day);
  }
  const auto touched = db.queue().write([&](Connection& c) {
    return reclassifyBlockWorkTypes(c, ReclassificationScope::all(), 42, Calendar::utc(), deferred);
  });
  ASSERT_EQ(touched, days);
  EXPECT_TRUE(rollups.calls.empty());
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM day_summaries"), 0);
  EXPECT_EQ(waiting(), (std::set<std::string>(days.begin(), days.end())));

  // Nothing is done when told to stop.
  EXPECT_EQ(refreshDaysAwaitingRefresh(
                db.queue(), refresh, [] { return 7; }, [] { return Calendar::utc(); }, [] { return false; }),
            0u);
  EXPECT_EQ(waiting().size(), 3u);

  // Two days per write: the first batch, then the rest.
  int batches = 0;
  const auto refreshed = refreshDaysAwaitingRefresh(
      db.queue(), refresh, [] { return 7; }, [] { return Calendar::utc(); }, [&] { return ++batches > 0; },
      2);
  EXPECT_EQ(refreshed, 3u);
  EXPECT_EQ(batches, 3);  // asked before each batch and before finding none left
  EXPECT_EQ(rollups.calls,
            (std::vector<std::string>{"rollup 2024-03-04 blocks=1 now=7", "rollup 2024-03-05 blocks=1 now=7",
                                      "rollup 2024-03-06 blocks=1 now=7"}));
  EXPECT_TRUE(waiting().empty());
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM meta WHERE key = 'derivedDaysAwaitingRefresh'"), 0);
}

// Days queued by several writes are merged; a failed batch keeps its days.
TEST_F(DeferredDayRefreshTest, QueuedDaysMergeAndSurviveAFailedBatch) {
  db.queue().write([&](Connection& c) {
    deferred.refreshDerivedDays(c, {"2024-03-05"}, 1, Calendar::utc());
    deferred.refreshDerivedDays(c, {"2024-03-04", "2024-03-05"}, 1, Calendar::utc());
  });
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'derivedDaysAwaitingRefresh'"),
            "2024-03-04,2024-03-05");
  addRollupAndSummary("2024-03-04");
  db.queue().failStatementAfter(2, SQLITE_IOERR);
  EXPECT_ANY_THROW(refreshDaysAwaitingRefresh(
      db.queue(), refresh, [] { return 7; }, [] { return Calendar::utc(); }));
  EXPECT_EQ(waiting().size(), 2u);
  EXPECT_EQ(refreshDaysAwaitingRefresh(
                db.queue(), refresh, [] { return 7; }, [] { return Calendar::utc(); }),
            2u);
  EXPECT_TRUE(waiting().empty());
}

}  // namespace
}  // namespace orlune
