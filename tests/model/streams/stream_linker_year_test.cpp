#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "base/calendar.h"
#include "database/meta_table.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "database/sql/row.h"
#include "model/streams/stream_linker.h"
#include "model/taskgroups/task_group_rederivation.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

// A relink of a few days of a heavy user's history, through the real day
// rollups and task groups.
TEST(StreamLinkerYearTest, RelinkOfRecordedDaysThenNothingNew) {
  testing::YearHistoryCopy year(testing::YearHistoryShape::small());
  auto queue = DatabaseQueue::open(year.path());
  const auto calendar = testing::yearHistoryCalendar();
  const std::int64_t now = static_cast<std::int64_t>(
      calendar.dayInterval(calendar.instantOf(2030, 1, 1)).start);  // after the history
  testing::StreamModelWiring wiring(*queue, calendar, [now] { return now; });

  ASSERT_TRUE(wiring.linker.relinkIfInputsChanged());
  const auto count = [&](const char* sql) {
    return queue->read([&](Connection& c) { return *c.queryInt64(sql); });
  };
  const std::int64_t streams = count("SELECT COUNT(*) FROM streams");
  EXPECT_GT(streams, 0);
  EXPECT_LE(streams, year.summary().qualifiedAnchors);
  EXPECT_EQ(count("SELECT COUNT(*) FROM streams WHERE name = '' OR name_rung IS NULL OR name_rung NOT IN "
                  "('anchor', 'token', 'composite')"),
            0);
  EXPECT_GT(count("SELECT COUNT(*) FROM stream_membership"), streams);
  EXPECT_GT(count("SELECT COUNT(*) FROM stream_membership_evidence"), 0);
  // The rollups of the linked days now credit time to streams.
  EXPECT_GT(count("SELECT COUNT(*) FROM day_rollups WHERE top_streams IS NOT NULL AND top_streams != '[]'"),
            0);
  EXPECT_GT(count("SELECT COUNT(*) FROM stream_profile"), 0);
  EXPECT_GT(count("SELECT COUNT(*) FROM task_group_membership"), 0);

  // Nothing new: the change test passes and the file is left as it was.
  queue.reset();
  const auto digest = testing::yearHistoryContentDigest(year.path());
  queue = DatabaseQueue::open(year.path());
  testing::StreamModelWiring again(*queue, calendar, [now] { return now; });
  EXPECT_FALSE(again.linker.relinkIfInputsChanged());
  queue.reset();
  EXPECT_EQ(testing::yearHistoryContentDigest(year.path()), digest);
}

// Every row of the stream model and what depends on it, in a fixed order
// (evidence without its ids, which every relink renews).
std::string linkedYearModel(DatabaseQueue& queue) {
  return queue.read([](Connection& c) {
    std::string out;
    for (const char* sql : {
             "SELECT * FROM streams ORDER BY id",
             "SELECT * FROM stream_membership ORDER BY stream_id, thing_id",
             "SELECT stream_id, thing_id, method, interval_start, interval_end, evidence, ts\n"
             "FROM stream_membership_evidence ORDER BY id",
             "SELECT * FROM day_rollups ORDER BY day",
             "SELECT block_id, task_group_id, join_method FROM task_group_membership ORDER BY block_id",
             "SELECT value FROM meta WHERE key = 'streamLinkerInputFingerprint'",
         }) {
      c.forEach(sql, {}, [&](const Row& row) {
        for (int i = 0; i < row.columnCount(); ++i) {
          const SqlValue value = row.value(i);
          if (const auto* integer = std::get_if<std::int64_t>(&value)) {
            out += std::to_string(*integer);
          } else if (const auto* real = std::get_if<double>(&value)) {
            out += std::to_string(*real);
          } else if (const auto* text = std::get_if<std::string>(&value)) {
            out += *text;
          } else if (std::holds_alternative<std::nullptr_t>(value)) {
            out += "NULL";
          }
          out += '|';
        }
        out += '\n';
      });
      out += "--\n";
    }
    return out;
  });
}

