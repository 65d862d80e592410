#include "model/taskgroups/task_group_store.h"

#include <gtest/gtest.h>

#include "database/sql/connection.h"
#include "model/taskgroups/task_group_pins.h"
#include "task_group_test_support.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

constexpr std::int64_t kStoreNow = 1'741'100'000'000;
const std::string kStoreDay = testing::kGroupingDay;

std::string storeAlias(std::int64_t id) { return TaskGroups::blockAlias(kStoreDay, id); }

// A draft of the blocks, each with its episode index; the first block of
// each episode carries a boundary reason.
TaskGroupDraft storeDraft(const std::vector<std::pair<std::int64_t, std::int64_t>>& blocksAndEpisodes) {
  TaskGroupDraft draft;
  draft.day = kStoreDay;
  std::int64_t smallest = blocksAndEpisodes.front().first;
  std::set<std::string> aliases;
  std::int64_t lastEpisode = -1;
  for (const auto& [block, episode] : blocksAndEpisodes) {
    smallest = std::min(smallest, block);
    aliases.insert(storeAlias(block));
    std::optional<TaskGroupBoundaryReason> reason;
    if (episode != lastEpisode) reason = TaskGroupBoundaryReason::contentChange;
    lastEpisode = episode;
    draft.assignments.push_back({block, episode, TaskGroupJoinMethod::exactIdentity, reason});
  }
  draft.proposedStableKey = storeAlias(smallest);
  draft.aliases.assign(aliases.begin(), aliases.end());
  draft.start = 1;
  draft.end = 2;
  return draft;
}

class TaskGroupStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (std::int64_t id = 1; id <= 12; ++id) addBlock(id, kStoreDay, id * 1000, id * 1000 + 500);
    addBlock(50, "2025-03-05", 50'000, 51'000);
  }
  void addBlock(std::int64_t id, const std::string& day, std::int64_t start, std::int64_t end) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (id, start_ts, end_ts, app_name, bundle_id, category, activity_type, day)\n"
          "VALUES (?, ?, ?, 'Editor', 'com.example.editor', 'Development', 'other', ?)",
          id, start, end, day);
    });
  }
  void store(const std::string& day, const std::vector<TaskGroupDraft>& drafts, std::int64_t now) {
    db.queue().write([&](Connection& c) { TaskGroupStore::storeDay(day, drafts, c, now); });
  }
  testing::MigratedTestDatabase db;
};

TEST_F(TaskGroupStoreTest, WritesRowsAndKeepsIdentityAcrossAnEqualRederivation) {
  const std::vector<TaskGroupDraft> drafts{storeDraft({{1, 0}, {2, 0}, {3, 1}}), storeDraft({{4, 0}})};
  store(kStoreDay, drafts, kStoreNow);
  TaskGroupDraft otherDay = storeDraft({{50, 0}});
  otherDay.day = "2025-03-05";
  otherDay.proposedStableKey = TaskGroups::blockAlias("2025-03-05", 50);
  otherDay.aliases = {otherDay.proposedStableKey};
  store("2025-03-05", {otherDay}, kStoreNow);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_groups WHERE day = '2025-03-04'"), 2);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_group_episodes"), 4);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_group_membership"), 5);
  EXPECT_EQ(db.text("SELECT start_ts || '-' || end_ts || '-' || active_ms || '-' || join_method || '-' || "
                    "boundary_reason FROM task_group_episodes WHERE episode_index = 0 ORDER BY id LIMIT 1"),
            "1000-2500-1000-exact-identity-content-change");
  const auto episodeIDsBefore = db.count("SELECT MAX(id) FROM task_group_episodes");

  store(kStoreDay, drafts, kStoreNow + 5);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_groups WHERE day = '2025-03-04' AND created_ts = " +
                     std::to_string(kStoreNow) + " AND last_derived_ts = " + std::to_string(kStoreNow + 5)),
            2);
  EXPECT_EQ(db.text("SELECT group_concat(stable_key) FROM (SELECT stable_key FROM task_groups ORDER BY id)"),
            storeAlias(1) + "," + storeAlias(4) + "," + TaskGroups::blockAlias("2025-03-05", 50));
  EXPECT_GT(db.count("SELECT MIN(e.id) FROM task_group_episodes AS e JOIN task_groups AS g ON g.id = "
                     "e.task_group_id WHERE g.day = '2025-03-04'"),
            episodeIDsBefore);  // new episode rows

  // An empty list clears the day, and only that day.
  store(kStoreDay, {}, kStoreNow + 6);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_groups"), 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_group_aliases"), 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_group_episodes"), 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM task_group_membership"), 1);
}

