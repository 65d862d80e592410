#include "model/taskgroups/task_group_rederivation.h"

#include <gtest/gtest.h>

#include <map>

#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "database/meta_table.h"
#include "database/sql/connection.h"
#include "model/taskgroups/long_block_notice.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

constexpr std::int64_t kRederiveNow = 1'741'200'000'000;
constexpr std::int64_t kDayOneStart = 1'741'046'400'000;  // 2025-03-04 00:00 UTC
constexpr std::int64_t kDayMs = 86'400'000;

// Owns every thing of the map for any span.
class MappedStreamOwners final : public TaskGroupStreamOwners {
 public:
  explicit MappedStreamOwners(std::map<std::int64_t, std::int64_t> owners) : owners_(std::move(owners)) {}
  std::optional<std::int64_t> owner(std::int64_t thingID, std::int64_t, std::int64_t) const override {
    const auto found = owners_.find(thingID);
    if (found == owners_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::int64_t, std::int64_t> owners_;
};

class TaskGroupRederivationTest : public ::testing::Test {
 protected:
  std::string dayKey(int offset) {
    static const std::vector<std::string> days = {"2025-03-04", "2025-03-05", "2025-03-06", "2025-03-07",
                                                  "2025-03-08"};
    return days[static_cast<std::size_t>(offset)];
  }
  void addThing(std::int64_t id, const std::string& key, std::optional<std::string> anchors) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO things (id, identity_key, label, kind, anchors) VALUES (?, ?, 'Label', 'document', ?)",
          id, key, anchors);
    });
  }
  void addBlock(int dayOffset, double fromMinute, double toMinute, std::optional<std::int64_t> thingID) {
    const std::int64_t start =
        kDayOneStart + dayOffset * kDayMs + static_cast<std::int64_t>(fromMinute * 60'000);
    const std::int64_t end = kDayOneStart + dayOffset * kDayMs + static_cast<std::int64_t>(toMinute * 60'000);
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, category, activity_type, "
          "day, "
          "thing_id)\nVALUES (?, ?, 'Editor', 'com.example.editor', 'design notes', 'Development', 'other', "
          "?, ?)",
          start, end, dayKey(dayOffset), thingID);
    });
  }
  void setMeta(std::string_view key, std::string_view value) {
    db.queue().write([&](Connection& c) { upsertMetaValue(c, key, value); });
  }
  TaskGroupRederivation rederivation() {
    return TaskGroupRederivation(
        db.queue(),
        [this] {
          ++clockReads;
          return kRederiveNow;
        },
        [this](Connection&) { return owners; }, &notice);
  }
  std::string taskGroupState() {
    return db.dump({"task_groups"}, "id") + db.dump({"task_group_aliases"}, "alias_key") +
           db.dump({"task_group_episodes"}, "id") + db.dump({"task_group_membership"}, "block_id") +
           db.text("SELECT value FROM meta WHERE key = 'taskGroupsRederived'").value_or("<unset>");
  }
  void seedThreeDays() {
    addThing(1, "file:/w/a.md", std::nullopt);
    addThing(2, "doc:notes:plan", "[\"web\"]");
    for (int d = 0; d < 3; ++d) {
      addBlock(d, 540, 560, 1);
      addBlock(d, 560, 600, 2);
      addBlock(d, 600, 620, std::nullopt);
    }
  }

  testing::MigratedTestDatabase db;
  int clockReads = 0;
  std::shared_ptr<const TaskGroupStreamOwners> owners =
      std::make_shared<MappedStreamOwners>(std::map<std::int64_t, std::int64_t>{{1, 7}});
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs};
  LongBlockNotice notice{logger};
};

TEST_F(TaskGroupRederivationTest, MarkersGateTheFullRebuild) {
  seedThreeDays();
  setMeta("taskGroupsRederived", "3");
  setMeta("streamModelRederived", "8");
  rederivation().rederiveIfNeeded();
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_groups"), 0);
  EXPECT_EQ(clockReads, 0);

  setMeta("taskGroupsRederived", "2");
  for (std::string_view streams : {"7", ""}) {
    setMeta("streamModelRederived", streams);
    rederivation().rederiveIfNeeded();
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_groups"), 0);
    EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'taskGroupsRederived'"), "2");
  }
  EXPECT_EQ(clockReads, 0);
}

TEST_F(TaskGroupRederivationTest, FullRebuildReplacesEveryDayClearsStaleOnesAndReportsProgress) {
  seedThreeDays();
  db.execute(
      "INSERT INTO task_groups (id, stable_key, day, seed_block_id, created_ts, last_derived_ts)\n"
      "VALUES (900, 'task:2025-02-01:block:1', '2025-02-01', 1, 1, 1);\n"
      "INSERT INTO task_group_aliases VALUES ('task:2025-02-01:block:1', 900);\n"
      "INSERT INTO task_group_episodes (task_group_id, episode_index, start_ts, end_ts, active_ms, "
      "join_method)\n"
      "VALUES (900, 0, 1, 2, 1, 'content-key');\n"
      "INSERT INTO task_group_membership VALUES (12345, 900, 1, 'content-key', NULL);");
  setMeta("streamModelRederived", "8");
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  rederivation().rederiveIfNeeded(
      [&](std::size_t done, std::size_t total) { progress.emplace_back(done, total); });
  EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'taskGroupsRederived'"), "3");
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_groups WHERE day = '2025-02-01'"), 0);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_group_membership WHERE block_id = 12345"), 0);
  EXPECT_EQ(db.count("SELECT COUNT(DISTINCT day) FROM task_groups"), 3);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_group_membership"), 9);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_groups WHERE created_ts = " + std::to_string(kRederiveNow)),
            db.count("SELECT COUNT(*) FROM task_groups"));
  EXPECT_EQ(clockReads, 1);
}

