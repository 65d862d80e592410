#include "database/writes/captured_block_writes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "database/queries/latest_block_end.h"
#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "database/writes/meeting_span_write.h"
#include "test_database.h"
#include "testing/database/sqlite_steps.h"

namespace orlune::testing {
namespace {

const std::int64_t kNoon = utcMs(2024, 6, 10, 12);

BlockRow capturedRow(std::int64_t start, std::int64_t end) {
  BlockRow row;
  row.id = 99;  // capture's id is never used
  row.start = start;
  row.end = end;
  row.appName = "Editor";
  row.bundleID = "org.example.editor";
  row.category = "Work";
  row.activityType = "app";
  row.day = "capture-day";
  row.engagementSignalVersion = 1;
  row.firstTypingOffsetMs = 200;
  row.briefDepartureCount = 1;
  row.briefDepartureDurationMs = 900;
  return row;
}

class CapturedBlockTest : public ::testing::Test {
 protected:
  CapturedBlockContext context(Calendar calendar = Calendar::utc()) {
    return CapturedBlockContext{links_, std::move(calendar)};
  }
  CapturedBlockOutcome record(const BlockRow& row, const std::optional<CapturedThing>& thing = std::nullopt,
                              Calendar calendar = Calendar::utc()) {
    return recordCapturedBlock(db_.queue(), row, thing, context(std::move(calendar)));
  }
  std::vector<BlockRow> blocks() {
    return db_.queue().read([](Connection& c) {
      return c.fetchAll<BlockRow>("SELECT * FROM blocks ORDER BY id", {},
                                  [](const Row& r) { return BlockRow::decode(r); });
    });
  }