TEST_F(TaskGroupStoreTest, OlderClaimantKeepsItsIdentityAndOthersAliasesJoinIt) {
  store(kStoreDay, {storeDraft({{1, 0}, {2, 0}}), storeDraft({{3, 0}, {4, 0}})}, kStoreNow);
  store(kStoreDay, {storeDraft({{1, 0}, {2, 0}}), storeDraft({{3, 0}, {4, 0}}), storeDraft({{5, 0}})},
        kStoreNow + 1);
  // Both groups now continue as one draft: the older (smaller id on equal
  // creation time) keeps its identity; the other's alias of block 3 lives on.
  store(kStoreDay, {storeDraft({{1, 0}, {4, 0}}), storeDraft({{2, 0}}), storeDraft({{5, 0}})}, kStoreNow + 2);
  EXPECT_EQ(
      db.text("SELECT group_concat(stable_key, ' ') FROM (SELECT stable_key FROM task_groups ORDER BY id)"),
      storeAlias(1) + " " + storeAlias(5) + " " + storeAlias(2));
  EXPECT_EQ(db.count("SELECT created_ts FROM task_groups WHERE stable_key = '" + storeAlias(2) + "'"),
            kStoreNow + 2);
  EXPECT_EQ(
      db.text("SELECT group_concat(alias_key, ' ') FROM (SELECT alias_key FROM task_group_aliases WHERE "
              "task_group_id = (SELECT id FROM task_groups WHERE stable_key = '" +
              storeAlias(1) + "') ORDER BY alias_key)"),
      storeAlias(1) + " " + storeAlias(3) + " " + storeAlias(4));
}

TEST_F(TaskGroupStoreTest, TheDraftHoldingTheStableKeyWinsOverMoreSharedAliases) {
  store(kStoreDay, {storeDraft({{1, 0}, {2, 0}, {3, 0}})}, kStoreNow);
  store(kStoreDay, {storeDraft({{2, 0}, {3, 0}}), storeDraft({{1, 0}})}, kStoreNow + 1);
  EXPECT_EQ(db.count("SELECT created_ts FROM task_groups WHERE stable_key = '" + storeAlias(1) + "'"),
            kStoreNow);
  EXPECT_EQ(db.count("SELECT created_ts FROM task_groups WHERE stable_key = '" + storeAlias(2) + "'"),
            kStoreNow + 1);
}

TEST_F(TaskGroupStoreTest, EqualCandidatesAreDecidedByTheProposedKeyAsText) {
  // A group whose stable key names block 1 (gone from the drafts) shares one
  // block with each of two drafts: the key of block 10 sorts before block 9's.
  store(kStoreDay, {storeDraft({{1, 0}, {9, 0}, {10, 0}})}, kStoreNow);
  store(kStoreDay, {storeDraft({{9, 0}}), storeDraft({{10, 0}})}, kStoreNow + 1);
  EXPECT_EQ(db.text("SELECT stable_key FROM task_groups WHERE created_ts = " + std::to_string(kStoreNow)),
            storeAlias(1));
  EXPECT_EQ(db.count("SELECT seed_block_id FROM task_groups WHERE created_ts = " + std::to_string(kStoreNow)),
            10);
}