// With read connections the change test and the inputs are read beside the
// writer: the model the relink writes is the same, and a second pass with
// nothing new takes no write at all.
TEST(StreamLinkerYearTest, ReadConnectionsRelinkTheSameModelAsTheWriterAlone) {
  const auto calendar = testing::yearHistoryCalendar();
  const std::int64_t now =
      static_cast<std::int64_t>(calendar.dayInterval(calendar.instantOf(2030, 1, 1)).start);

  testing::YearHistoryCopy alone(testing::YearHistoryShape::small());
  auto aloneQueue = DatabaseQueue::open(alone.path());
  testing::StreamModelWiring aloneWiring(*aloneQueue, calendar, [now] { return now; });
  ASSERT_TRUE(aloneWiring.linker.relinkIfInputsChanged());

  testing::YearHistoryCopy pooled(testing::YearHistoryShape::small());
  auto pooledQueue = DatabaseQueue::open(pooled.path());
  auto readers = ReadConnectionPool::open(pooled.path(), 2);
  testing::StreamModelWiring pooledWiring(
      *pooledQueue, calendar, [now] { return now; }, readers.get());
  ASSERT_TRUE(pooledWiring.linker.relinkIfInputsChanged());

  const std::string model = linkedYearModel(*aloneQueue);
  EXPECT_GT(std::count(model.begin(), model.end(), '\n'), 100);
  EXPECT_EQ(linkedYearModel(*pooledQueue), model);

  std::size_t commits = 0;
  auto subscription = pooledQueue->observeCommits([&](const std::set<std::string>&) { ++commits; });
  EXPECT_FALSE(pooledWiring.linker.relinkIfInputsChanged());
  EXPECT_EQ(commits, 0U);

  // A new block marks the inputs changed on both sides; both relink again
  // to the same model.
  for (DatabaseQueue* queue : {aloneQueue.get(), pooledQueue.get()}) {
    queue->write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id)\n"
          "SELECT MAX(end_ts) + 1000, MAX(end_ts) + 61000, 'Code', 'com.example.code', 'Development', "
          "'other', MAX(day), (SELECT thing_id FROM stream_membership ORDER BY stream_id, thing_id LIMIT 1)\n"
          "FROM blocks");
    });
  }
  EXPECT_TRUE(aloneWiring.linker.relinkIfInputsChanged());
  EXPECT_TRUE(pooledWiring.linker.relinkIfInputsChanged());
  EXPECT_EQ(linkedYearModel(*pooledQueue), linkedYearModel(*aloneQueue));
}

