#include "app/stream_model_passes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "app/database_opening.h"
#include "app/retention_wiring.h"
#include "database/queries/day_queries.h"
#include "database/sql/connection.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using testing::TempDir;

constexpr std::int64_t kPassDay = 1'709'510'400'000;  // 2024-03-04 00:00 UTC
constexpr std::int64_t kPassMinute = 60'000;
constexpr std::int64_t kPassNow = kPassDay + 10 * 86'400'000;

class StreamModelPassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    opening_ = std::make_unique<DatabaseOpening>(
        UserFolders{dir_ / "share", dir_ / "home"}, [] { return kPassNow; },
        [] { return *Calendar::inZone("UTC"); });
    db_ = opening_->openDefault();
    passes_ = std::make_unique<StreamModelPasses>(
        *db_, opening_->dayRollups(), opening_->derivedDayRefresh(), nullptr, [] { return kPassNow; },
        *Calendar::inZone("UTC"));
  }
  void TearDown() override { passes_.reset(); }

  // A thing anchored on "ledger", under the ledger project's folder.
  std::int64_t addThing(const std::string& label) {
    return db_->writer().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO things (identity_key, label, kind, anchors, project_root) VALUES (?, ?, 'document', "
          "'[\"ledger\"]', 'work/ledger')",
          "doc:" + label, label);
      return c.lastInsertRowId();
    });
  }
  std::int64_t addBlock(std::int64_t thing, std::int64_t start, const std::string& day) {
    return db_->writer().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id, "
          "work_type) VALUES (?, ?, 'Code', 'b.Code', 'Development', 'other', ?, ?, 'Unclassified')",
          start, start + 20 * kPassMinute, day, thing);
      return c.lastInsertRowId();
    });
  }
  std::optional<std::string> text(const std::string& sql) {
    return db_->writer().read([&](Connection& c) { return c.queryText(sql); });
  }
  std::int64_t count(const std::string& sql) {
    return db_->writer().read([&](Connection& c) { return *c.queryInt64(sql); });
  }
  StreamModelPassOutcome onExecutor(std::future<StreamModelPassOutcome> pass) {
    EXPECT_EQ(pass.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    return pass.get();
  }

  TempDir dir_;
  std::unique_ptr<DatabaseOpening> opening_;
  std::unique_ptr<OrluneDatabase> db_;
  std::unique_ptr<StreamModelPasses> passes_;
};