TEST_F(TaskGroupRederivationTest, ObservationsCarryThingAnchorsAndOwningStream) {
  seedThreeDays();
  addThing(3, "file:/w/b.md", "not json");
  addBlock(3, 0, 1, 3);
  const auto observations = db.queue().read(
      [&](Connection& c) { return TaskGroupRederivation::readObservations("2025-03-04", c, *owners); });
  ASSERT_EQ(observations.size(), 3u);
  EXPECT_EQ(observations[0].identityKey, "file:/w/a.md");
  EXPECT_EQ(observations[0].resolvedStreamID, 7);
  EXPECT_TRUE(observations[0].thingAnchors.empty());
  EXPECT_EQ(observations[1].thingAnchors, std::vector<std::string>{"web"});
  EXPECT_EQ(observations[1].resolvedStreamID, std::nullopt);
  EXPECT_EQ(observations[2].identityKey, std::nullopt);
  EXPECT_EQ(observations[2].windowTitle, "design notes");
  EXPECT_EQ(observations[2].day, "2025-03-04");
  const auto broken = db.queue().read(
      [&](Connection& c) { return TaskGroupRederivation::readObservations("2025-03-07", c, *owners); });
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_TRUE(broken[0].thingAnchors.empty());
}

TEST_F(TaskGroupRederivationTest, AFailureAnywhereLeavesEveryDayAndTheMarkerAsTheyWere) {
  seedThreeDays();
  setMeta("streamModelRederived", "8");
  rederivation().rederiveRecentDays(1);  // stored groups of the last day, to keep or lose
  const int injected = testing::sweepMigratedFailures(
      db.queue(), [&] { return taskGroupState(); }, [&] { rederivation().rederiveIfNeeded(); });
  EXPECT_GT(injected, 20);
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'taskGroupsRederived'"), "3");
}

TEST_F(TaskGroupRederivationTest, LaunchFailureIsLoggedAndRetried) {
  seedThreeDays();
  setMeta("streamModelRederived", "8");
  db.queue().failStatementAfter(6, 10 /* SQLITE_IOERR */);
  EXPECT_FALSE(rederivation().rederiveAtLaunch(logger));
  db.queue().clearInjectedFailure();
  ASSERT_EQ(logs->records().size(), 1u);
  EXPECT_EQ(logs->records()[0].message, "Task-group re-derivation failed (SqlError); retrying next launch");
  EXPECT_TRUE(rederivation().rederiveAtLaunch(logger));
  EXPECT_EQ(db.text("SELECT value FROM meta WHERE key = 'taskGroupsRederived'"), "3");
}

TEST_F(TaskGroupRederivationTest, RecentDaysTakeTheLatestDaysAndNothingWithoutBlocks) {
  rederivation().rederiveRecentDays(2);
  EXPECT_EQ(clockReads, 0);
  seedThreeDays();
  rederivation().rederiveRecentDays(0);
  rederivation().rederiveRecentDays(-1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_groups"), 0);
  rederivation().rederiveRecentDays(2);
  EXPECT_EQ(db.text("SELECT group_concat(day) FROM (SELECT DISTINCT day FROM task_groups ORDER BY day)"),
            "2025-03-05,2025-03-06");
}

TEST_F(TaskGroupRederivationTest, ADayNamedTwiceIsStoredAsIfNamedOnce) {
  seedThreeDays();
  const TaskGroupStreamOwnersLoader loader = [this](Connection&) { return owners; };
  const auto rederive = [&](const std::vector<std::string>& days, std::int64_t now) {
    db.queue().write([&](Connection& c) { TaskGroupRederivation::rederiveDays(days, c, now, loader); });
  };
  rederive({dayKey(0), dayKey(1), dayKey(2)}, kRederiveNow);
  addBlock(0, 630, 650, 2);  // the first day's groups change
  rederive({dayKey(0), dayKey(1), dayKey(0), dayKey(2)}, kRederiveNow + 1);
  const std::string twice = taskGroupState();
  rederive({dayKey(0), dayKey(1), dayKey(2)}, kRederiveNow + 1);
  EXPECT_EQ(taskGroupState(), twice);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_group_membership"), 10);
}

TEST_F(TaskGroupRederivationTest, ABlockLongerThanTheCapNeverFailsTheCallersWriteAndIsLoggedOnce) {
  seedThreeDays();
  addBlock(1, 700, 700 + 5 * 60, 1);  // five hours in one document
  db.execute("CREATE TABLE caller_marker (x INTEGER)");
  for (int run = 0; run < 2; ++run) {
    db.queue().write([&](Connection& c) {
      c.run("INSERT INTO caller_marker VALUES (1)");
      TaskGroupRederivation::rederiveDays(
          {"2025-03-05"}, c, kRederiveNow, [this](Connection&) { return owners; }, &notice);
    });
  }
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM caller_marker"), 2);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_group_membership"), 4);
  EXPECT_EQ(
      db.text("SELECT e.boundary_reason FROM task_group_episodes AS e JOIN task_group_membership AS m ON "
              "m.episode_id = e.id WHERE m.block_id = (SELECT MAX(id) FROM blocks)"),
      "span-cap");
  ASSERT_EQ(logs->records().size(), 1u);
  EXPECT_EQ(logs->records()[0].category, LogCategory::Model);
}

}  // namespace
}  // namespace orlune