// The reads beside the writer load the inputs; a commit that lands after
// them and before the relink's write keeps what they loaded only when it
// wrote none of the tables they used (the relink then links what a load on
// the writer would), and drops it otherwise, as it does for any commit on
// another connection, whose tables are not known.
TEST(StreamLinkerYearTest, AReadIsKeptOnlyAcrossCommitsToTablesItDidNotUse) {
  const auto calendar = testing::yearHistoryCalendar();
  const std::int64_t now =
      static_cast<std::int64_t>(calendar.dayInterval(calendar.instantOf(2030, 1, 1)).start);
  enum class Through { writer, otherConnection };
  using Write = std::function<void(Connection&)>;
  const auto sql = [](const char* statement) -> Write {
    return [statement](Connection& db) { db.execute(statement); };
  };
  struct Case {
    const char* what;
    Write write;
    Through through;
    bool kept;
  };
  const Case cases[] = {
      {"a table the relink does not read",
       sql("INSERT INTO learned_title_suffixes (bundle_id, suffix, updated_at) VALUES ('probe', ' - Probe', "
           "1)"),
       Through::writer, true},
      {"a meta row the change test does not read",
       [](Connection& db) { upsertMetaValue(db, "probeKey", "1"); }, Through::writer, true},
      {"blocks", sql("UPDATE blocks SET end_ts = end_ts + 1000 WHERE id = (SELECT MAX(id) FROM blocks)"),
       Through::writer, false},
      {"things", sql("UPDATE things SET anchors = NULL WHERE id = (SELECT MAX(thing_id) FROM blocks)"),
       Through::writer, false},
      {"copy edges", sql("DELETE FROM copy_edges WHERE id = (SELECT MAX(id) FROM copy_edges)"),
       Through::writer, false},
      {"the ownership",
       sql("DELETE FROM stream_membership WHERE rowid = (SELECT MIN(rowid) FROM stream_membership)"),
       Through::writer, false},
      {"an unrelated table on another connection",
       sql("INSERT INTO learned_title_suffixes (bundle_id, suffix, updated_at) VALUES ('probe', ' - Probe', "
           "1)"),
       Through::otherConnection, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Linked once; then new work marks the inputs changed.
    testing::YearHistoryCopy year(testing::YearHistoryShape::small());
    auto queue = DatabaseQueue::open(year.path());
    auto readers = ReadConnectionPool::open(year.path(), 2);
    testing::StreamModelWiring wiring(
        *queue, calendar, [now] { return now; }, readers.get());
    ASSERT_TRUE(wiring.linker.relinkIfInputsChanged());
    queue->write(sql("INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1')"));
    const auto land = [&] {
      if (c.through == Through::writer) {
        queue->write(c.write);
      } else {
        DatabaseQueue::open(year.path())->write(c.write);
      }
    };

    // The commit lands once the reads on this thread (the change test, the
    // blocks) are done.
    int reads = 0;
    readers->turnWatch().watch(std::this_thread::get_id(), [&](auto, auto) {
      if (++reads == 2) land();
    });
    ASSERT_TRUE(wiring.linker.relinkIfInputsChanged());
    readers->turnWatch().watch(std::this_thread::get_id(), {});
    ASSERT_GE(reads, 2);
    EXPECT_EQ(wiring.linker.staleReads(), c.kept ? 0U : 1U);
    const std::string model = linkedYearModel(*queue);

    // The same commit before the relink, which then loads on the writer.
    testing::YearHistoryCopy fresh(testing::YearHistoryShape::small());
    auto freshQueue = DatabaseQueue::open(fresh.path());
    testing::StreamModelWiring freshWiring(*freshQueue, calendar, [now] { return now; });
    ASSERT_TRUE(freshWiring.linker.relinkIfInputsChanged());
    freshQueue->write(sql("INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1')"));
    freshQueue->write(c.write);
    ASSERT_TRUE(freshWiring.linker.relinkIfInputsChanged());
    EXPECT_EQ(model, linkedYearModel(*freshQueue));
  }
}

// Days re-derived together (read in batches, derived on several threads)
// store exactly what re-deriving them one at a time stores.
TEST(StreamLinkerYearTest, TaskGroupDaysDerivedTogetherMatchOneByOne) {
  const auto calendar = testing::yearHistoryCalendar();
  const std::int64_t now =
      static_cast<std::int64_t>(calendar.dayInterval(calendar.instantOf(2030, 1, 1)).start);
  const auto linkedCopy = [&](testing::YearHistoryCopy& copy) {
    auto queue = DatabaseQueue::open(copy.path());
    testing::StreamModelWiring wiring(*queue, calendar, [now] { return now; });
    wiring.linker.relinkIfInputsChanged();
    return queue;
  };
  // Enough days for more than one batch.
  const auto shape = testing::YearHistoryShape::scaled(0.08);
  testing::YearHistoryCopy together(shape);
  testing::YearHistoryCopy oneByOne(shape);
  auto togetherQueue = linkedCopy(together);
  auto oneByOneQueue = linkedCopy(oneByOne);
  const auto days = togetherQueue->read([](Connection& c) {
    std::vector<std::string> out;
    c.forEach("SELECT DISTINCT day FROM blocks ORDER BY day", {},
              [&](const Row& row) { out.push_back(row.text("day")); });
    return out;
  });
  ASSERT_GT(days.size(), 16U);

  const std::int64_t later = now + 3'600'000;
  togetherQueue->write([&](Connection& c) {
    TaskGroupRederivation::rederiveDays(days, c, later, snapshotTaskGroupStreamOwnersLoader());
  });
  oneByOneQueue->write([&](Connection& c) {
    for (const auto& day : days)
      TaskGroupRederivation::rederiveDays({day}, c, later, snapshotTaskGroupStreamOwnersLoader());
  });
  const auto taskGroups = [](DatabaseQueue& queue) {
    return queue.read([](Connection& c) {
      std::string out;
      for (const char* sql : {
               "SELECT id || '|' || stable_key || '|' || day || '|' || seed_block_id || '|' || created_ts || "
               "'|' "
               "|| last_derived_ts AS line FROM task_groups ORDER BY id",
               "SELECT id || '|' || task_group_id || '|' || episode_index || '|' || start_ts || '|' || "
               "end_ts || "
               "'|' || active_ms || '|' || join_method || '|' || IFNULL(boundary_reason, '') AS line\n"
               "FROM task_group_episodes ORDER BY id",
               "SELECT block_id || '|' || task_group_id || '|' || episode_id || '|' || join_method || '|' || "
               "IFNULL(boundary_reason, '') AS line FROM task_group_membership ORDER BY block_id",
               "SELECT alias_key || '|' || task_group_id AS line FROM task_group_aliases ORDER BY alias_key, "
               "task_group_id",
           }) {
        c.forEach(sql, {}, [&](const Row& row) { out += row.text("line") + "\n"; });
      }
      return out;
    });
  };
  const std::string expected = taskGroups(*oneByOneQueue);
  EXPECT_GT(std::count(expected.begin(), expected.end(), '\n'), 100);
  EXPECT_EQ(taskGroups(*togetherQueue), expected);
}

// The writer's commit token moves with every commit, its own or another
// connection's, and stays put across reads.
TEST(StreamLinkerYearTest, CommitTokenSeesEveryCommit) {
  testing::YearHistoryCopy year(testing::YearHistoryShape::small());
  auto queue = DatabaseQueue::open(year.path());
  const auto token = [&] { return queue->read([](Connection& c) { return StreamLinker::commitToken(c); }); };
  const auto first = token();
  queue->read([](Connection& c) { c.queryInt64("SELECT COUNT(*) FROM blocks"); });
  EXPECT_EQ(token(), first);

  queue->write([](Connection& c) { c.execute("INSERT INTO meta (key, value) VALUES ('tokenProbe', '1')"); });
  const auto afterOwn = token();
  EXPECT_NE(afterOwn, first);

  {
    auto other = DatabaseQueue::open(year.path());
    other->write([](Connection& c) { c.execute("UPDATE meta SET value = '2' WHERE key = 'tokenProbe'"); });
  }
  EXPECT_NE(token(), afterOwn);
}

}  // namespace
}  // namespace orlune