TEST_F(StreamModelPassesTest, TheLaunchPassRelinksRecomputesTheChangedDaysAndEndsClean) {
  const auto spec = addThing("Ledger spec");
  const auto notes = addThing("Ledger notes");
  const std::int64_t nine = kPassDay + 9 * 60 * kPassMinute;
  const auto first = addBlock(spec, nine, "2024-03-04");
  addBlock(notes, nine + 60 * kPassMinute, "2024-03-04");
  addBlock(spec, nine + 24 * 60 * kPassMinute, "2024-03-05");  // a second day qualifies the anchor
  // A rollup stored before the model knew any stream credits none.
  db_->writer().write([&](Connection& c) {
    opening_->dayRollups().writeRollup(c, "2024-03-04", BlockQueries::fetchDay(c, "2024-03-04"), kPassNow,
                                       *Calendar::inZone("UTC"), nullptr);
  });
  ASSERT_EQ(text("SELECT top_streams FROM day_rollups WHERE day = '2024-03-04'"), "[]");
  // A free hour on the calendar meant for the ledger work.
  db_->writer().write([&](Connection& c) {
    c.runWith(
        "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
        "attendee_count, availability, self_organized, updated_at) "
        "VALUES (1, 'key-1', 'cal', 'src', 'Ledger time', '[\"ledger\"]', ?, ?, '2024-03-04', 1, 'free', 1, "
        "0)",
        nine, nine + 60 * kPassMinute);
  });

  const auto launch = onExecutor(passes_->startFullPass());
  EXPECT_TRUE(launch.relinked);
  EXPECT_EQ(launch.failedSteps, std::vector<std::string>{});
  EXPECT_EQ(text("SELECT anchor_key || '|' || status FROM streams"), "ledger|active");
  EXPECT_EQ(count("SELECT COUNT(*) FROM stream_membership"), 2);
  EXPECT_EQ(text("SELECT value FROM meta WHERE key = 'streamLinkerInputsDirty'"), std::nullopt);
  EXPECT_NE(text("SELECT value FROM meta WHERE key = 'streamLinkerInputFingerprint'"), std::nullopt);
  // The real rollup writer recomputed the day under the new ownership.
  EXPECT_NE(text("SELECT top_streams FROM day_rollups WHERE day = '2024-03-04'"), "[]");
  // The day's hold was measured against the new stream.
  EXPECT_EQ(count("SELECT COUNT(*) FROM hold_attainment WHERE event_id = 1 AND intended_stream_id = "
                  "(SELECT id FROM streams)"),
            1);
  // The weekly update ran, and the task groups of the recent days exist.
  EXPECT_NE(text("SELECT value FROM meta WHERE key = 'modelUpdatedWeek'"), std::nullopt);
  EXPECT_GT(count("SELECT COUNT(*) FROM task_groups"), 0);

  // The pass kept none of the writer's page cache.
  EXPECT_LT(db_->writer().read([](Connection& c) {
    int used = 0;
    int highest = 0;
    sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    return used;
  }),
            100'000);

  // Nothing new: the periodic pass does not relink.
  EXPECT_FALSE(onExecutor(passes_->startShortPass()).relinked);

  // A block moved to another thing raises the dirty flag; the next pass
  // relinks and ends clean again.
  db_->writer().write(
      [&](Connection& c) { c.runWith("UPDATE blocks SET thing_id = ? WHERE id = ?", notes, first); });
  EXPECT_EQ(text("SELECT value FROM meta WHERE key = 'streamLinkerInputsDirty'"), "1");
  EXPECT_TRUE(onExecutor(passes_->startShortPass()).relinked);
  EXPECT_EQ(text("SELECT value FROM meta WHERE key = 'streamLinkerInputsDirty'"), std::nullopt);
  EXPECT_FALSE(passes_->runFullPass().relinked);
}

TEST_F(StreamModelPassesTest, AFailingStepIsDroppedAndTheNextStepsStillRun) {
  const auto spec = addThing("Ledger spec");
  addBlock(spec, kPassDay + 9 * 60 * kPassMinute, "2024-03-04");
  addBlock(spec, kPassDay + 33 * 60 * kPassMinute, "2024-03-05");
  db_->writer().writeWithoutTransaction([](Connection& c) {
    c.execute(
        "CREATE TRIGGER refuse_streams BEFORE INSERT ON streams BEGIN SELECT RAISE(ABORT, 'refused'); END");
  });
  const auto pass = passes_->runFullPass();
  EXPECT_FALSE(pass.relinked);
  EXPECT_EQ(pass.failedSteps, std::vector<std::string>{"relink"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM streams"), 0);
  EXPECT_EQ(text("SELECT value FROM meta WHERE key = 'streamLinkerInputFingerprint'"), std::nullopt);

  db_->writer().writeWithoutTransaction([](Connection& c) { c.execute("DROP TRIGGER refuse_streams"); });
  EXPECT_TRUE(passes_->runShortPass().relinked);
  EXPECT_EQ(count("SELECT COUNT(*) FROM streams"), 1);
}

TEST_F(StreamModelPassesTest, TheLaunchCatchUpRebuildsOnceAndWaitsForALegacyAdoption) {
  const auto spec = addThing("Ledger spec");
  const auto notes = addThing("Ledger notes");
  const std::int64_t nine = kPassDay + 9 * 60 * kPassMinute;
  addBlock(spec, nine, "2024-03-04");
  addBlock(notes, nine + 60 * kPassMinute, "2024-03-04");
  addBlock(spec, nine + 24 * 60 * kPassMinute, "2024-03-05");
  const auto markers = [&] {
    return std::pair(text("SELECT value FROM meta WHERE key = 'streamModelRederived'"),
                     text("SELECT value FROM meta WHERE key = 'taskGroupsRederived'"));
  };
  db_->writer().write([](Connection& c) {
    c.execute("DELETE FROM meta WHERE key IN ('streamModelRederived', 'taskGroupsRederived')");
  });

  // A legacy database still waiting: nothing is rebuilt, the next launch tries again.
  auto waiting = passes_->startLaunchCatchUp([] { return true; });
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(markers(), std::pair(std::optional<std::string>(), std::optional<std::string>()));

  auto caughtUp = passes_->startLaunchCatchUp([] { return false; });
  ASSERT_EQ(caughtUp.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(markers(), std::pair(std::optional<std::string>("8"), std::optional<std::string>("3")));
  EXPECT_GT(count("SELECT COUNT(*) FROM task_groups"), 0);

  // Current markers: a later launch rebuilds nothing.
  db_->writer().write([](Connection& c) { c.execute("DELETE FROM task_groups"); });
  auto again = passes_->startLaunchCatchUp([] { return false; });
  ASSERT_EQ(again.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(count("SELECT COUNT(*) FROM task_groups"), 0);
}

// The rebuild of the whole model measures holds only on days that hold
// blocks: a free hour on a day without any keeps no attainment row.
TEST_F(StreamModelPassesTest, TheLaunchRebuildLeavesTheHoldsOfDaysWithoutBlocksAlone) {
  const auto spec = addThing("Ledger spec");
  const std::int64_t nine = kPassDay + 9 * 60 * kPassMinute;
  addBlock(spec, nine, "2024-03-04");
  addBlock(spec, nine + 24 * 60 * kPassMinute, "2024-03-05");
  db_->writer().write([&](Connection& c) {
    c.execute("DELETE FROM meta WHERE key IN ('streamModelRederived', 'taskGroupsRederived')");
    for (const auto& [id, day, start] :
         {std::tuple{1, "2024-03-04", nine}, std::tuple{2, "2024-03-06", nine + 2 * 86'400'000}}) {
      c.runWith(
          "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
          "attendee_count, availability, self_organized, updated_at) "
          "VALUES (?, ?, 'cal', 'src', 'Ledger time', '[\"ledger\"]', ?, ?, ?, 1, 'free', 1, 0)",
          id, "key-" + std::to_string(id), start, start + 60 * kPassMinute, day);
    }
  });
  auto caughtUp = passes_->startLaunchCatchUp([] { return false; });
  ASSERT_EQ(caughtUp.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(text("SELECT value FROM meta WHERE key = 'streamModelRederived'"), "8");
  EXPECT_EQ(count("SELECT COUNT(*) FROM hold_attainment WHERE day = '2024-03-04'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM hold_attainment WHERE day = '2024-03-06'"), 0);
}

TEST_F(StreamModelPassesTest, TheRetentionPurgeRemovesTheDaysBeforeTheCutoffThroughTheModel) {
  const auto spec = addThing("Ledger spec");
  const std::int64_t nine = kPassDay + 9 * 60 * kPassMinute;
  addBlock(spec, nine, "2024-03-04");
  addBlock(spec, nine + 24 * 60 * kPassMinute, "2024-03-05");
  const auto purge = retentionHistoryPurge(opening_->dayRollups(), passes_->scheduler());
  const std::int64_t purged = db_->writer().write([&](Connection& c) { return purge(c, "2024-03-05"); });
  EXPECT_EQ(purged, 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM blocks"), 1);
  EXPECT_EQ(text("SELECT MIN(day) FROM blocks"), std::optional<std::string>("2024-03-05"));
}

TEST_F(StreamModelPassesTest, StoppedPassesRunNothingMore) {
  passes_->stop();
  auto late = passes_->startFullPass();
  EXPECT_THROW(late.get(), std::future_error);
  passes_->stop();
}

}  // namespace
}  // namespace orlune