TEST_F(TaskGroupStoreTest, EpisodeRowsComeFromFoundBlocksAndTheSmallestBlockID) {
  TaskGroupDraft draft = storeDraft({{3, 0}, {2, 0}, {99, 1}});
  draft.assignments[1].boundaryReason.reset();  // block 2 opens nothing
  draft.start = 7;
  draft.end = 8;
  store(kStoreDay, {draft}, kStoreNow);
  EXPECT_EQ(
      db.text(
          "SELECT start_ts || ' ' || end_ts || ' ' || active_ms || ' ' || ifnull(boundary_reason, 'NULL') "
          "FROM task_group_episodes WHERE episode_index = 0"),
      "2000 3500 1000 NULL");
  EXPECT_EQ(db.text("SELECT start_ts || ' ' || end_ts || ' ' || active_ms FROM task_group_episodes WHERE "
                    "episode_index = 1"),
            "7 8 0");
  EXPECT_EQ(
      db.text(
          "SELECT group_concat(block_id) FROM (SELECT block_id FROM task_group_membership ORDER BY rowid)"),
      "2,3,99");
}

// Every stored row but the episodes' own ids, episodes named by their
// group and index.
std::string storedTaskGroupRows(testing::MigratedTestDatabase& database) {
  return database.queue().read([](Connection& c) {
    std::string out;
    for (const char* sql : {
             "SELECT id || '|' || stable_key || '|' || day || '|' || seed_block_id || '|' || created_ts || "
             "'|' "
             "|| last_derived_ts AS line FROM task_groups ORDER BY id",
             "SELECT alias_key || '|' || task_group_id AS line FROM task_group_aliases ORDER BY alias_key",
             "SELECT task_group_id || '|' || episode_index || '|' || start_ts || '|' || end_ts || '|' || "
             "active_ms || '|' || join_method || '|' || IFNULL(boundary_reason, '-') AS line\n"
             "FROM task_group_episodes ORDER BY task_group_id, episode_index",
             "SELECT m.block_id || '|' || m.task_group_id || '|' || e.task_group_id || '|' || "
             "e.episode_index || "
             "'|' || m.join_method || '|' || IFNULL(m.boundary_reason, '-') AS line\n"
             "FROM task_group_membership AS m JOIN task_group_episodes AS e ON e.id = m.episode_id "
             "ORDER BY m.block_id",
         }) {
      c.forEach(sql, {}, [&](const Row& row) { out += row.text("line") + "\n"; });
    }
    return out;
  });
}

