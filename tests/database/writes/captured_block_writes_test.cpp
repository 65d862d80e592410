#include "database/writes/captured_block_writes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "base/memory_log_backend.h"
#include "database/queries/latest_block_end.h"
#include "database/records/block_row.h"
#include "database/sql/connection.h"
#include "database/writes/meeting_span_write.h"
#include "test_database.h"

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
  CapturedBlockContext context(std::int64_t nowMs, Calendar calendar = Calendar::utc()) {
    return CapturedBlockContext{links_, std::move(calendar), nowMs};
  }
  CapturedBlockOutcome record(const BlockRow& row, std::int64_t nowMs = kNoon + 3'600'000,
                              const std::optional<CapturedThing>& thing = std::nullopt,
                              Calendar calendar = Calendar::utc()) {
    return recordCapturedBlock(db_.queue(), row, thing, context(nowMs, std::move(calendar)));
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
    auto ctx = context(kNoon + 3'600'000);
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
  EXPECT_EQ(record(capturedRow(before, before + 90'000), kNoon + 86'400'000, std::nullopt, berlin).result,
            (CapturedBlockWriteResult{true, false}));
  // Captured at 23:59:40, moved across local midnight: the key of the new
  // start, not capture's.
  EXPECT_EQ(
      record(capturedRow(before + 40'000, before + 180'000), kNoon + 86'400'000, std::nullopt, berlin).result,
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

// A block written while the clock ran ahead must not swallow every later
// block once the clock is set back.
TEST_F(CapturedBlockTest, StoredEndsInTheFutureAreIgnored) {
  const std::int64_t now = kNoon;
  record(capturedRow(now - 600'000, now - 300'000), now);                  // ends 5 min ago
  record(capturedRow(now + 3'600'000, now + 7'200'000), now + 7'200'000);  // written under a fast clock
  // Back at the right time: starts after the true latest end, kept whole.
  auto outcome = record(capturedRow(now - 240'000, now - 60'000), now);
  EXPECT_EQ(outcome.result, (CapturedBlockWriteResult{true, false}));
  EXPECT_TRUE(outcome.ignoredFutureEnd);
  // Still truncated against the latest end that is not in the future.
  outcome = record(capturedRow(now - 90'000, now), now);
  EXPECT_EQ(outcome.result, (CapturedBlockWriteResult{true, true}));
  EXPECT_EQ(blocks().back().start, now - 60'000);
  // An end within the tolerance still counts.
  record(capturedRow(now, now + 30'000), now + 30'000);
  outcome = record(capturedRow(now + 5'000, now + 30'500), now);
  EXPECT_EQ(outcome.result, (CapturedBlockWriteResult{false, true}));
}

TEST_F(CapturedBlockTest, ThingIsUpsertedOnlyWithAWrittenBlock) {
  CapturedThing thing{"doc:notes", "notes", "doc", R"(["a"])", std::nullopt};
  auto first = record(capturedRow(kNoon, kNoon + 5'000), kNoon + 10'000, thing);
  ASSERT_TRUE(first.result.inserted);
  ASSERT_TRUE(first.thingID);
  // Dropped after truncation: no new thing is left without a block.
  CapturedThing other{"doc:other", "other", "doc", std::nullopt, std::nullopt};
  auto dropped = record(capturedRow(kNoon + 1'000, kNoon + 5'500), kNoon + 10'000, other);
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
  const int failures = sweepInjectedFailures(db_, {"blocks", "things", "meta"}, [&] {
    record(capturedRow(kNoon - 500, kNoon + 5'000), kNoon + 60'000, thing);
  });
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
      sqlite3_progress_handler(
          c.handle(), 1,
          [](void* counter) {
            ++*static_cast<long*>(counter);
            return 0;
          },
          &steps);
      (void)latestStoredBlockEnd(c);
      (void)latestStoredBlockEndAtOrBefore(c, kNoon);
      c.forEach(meeting_span_write_sql::kRestampedDays, sqlArguments(kNoon - 60'000, kNoon),
                [](const Row&) {});
      sqlite3_progress_handler(c.handle(), 0, nullptr, nullptr);
    });
    return steps;
  };
  const long plain = stepsOfLookups(false);
  const long withLongBlocks = stepsOfLookups(true);
  EXPECT_LE(withLongBlocks, plain + 20) << "without long blocks: " << plain;
}

// A block written under a clock that ran ahead is clamped by the first write
// that finds its end in the future, so it never overlaps the blocks recorded
// after the clock was set back.
TEST_F(CapturedBlockTest, StoredFutureEndsAreClampedSoNoSecondCountsTwice) {
  const std::int64_t now = kNoon;
  record(capturedRow(now - 600'000, now - 300'000), now);
  // Written while the clock ran 30 minutes and 13 hours ahead.
  record(capturedRow(now - 120'000, now + 1'800'000), now + 1'800'000);
  const std::int64_t tomorrow = now + 13 * 3'600'000;
  record(capturedRow(tomorrow, tomorrow + 100'000), tomorrow + 100'000);

  auto backend = std::make_shared<MemoryLogBackend>();
  Logger logger(backend);
  auto clockSetBack = context(now);
  clockSetBack.logger = &logger;
  auto outcome = recordCapturedBlock(db_.queue(), capturedRow(now - 60'000, now), std::nullopt, clockSetBack);
  EXPECT_TRUE(outcome.result.inserted);
  EXPECT_TRUE(outcome.ignoredFutureEnd);
  EXPECT_EQ(outcome.clampedFutureBlocks, 2);
  // The next write finds nothing in the future and logs nothing more.
  outcome = recordCapturedBlock(db_.queue(), capturedRow(now, now + 30'000), std::nullopt,
                                CapturedBlockContext{links_, Calendar::utc(), now + 30'000, &logger});
  EXPECT_FALSE(outcome.ignoredFutureEnd);
  EXPECT_EQ(outcome.clampedFutureBlocks, 0);
  ASSERT_EQ(backend->records().size(), 1u);
  EXPECT_EQ(backend->records()[0].level, LogLevel::Warning);

  auto rows = blocks();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1].start, now - 120'000);
  EXPECT_EQ(rows[1].end, now - 60'000);    // ends where the new block starts
  EXPECT_EQ(rows[2].start, now - 60'000);  // wholly in the future: emptied
  EXPECT_EQ(rows[2].end, now - 60'000);
  EXPECT_EQ(rows[2].day, "2024-06-10");
  // No two blocks share a second.
  std::sort(rows.begin(), rows.end(), [](const BlockRow& a, const BlockRow& b) { return a.start < b.start; });
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_LE(rows[i - 1].end, rows[i].start) << i;
  }
}

// The first block after the clock was set back an hour: what the old time
// stored after its start gives way, whether it ends in the future or not, and
// the block is stored whole where the start clamp would have cut it away.
TEST_F(CapturedBlockTest, ABlockRestartingTheTimeLineIsStoredWhole) {
  const std::int64_t hour = 3'600'000;
  const std::int64_t setBackTo = kNoon;
  for (const bool restarts : {false, true}) {
    SCOPED_TRACE(restarts ? "restarting the time line" : "a plain write");
    TestDatabase db;
    const auto write = [&](std::int64_t start, std::int64_t end, bool restartsTimeLine) {
      auto at = context(end);
      at.restartsTimeLine = restartsTimeLine;
      return recordCapturedBlock(db.queue(), capturedRow(start, end), std::nullopt, at);
    };
    // Recorded under the old time, up to an hour ahead of the new one.
    write(setBackTo - 1'800'000, setBackTo + 600'000, false);
    write(setBackTo + 600'000, setBackTo + hour, false);
    // The new time line's one long block, closed an hour after the set-back.
    const auto outcome = write(setBackTo, setBackTo + hour, restarts);
    const auto stored = db.queue().read([](Connection& c) {
      return c.queryText(
          "SELECT group_concat(start_ts || '-' || end_ts, ' ') FROM "
          "(SELECT start_ts, end_ts FROM blocks WHERE end_ts > start_ts ORDER BY start_ts)");
    });
    if (restarts) {
      EXPECT_TRUE(outcome.result.inserted);
      EXPECT_FALSE(outcome.result.didTruncate);
      EXPECT_EQ(outcome.clampedFutureBlocks, 2);
      EXPECT_EQ(stored, std::to_string(setBackTo - 1'800'000) + "-" + std::to_string(setBackTo) + " " +
                            std::to_string(setBackTo) + "-" + std::to_string(setBackTo + hour));
    } else {
      EXPECT_FALSE(outcome.result.inserted);  // cut to nothing against the old hour
    }
  }
}

}  // namespace
}  // namespace orlune::testing