  StrippingLinkCleaner links_;
  TestDatabase db_;
};

TEST_F(CapturedBlockTest, TruncatesAgainstTheLatestStoredEnd) {
  struct Case {
    const char* name;
    std::int64_t start;  // relative to the stored block's end at noon
    std::int64_t end;
    CapturedBlockWriteResult expected;
    std::int64_t storedStart;
  };
  const Case cases[] = {
      {"starts exactly at the latest end", 0, 5'000, {true, false}, 0},
      {"starts 300 ms before it", -300, 4'700, {true, true}, 0},
      {"ends at the latest end", -5'000, 0, {false, true}, 0},
      {"ends before it", -9'000, -4'000, {false, true}, 0},
      {"999 ms after the move", -1'000, 999, {false, true}, 0},
      {"1,000 ms after the move", -1'000, 1'000, {true, true}, 0},
      {"999 ms without a move", 10'000, 10'999, {false, false}, 0},
      {"1,000 ms without a move", 10'000, 11'000, {true, false}, 10'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDatabase db;
    auto ctx = context();
    db.queue().write([&](Connection& conn) {
      EXPECT_EQ(insertCapturedBlock(conn, capturedRow(kNoon - 60'000, kNoon), ctx),
                (CapturedBlockWriteResult{true, false}));
      EXPECT_EQ(insertCapturedBlock(conn, capturedRow(kNoon + c.start, kNoon + c.end), ctx), c.expected);
    });
    auto rows = db.queue().read([](Connection& conn) {
      return conn.fetchAll<BlockRow>("SELECT * FROM blocks ORDER BY id", {},
                                     [](const Row& r) { return BlockRow::decode(r); });
    });
    ASSERT_EQ(rows.size(), c.expected.inserted ? 2u : 1u);
    if (!c.expected.inserted) continue;
    const auto& stored = rows[1];
    EXPECT_EQ(stored.start, kNoon + c.storedStart);
    EXPECT_EQ(stored.end, kNoon + c.end);
    EXPECT_NE(stored.id, std::optional<std::int64_t>(99));
    EXPECT_EQ(stored.day, "2024-06-10");
    // A moved block loses its engagement signals; an unmoved one keeps them.
    EXPECT_EQ(stored.engagementSignalVersion.has_value(), !c.expected.didTruncate);
    EXPECT_EQ(stored.firstTypingOffsetMs.has_value(), !c.expected.didTruncate);
    EXPECT_EQ(stored.briefDepartureCount.has_value(), !c.expected.didTruncate);
    EXPECT_EQ(stored.briefDepartureDurationMs.has_value(), !c.expected.didTruncate);
  }
}

TEST_F(CapturedBlockTest, EmptyTableKeepsTheStartAndDayComesFromTheStoredStart) {
  auto berlin = *Calendar::inZone("Europe/Berlin");
  // 21:59 UTC is 23:59 in Berlin; the first block ends at 00:00:30 there.
  const std::int64_t before = utcMs(2024, 6, 10, 21, 59, 0);
  EXPECT_EQ(record(capturedRow(before, before + 90'000), std::nullopt, berlin).result,
            (CapturedBlockWriteResult{true, false}));
  // Captured at 23:59:40, moved across local midnight: the key of the new
  // start, not capture's.
  EXPECT_EQ(record(capturedRow(before + 40'000, before + 180'000), std::nullopt, berlin).result,
            (CapturedBlockWriteResult{true, true}));
  auto rows = blocks();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].day, "2024-06-10");
  EXPECT_EQ(rows[1].start, before + 90'000);
  EXPECT_EQ(rows[1].day, "2024-06-11");
}

TEST_F(CapturedBlockTest, CleansCredentialsOutOfLinks) {
  auto row = capturedRow(kNoon, kNoon + 5'000);
  row.url = "https://ann:secret@example.com/a";
  row.windowTitle = "Build https://bot:token@ci.example/run 7 — Browser";
  row.entity = "see https://x:y@host/z";
  record(row);
  auto other = capturedRow(kNoon + 5'000, kNoon + 9'000);
  other.url = "mailto-no-host";
  record(other);
  auto rows = blocks();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].url, "https://example.com/a");
  EXPECT_EQ(rows[0].windowTitle, "Build https://ci.example/run 7 — Browser");
  EXPECT_EQ(rows[0].entity, "see https://host/z");
  EXPECT_EQ(rows[1].url, std::nullopt);
  EXPECT_EQ(rows[1].windowTitle, std::nullopt);
}

// After the wall clock was set back (or ran ahead for a while), stored blocks
// may lie inside or after a new block's span: the new block takes the longest
// stretch they leave free, and the stored rows stay exactly as they were.
TEST_F(CapturedBlockTest, ANewBlockTakesOnlyTimeNoStoredBlockHolds) {
  const auto at = [](double seconds) { return kNoon + static_cast<std::int64_t>(seconds * 1'000); };
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> stored;  // seconds after noon
    std::pair<double, double> captured;
    std::optional<std::pair<double, double>> kept;  // none: nothing written
    bool truncated;
  };
  const Case cases[] = {
      {"after the latest end", {{0, 60}}, {60, 90}, {{60, 90}}, false},
      {"into the latest block", {{0, 60}, {60, 120}}, {30, 200}, {{120, 200}}, true},
      {"before a block stored under a fast clock",
       {{0, 60}, {3'600, 7'200}},
       {100, 200},
       {{100, 200}},
       false},
      {"in a hole between stored blocks", {{0, 60}, {300, 400}}, {100, 200}, {{100, 200}}, false},
      {"before everything stored", {{0, 60}}, {-100, -50}, {{-100, -50}}, false},
      {"around stored blocks: the longest stretch", {{10, 20}, {40, 45}}, {0, 50}, {{20, 40}}, true},
      {"two equal stretches: the later", {{10, 20}}, {0, 30}, {{20, 30}}, true},
      {"inside a stored block", {{0, 600}}, {100, 200}, std::nullopt, true},
      {"under a block reaching past it", {{0, 40}, {45, 600}}, {30, 100}, {{40, 45}}, true},
      {"a free stretch under a second", {{0, 40}, {40.5, 600}}, {30, 100}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDatabase db;
    for (const auto& [start, end] : c.stored) {
      auto row = capturedRow(at(start), at(end));
      row.id.reset();
      row.typingSeconds = 5;
      db.queue().write([&](Connection& conn) { insertRecord(conn, "blocks", row.encode()); });
    }
    const auto before = db.queue().read([](Connection& conn) {
      return conn.fetchAll<BlockRow>("SELECT * FROM blocks ORDER BY id", {},
                                     [](const Row& r) { return BlockRow::decode(r); });
    });
    auto captured = capturedRow(at(c.captured.first), at(c.captured.second));
    captured.typingSeconds = 90;
    const auto outcome = recordCapturedBlock(db.queue(), captured, std::nullopt, context());
    EXPECT_EQ(outcome.result, (CapturedBlockWriteResult{c.kept.has_value(), c.truncated}));
    const auto after = db.queue().read([](Connection& conn) {
      return conn.fetchAll<BlockRow>("SELECT * FROM blocks ORDER BY id", {},
                                     [](const Row& r) { return BlockRow::decode(r); });
    });
    ASSERT_EQ(after.size(), before.size() + (c.kept ? 1 : 0));
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << i;
    if (!c.kept) continue;
    const BlockRow& stored = after.back();
    EXPECT_EQ(stored.start, at(c.kept->first));
    EXPECT_EQ(stored.end, at(c.kept->second));
    EXPECT_EQ(stored.engagementSignalVersion.has_value(), !c.truncated);
    // Cut at its end, its counted seconds are bounded by the span kept.
    const auto keptSeconds = static_cast<std::int64_t>(std::ceil(c.kept->second - c.kept->first));
    EXPECT_EQ(stored.typingSeconds,
              c.kept->second == c.captured.second ? 90 : std::min<std::int64_t>(90, keptSeconds));
  }
}

// Writes at random places over random stored blocks: nothing stored changes,
// and no two blocks ever share a millisecond.
TEST_F(CapturedBlockTest, RandomWritesNeverOverlapOrChangeStoredBlocks) {
  std::mt19937_64 random(11);
  for (int round = 0; round < 20; ++round) {
    TestDatabase db;
    std::vector<BlockRow> expected;
    for (int i = 0; i < 40; ++i) {
      const std::int64_t start = kNoon + static_cast<std::int64_t>(random() % 3'600'000);
      const std::int64_t length = 500 + static_cast<std::int64_t>(random() % 300'000);
      const auto outcome =
          recordCapturedBlock(db.queue(), capturedRow(start, start + length), std::nullopt, context());
      const auto rows = db.queue().read([](Connection& conn) {
        return conn.fetchAll<BlockRow>("SELECT * FROM blocks ORDER BY id", {},
                                       [](const Row& r) { return BlockRow::decode(r); });
      });
      ASSERT_EQ(rows.size(), expected.size() + (outcome.result.inserted ? 1 : 0));
      for (std::size_t k = 0; k < expected.size(); ++k) ASSERT_EQ(rows[k], expected[k]) << round << " " << i;
      if (outcome.result.inserted) expected.push_back(rows.back());
    }
    auto sorted = expected;
    std::sort(sorted.begin(), sorted.end(),
              [](const BlockRow& a, const BlockRow& b) { return a.start < b.start; });
    for (std::size_t k = 1; k < sorted.size(); ++k) EXPECT_LE(sorted[k - 1].end, sorted[k].start) << round;
    for (const BlockRow& row : sorted) EXPECT_GE(row.end - row.start, 1'000);
  }
}

TEST_F(CapturedBlockTest, ThingIsUpsertedOnlyWithAWrittenBlock) {
  CapturedThing thing{"doc:notes", "notes", "doc", R"(["a"])", std::nullopt};
  auto first = record(capturedRow(kNoon, kNoon + 5'000), thing);
  ASSERT_TRUE(first.result.inserted);
  ASSERT_TRUE(first.thingID);
  // Dropped after truncation: no new thing is left without a block.
  CapturedThing other{"doc:other", "other", "doc", std::nullopt, std::nullopt};
  auto dropped = record(capturedRow(kNoon + 1'000, kNoon + 5'500), other);
  EXPECT_EQ(dropped.result, (CapturedBlockWriteResult{false, true}));
  EXPECT_EQ(dropped.thingID, std::nullopt);
  EXPECT_EQ(db_.count("SELECT COUNT(*) FROM things"), 1);
  EXPECT_EQ(blocks().at(0).thingID, first.thingID);
  EXPECT_EQ(db_.count("SELECT COUNT(*) FROM meta WHERE key = 'streamLinkerInputsDirty'"), 0);
}

TEST_F(CapturedBlockTest, UpsertThingKeepsOrReplacesFields) {
  db_.queue().write([](Connection& c) {
    const auto id = upsertThing(c, "repo:a/b", "a/b", "repo", R"(["x"])", "/src/b");
    EXPECT_EQ(upsertThing(c, "repo:a/b", "A/B", "page", std::nullopt, std::nullopt), id);
    EXPECT_EQ(c.queryText("SELECT anchors || ' ' || project_root || ' ' || label || ' ' || kind FROM things"),
              R"(["x"] /src/b A/B page)");
    EXPECT_EQ(upsertThing(c, "repo:a/b", "A/B", "page", R"(["y"])", "/src/c"), id);
    EXPECT_EQ(c.queryText("SELECT anchors || ' ' || project_root FROM things"), R"(["y"] /src/c)");
    EXPECT_NE(upsertThing(c, "repo:c/d", "c/d", "repo", std::nullopt, std::nullopt), id);
  });
}

TEST_F(CapturedBlockTest, UpsertMarksTheStreamLinkerDirtyOnlyOnAChange) {
  struct Case {
    const char* label;
    std::optional<std::string> anchors;
    bool dirty;
  };
  const Case cases[] = {
      {"notes", R"(["a"])", false},    // unchanged
      {"notes", std::nullopt, false},  // anchors kept
      {"Notes", std::nullopt, true},
      {"notes", R"(["b"])", true},
  };
  for (const auto& c : cases) {
    TestDatabase db;
    db.queue().write([&](Connection& conn) {
      upsertThing(conn, "doc:notes", "notes", "doc", R"(["a"])", std::nullopt);  // new: not dirty
      EXPECT_FALSE(conn.queryExists("SELECT 1 FROM meta WHERE key = 'streamLinkerInputsDirty'"));
      upsertThing(conn, "doc:notes", c.label, "doc", c.anchors, std::nullopt);
      EXPECT_EQ(conn.queryExists("SELECT 1 FROM meta WHERE key = 'streamLinkerInputsDirty'"), c.dirty)
          << c.label;
      // Works again while the marker exists.
      upsertThing(conn, "doc:notes", "renamed", "doc", std::nullopt, std::nullopt);
      EXPECT_TRUE(conn.queryExists("SELECT 1 FROM meta WHERE key = 'streamLinkerInputsDirty'"));
    });
  }
}

TEST_F(CapturedBlockTest, CopyEdgeIsOneRow) {
  db_.queue().write([](Connection& c) { insertCopyEdge(c, 42, "2024-06-10", "doc:a", "doc:b"); });
  EXPECT_EQ(db_.text("SELECT ts || ' ' || day || ' ' || from_key || ' ' || to_key FROM copy_edges"),
            "42 2024-06-10 doc:a doc:b");
  EXPECT_EQ(db_.count("SELECT COUNT(*) FROM meta WHERE key = 'streamLinkerInputsDirty'"), 0);
}

TEST_F(CapturedBlockTest, AFailedStatementLeavesNothing) {
  record(capturedRow(kNoon - 60'000, kNoon));
  db_.execute("INSERT INTO things (identity_key, label, kind) VALUES ('doc:notes', 'old', 'doc')");
  CapturedThing thing{"doc:notes", "notes", "doc", R"(["a"])", std::nullopt};
  const int failures = sweepInjectedFailures(db_, {"blocks", "things", "meta"},
                                             [&] { record(capturedRow(kNoon - 500, kNoon + 5'000), thing); });
  EXPECT_GE(failures, 4);
  EXPECT_EQ(db_.count("SELECT COUNT(*) FROM blocks"), 2);
  EXPECT_EQ(db_.text("SELECT label FROM things"), "notes");
}

// The index-backed latest end equals the plain maximum, with or without a
// ceiling, over blocks of mixed lengths.
TEST(LatestBlockEndTest, MatchesThePlainMaximum) {
  TestDatabase db;
  EXPECT_EQ(db.queue().read([](Connection& c) { return latestStoredBlockEnd(c); }), std::nullopt);
  std::mt19937_64 random(7);
  db.queue().write([&](Connection& c) {
    std::int64_t start = 0;
    for (int i = 0; i < 400; ++i) {
      start += static_cast<std::int64_t>(random() % 50'000);
      const std::int64_t length = (i % 37 == 0) ? 900'000 : static_cast<std::int64_t>(random() % 60'000);
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
          "VALUES (?, ?, 'A', 'a', 'Work', 'app', 'd')",
          start, start + length);
    }
  });
  db.queue().read([&](Connection& c) {
    EXPECT_EQ(latestStoredBlockEnd(c), c.queryInt64("SELECT MAX(end_ts) FROM blocks"));
    const std::int64_t maxEnd = *c.queryInt64("SELECT MAX(end_ts) FROM blocks");
    for (std::int64_t ceiling = -1; ceiling <= maxEnd + 10; ceiling += 9'973) {
      EXPECT_EQ(latestStoredBlockEndAtOrBefore(c, ceiling),
                c.queryInt64("SELECT MAX(end_ts) FROM blocks WHERE end_ts <= ?", sqlArguments(ceiling)))
          << ceiling;
    }
  });
}

TEST(LatestBlockEndTest, IsOneDescentOfTheEndIndex) {
  TestDatabase db;
  namespace sql = latest_block_end_sql;
  const std::pair<std::string_view, SqlArguments> statements[] = {
      {sql::kLatestEnd, {}},
      {sql::kLatestEndAtOrBefore, sqlArguments(1)},
  };
  for (const auto& [statement, arguments] : statements) {
    std::vector<std::string> plan;
    db.queue().read([&](Connection& c) {
      c.forEach("EXPLAIN QUERY PLAN " + std::string(statement), arguments,
                [&](const Row& row) { plan.push_back(row.text("detail")); });
    });
    ASSERT_EQ(plan.size(), 1u) << statement;
    EXPECT_EQ(plan[0].rfind("SEARCH blocks USING COVERING INDEX idx_blocks_end", 0), 0u)
        << statement << ": " << plan[0];
  }
}

// The work of the lookups a capture write makes does not depend on the
// longest block stored: SQLite's virtual-machine steps are counted with and
// without a 30-day and a 365-day block in a history of 1,000 blocks.
TEST(LatestBlockEndTest, CostDoesNotGrowWithTheLongestBlock) {
  const std::int64_t kDay = 86'400'000;
  const auto stepsOfLookups = [&](bool longBlocks) {
    TestDatabase db;
    db.queue().write([&](Connection& c) {
      const std::int64_t first = kNoon - 400 * kDay;
      for (int i = 0; i < 1'000; ++i) {
        const std::int64_t start = first + i * (400 * kDay / 1'000);
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
            "VALUES (?, ?, 'A', 'a', 'Work', 'app', 'd')",
            start, start + 60'000);
      }
      if (longBlocks) {
        for (const std::int64_t length : {30 * kDay, 365 * kDay}) {
          c.runWith(
              "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
              "VALUES (?, ?, 'A', 'a', 'Work', 'app', 'd')",
              kNoon - 380 * kDay, kNoon - 380 * kDay + length);
        }
      }
    });
    long steps = 0;
    db.queue().read([&](Connection& c) {
      testing::countingSqliteSteps(c, steps, [&] {
        (void)latestStoredBlockEnd(c);
        (void)latestStoredBlockEndAtOrBefore(c, kNoon);
        c.forEach(meeting_span_write_sql::kRestampedDays, sqlArguments(kNoon - 60'000, kNoon),
                  [](const Row&) {});
      });
    });
    return steps;
  };
  const long plain = stepsOfLookups(false);
  const long withLongBlocks = stepsOfLookups(true);
  EXPECT_LE(withLongBlocks, plain + 20) << "without long blocks: " << plain;
}

// The stored blocks a new block may collide with are found from the end
// index: only blocks that end after the new block's start are visited.
TEST(CapturedBlockCollisionTest, ReadsFromTheEndIndex) {
  TestDatabase db;
  std::vector<std::string> plan;
  db.queue().read([&](Connection& c) {
    c.forEach("EXPLAIN QUERY PLAN " + std::string(captured_block_sql::kBlocksEndingAfter), sqlArguments(1, 2),
              [&](const Row& row) { plan.push_back(row.text("detail")); });
  });
  ASSERT_FALSE(plan.empty());
  EXPECT_EQ(plan[0].rfind("SEARCH blocks USING INDEX idx_blocks_end (end_ts>?)", 0), 0u) << plan[0];
}

}  // namespace
}  // namespace orlune::testing