TEST_F(TaskGroupStoreTest, WritingOnlyChangedGroupsStoresWhatAFullReplaceStores) {
  TaskGroupDraft moved = storeDraft({{3, 0}, {4, 1}});
  moved.assignments[1].boundaryReason = TaskGroupBoundaryReason::hardGap;
  TaskGroupDraft rejoined = storeDraft({{3, 0}, {4, 0}});
  rejoined.assignments[1].joinMethod = TaskGroupJoinMethod::titleOverlap;
  struct StoreStep {
    std::vector<TaskGroupDraft> drafts;
    std::size_t written = 0;  // groups the step writes anew
  };
  const std::vector<std::vector<StoreStep>> sequences{
      // unchanged, one group grows and one is new, one goes, the day empties
      {{{storeDraft({{1, 0}, {2, 0}}), storeDraft({{3, 0}, {4, 0}})}, 2},
       {{storeDraft({{1, 0}, {2, 0}}), storeDraft({{3, 0}, {4, 0}})}, 0},
       {{storeDraft({{1, 0}, {2, 0}}), storeDraft({{3, 0}, {4, 0}, {5, 0}}), storeDraft({{6, 0}})}, 2},
       {{storeDraft({{1, 0}, {2, 0}}), storeDraft({{6, 0}})}, 0},
       {{}, 0}},
      // two groups continue as one; then its key moves on to a block alone
      {{{storeDraft({{1, 0}, {2, 0}}), storeDraft({{3, 0}, {4, 0}}), storeDraft({{7, 0}})}, 3},
       {{storeDraft({{1, 0}, {4, 0}}), storeDraft({{2, 0}}), storeDraft({{7, 0}})}, 2},
       {{storeDraft({{4, 0}}), storeDraft({{1, 0}}), storeDraft({{2, 0}}), storeDraft({{7, 0}})}, 2}},
      // only an episode split, a boundary reason or a join method changes
      {{{storeDraft({{3, 0}, {4, 0}}), storeDraft({{8, 0}})}, 2},
       {{moved, storeDraft({{8, 0}})}, 1},
       {{rejoined, storeDraft({{8, 0}})}, 1},
       {{rejoined, storeDraft({{8, 0}}), storeDraft({{9, 0}, {10, 0}})}, 1}},
      // a group takes an earlier block and gives one up: it keeps its row and
      // key, takes the new seed, and the alias it drops goes to another group
      {{{storeDraft({{2, 0}, {3, 0}, {5, 0}}), storeDraft({{8, 0}})}, 2},
       {{storeDraft({{1, 0}, {2, 0}, {3, 0}}), storeDraft({{5, 0}, {8, 0}})}, 2}},
  };
  for (std::size_t n = 0; n < sequences.size(); ++n) {
    SCOPED_TRACE("sequence " + std::to_string(n));
    testing::MigratedTestDatabase full;
    testing::MigratedTestDatabase changes;
    for (auto* database : {&full, &changes}) {
      for (std::int64_t id = 1; id <= 12; ++id) {
        database->queue().write([&](Connection& c) {
          c.runWith(
              "INSERT INTO blocks (id, start_ts, end_ts, app_name, bundle_id, category, activity_type, day)\n"
              "VALUES (?, ?, ?, 'Editor', 'com.example.editor', 'Development', 'other', ?)",
              id, id * 1000, id * 1000 + 500, kStoreDay);
        });
      }
    }
    std::int64_t now = kStoreNow;
    for (const auto& [drafts, expectedWritten] : sequences[n]) {
      const auto unchangedEpisodes = [&] {
        return changes.queue().read([&](Connection& c) {
          std::set<std::int64_t> ids;
          c.forEach("SELECT id FROM task_group_episodes", {},
                    [&](const Row& row) { ids.insert(row.int64("id")); });
          return ids;
        });
      };
      const auto episodesBefore = unchangedEpisodes();
      full.queue().write([&](Connection& c) { TaskGroupStore::storeDay(kStoreDay, drafts, c, now); });
      const auto written = changes.queue().write(
          [&](Connection& c) { return TaskGroupStore::storeDayChanges(kStoreDay, drafts, c, now); });
      EXPECT_EQ(storedTaskGroupRows(changes), storedTaskGroupRows(full));
      // The groups left alone keep their episode rows; the others get new ones.
      const auto episodesAfter = unchangedEpisodes();
      std::size_t kept = 0;
      for (std::int64_t id : episodesAfter) kept += episodesBefore.contains(id) ? 1 : 0;
      EXPECT_EQ(written, expectedWritten);
      EXPECT_EQ(written == 0, kept == episodesAfter.size());
      now += 10;
    }
  }
}

TEST_F(TaskGroupStoreTest, PinsSkipMalformedRowsAndBecomeOrderedConstraints) {
  db.execute(
      "DROP TABLE task_group_pins;\n"
      "CREATE TABLE task_group_pins (id INTEGER PRIMARY KEY, kind TEXT, left_alias TEXT, right_alias TEXT, "
      "created_ts INTEGER);\n"
      "INSERT INTO task_group_pins VALUES (1, 'merge', 'b', 'a', 10), (2, 'merge', 'a', 'b', 11),\n"
      "  (3, 'split', 'c', 'd', 12), (4, 'other', 'e', 'f', 13), (5, 'split', NULL, 'x', 14),\n"
      "  (6, 'merge', 'g', 'h', NULL);");
  const auto pins = db.queue().read([](Connection& c) { return TaskGroupPins::load(c); });
  ASSERT_EQ(pins.size(), 3u);
  EXPECT_EQ(pins[0], (TaskGroupPin{1, TaskGroupPinKind::merge, "b", "a", 10}));
  const auto constraints = TaskGroupPins::constraints(pins);
  EXPECT_EQ(constraints.merges, (std::set<TaskGroupConstraint>{{"a", "b"}}));
  EXPECT_EQ(constraints.splits, (std::set<TaskGroupConstraint>{{"c", "d"}}));
}

}  // namespace
}  // namespace orlune
