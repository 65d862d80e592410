#include "model/day/day_things_cache.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "model/day/day_snapshot_sources.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

using testing::MigratedTestDatabase;

// The upsert each captured block makes of its thing.
void writeThing(Connection& c, const std::string& key, const std::string& label,
                const std::string& kind = "document", const char* anchors = nullptr) {
  c.runWith(
      "INSERT INTO things (identity_key, label, kind, anchors) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(identity_key) DO UPDATE SET label = excluded.label, kind = excluded.kind, "
      "anchors = COALESCE(excluded.anchors, things.anchors)",
      key, label, kind, anchors ? std::optional<std::string>(anchors) : std::nullopt);
}

// Each step changes the things (or not), then reads `ids` both ways: with
// what is kept, equal to a fresh read, looking up only the ids it must.
TEST(DayThingsCache, ReadsAsAFreshReadAfterEachChangeAndLooksUpOnlyWhatCanHaveChanged) {
  MigratedTestDatabase db;
  db.queue().write([](Connection& c) {
    for (const char* key : {"doc:a", "doc:b", "doc:c", "doc:d"})
      writeThing(c, key, std::string("Label ") + key);
  });
  struct Step {
    const char* change;
    std::function<void(Connection&)> write;
    std::vector<std::int64_t> ids;
    std::size_t lookedUp;  // ids the kept read looks up in the table
  };
  const auto none = [](Connection&) {};
  const std::vector<Step> steps = {
      {"the first read, with an id of no thing", none, {1, 2, 3, 99}, 4},
      {"nothing changed: only the id of no thing again", none, {1, 2, 3, 99}, 1},
      {"a block's upsert that changes nothing",
       [](Connection& c) { writeThing(c, "doc:b", "Label doc:b"); },
       {1, 2, 3},
       0},
      {"an upsert that changes only the anchors, which are not read",
       [](Connection& c) { writeThing(c, "doc:b", "Label doc:b", "document", "[\"repo:x\"]"); },
       {1, 2, 3},
       0},
      {"another day's things: only those not kept", none, {2, 4}, 1},
      {"a label changed by the upsert",
       [](Connection& c) { writeThing(c, "doc:b", "Renamed"); },
       {1, 2, 3},
       3},
      {"a kind changed",
       [](Connection& c) { c.run("UPDATE things SET kind = 'page' WHERE id = 3"); },
       {1, 2, 3},
       3},
      {"a key changed",
       [](Connection& c) { c.run("UPDATE things SET identity_key = 'doc:a2' WHERE id = 1"); },
       {1, 2, 3},
       3},
      {"a new thing",
       [](Connection& c) {
         c.run("INSERT INTO things (id, identity_key, label, kind) VALUES (5, 'doc:e', 'E', 'doc')");
       },
       {1, 2, 3, 5},
       4},
      {"a thing gone", [](Connection& c) { c.run("DELETE FROM things WHERE id = 2"); }, {1, 2, 3, 5}, 4},
      {"a row replaced in place",
       [](Connection& c) {
         c.run(
             "INSERT OR REPLACE INTO things (id, identity_key, label, kind) VALUES (3, 'doc:c', 'New', "
             "'doc')");
       },
       {1, 3, 5},
       3},
      {"a change rolled back",
       [](Connection& c) {
         c.run("SAVEPOINT undone");
         c.run("UPDATE things SET label = 'Never' WHERE id = 1");
         c.run("ROLLBACK TO undone");
         c.run("RELEASE undone");
       },
       {1, 3, 5},
       0},
      {"no ids", none, {}, 0},
  };
  DayThingsCache kept;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    db.queue().write(step.write);
    db.queue().read([&](Connection& c) {
      const auto fresh = DaySnapshotSources::loadThings(c, step.ids);
      EXPECT_EQ(kept.things(c, step.ids), fresh);
      EXPECT_EQ(kept.thingsReadByLast(), step.lookedUp);
      return 0;
    });
  }
}

// A read inside a write sees that write's own changes, which may yet roll
// back: it is never kept.
TEST(DayThingsCache, AReadInsideAWriteIsNotKept) {
  MigratedTestDatabase db;
  db.queue().write([](Connection& c) { writeThing(c, "doc:a", "A"); });
  DayThingsCache kept;
  EXPECT_THROW(db.queue().write([&](Connection& c) {
    writeThing(c, "doc:a", "Inside");
    EXPECT_EQ(kept.things(c, {1}).at(1).label, "Inside");
    throw std::runtime_error("rolled back");
  }),
               std::runtime_error);
  EXPECT_EQ(kept.keptCount(), 0u);
  db.queue().read([&](Connection& c) {
    EXPECT_EQ(kept.things(c, {1}).at(1).label, "A");
    return 0;
  });
}

// A file opened as it is, without the revision, has its things read
// afresh every time.
TEST(DayThingsCache, WithoutTheRevisionReadsEveryThingEveryTime) {
  MigratedTestDatabase db;
  db.queue().write([](Connection& c) {
    writeThing(c, "doc:a", "A");
    for (const char* trigger : {"thing_revisions_insert", "thing_revisions_delete", "thing_revisions_update"})
      c.run(std::string("DROP TRIGGER ") + trigger);
    c.run("DROP TABLE thing_revisions");
  });
  DayThingsCache kept;
  for (const char* label : {"A", "B"}) {
    db.queue().write([&](Connection& c) { writeThing(c, "doc:a", label); });
    db.queue().read([&](Connection& c) {
      EXPECT_EQ(kept.things(c, {1}).at(1).label, label);
      EXPECT_EQ(kept.thingsReadByLast(), 1u);
      return 0;
    });
  }
}

// Past the bound, only the last read's things stay kept.
TEST(DayThingsCache, KeepsAFewDaysOfThingsAtMost) {
  MigratedTestDatabase db;
  const auto count = static_cast<std::int64_t>(DayThingsCache::kKeptAtMost) * 3 / 4;
  db.queue().write([&](Connection& c) {
    for (std::int64_t thing = 1; thing <= 2 * count; ++thing)
      writeThing(c, "doc:" + std::to_string(thing), "T" + std::to_string(thing));
  });
  std::vector<std::int64_t> first, second;
  for (std::int64_t thing = 1; thing <= count; ++thing) first.push_back(thing);
  for (std::int64_t thing = count + 1; thing <= 2 * count; ++thing) second.push_back(thing);
  DayThingsCache kept;
  db.queue().read([&](Connection& c) {
    EXPECT_EQ(kept.things(c, first).size(), first.size());
    EXPECT_EQ(kept.things(c, second), DaySnapshotSources::loadThings(c, second));
    EXPECT_EQ(kept.keptCount(), second.size());
    kept.things(c, second);
    EXPECT_EQ(kept.thingsReadByLast(), 0u);
    return 0;
  });
}

}  // namespace
}  // namespace orlune
