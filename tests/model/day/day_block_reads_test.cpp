#include "model/day/day_block_reads.h"

#include <gtest/gtest.h>

#include "day_test_history.h"

namespace orlune {
namespace {

using testing::dayTestAt;
using testing::DayTestBlock;
using testing::insertDayTestBlock;
using testing::MigratedTestDatabase;

class DayBlockReadsTest : public ::testing::Test {
 protected:
  MigratedTestDatabase db;
  std::int64_t add(const DayTestBlock& block) {
    return db.queue().write([&](Connection& c) { return insertDayTestBlock(c, block); });
  }
};

TEST_F(DayBlockReadsTest, AnEmptyDayReadsEmpty) {
  EXPECT_TRUE(DayBlockReads::readDay("2024-03-04", db.queue()).empty());
  EXPECT_FALSE(db.queue().read([](Connection& c) { return DayBlockReads::existsOnDay(c, "2024-03-04"); }));
}

TEST_F(DayBlockReadsTest, ADayComesInOrderOfStartEndAndId) {
  const auto late = add({dayTestAt(0, 10), dayTestAt(0, 11)});
  const auto longer = add({dayTestAt(0, 9), dayTestAt(0, 9.5)});
  const auto shorter = add({dayTestAt(0, 9), dayTestAt(0, 9.25)});
  const auto sameAsShorter = add({dayTestAt(0, 9), dayTestAt(0, 9.25)});
  add({dayTestAt(1, 9), dayTestAt(1, 10)});
  const auto blocks = DayBlockReads::readDay("2024-03-04", db.queue());
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0].id, shorter);
  EXPECT_EQ(blocks[1].id, sameAsShorter);
  EXPECT_EQ(blocks[2].id, longer);
  EXPECT_EQ(blocks[3].id, late);
  EXPECT_EQ(blocks[0].durationMs, 15 * 60'000);
  EXPECT_TRUE(db.queue().read([](Connection& c) { return DayBlockReads::existsOnDay(c, "2024-03-05"); }));
}

TEST_F(DayBlockReadsTest, BlocksOnSitesAreNamedAfterTheSite) {
  db.execute(
      "INSERT INTO site_identity (domain, name, updated_at) VALUES ('docs.example', 'Example Docs', 0)");
  db.execute("INSERT INTO site_identity (domain, name, updated_at) VALUES ('nameless.example', NULL, 0)");
  add({dayTestAt(0, 9), dayTestAt(0, 10), "org.mozilla.firefox", "Firefox", std::nullopt, "docs.example"});
  add({dayTestAt(0, 10), dayTestAt(0, 11), "org.mozilla.firefox", "Firefox", std::nullopt,
       "nameless.example"});
  add({dayTestAt(0, 11), dayTestAt(0, 12), "org.mozilla.firefox", "Firefox", std::nullopt, "github.com"});
  add({dayTestAt(0, 12), dayTestAt(0, 13), "org.mozilla.firefox", "Firefox", std::nullopt, ""});
  add({dayTestAt(0, 13), dayTestAt(0, 14), "org.mozilla.firefox", "Firefox"});
  const auto blocks = DayBlockReads::readDay("2024-03-04", db.queue());
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(blocks[0].appName, "Example Docs");
  EXPECT_EQ(blocks[0].sourceAppName, "Firefox");
  EXPECT_EQ(blocks[1].appName, "nameless.example");
  EXPECT_NE(blocks[2].appName, "Firefox");  // a built-in brand name
  EXPECT_EQ(blocks[3].appName, "Firefox");  // an empty site keeps the application's name
  EXPECT_EQ(blocks[4].appName, "Firefox");
}

TEST_F(DayBlockReadsTest, RangesIncludeBothEndsAndAnInvertedRangeIsEmpty) {
  add({dayTestAt(0, 10), dayTestAt(0, 11)});
  add({dayTestAt(1, 9), dayTestAt(1, 10)});
  add({dayTestAt(2, 8), dayTestAt(2, 9)});
  add({dayTestAt(3, 8), dayTestAt(3, 9)});
  db.queue().read([](Connection& c) {
    const auto range = DayBlockReads::fetchDays(c, "2024-03-05", "2024-03-06");
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[0].day, "2024-03-05");
    EXPECT_EQ(range[1].day, "2024-03-06");
    EXPECT_EQ(DayBlockReads::fetchDays(c, "2024-03-04", "2024-03-04").size(), 1u);
    EXPECT_TRUE(DayBlockReads::fetchDays(c, "2024-03-06", "2024-03-05").empty());
  });
}

TEST_F(DayBlockReadsTest, RowsWithoutAnIdAreSkipped) {
  BlockRow withId;
  withId.id = 5;
  withId.bundleID = "a";
  BlockRow withoutId;
  withoutId.bundleID = "b";
  const auto blocks = db.queue().read([&](Connection& c) {
    return DayBlockReads::fetchAll({withoutId, withId}, c);
  });
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].id, 5);
}

// The reads take the columns by position; they must give exactly what
// decoding whole rows by name gives, on rows that use every column.
std::vector<Block> blocksDecodedByName(Connection& c, std::string_view firstDay, std::string_view lastDay) {
  std::vector<BlockRow> rows;
  c.forEach("SELECT * FROM blocks WHERE day >= ? AND day <= ? ORDER BY day, start_ts, end_ts, id",
            sqlArguments(firstDay, lastDay), [&](const Row& row) { rows.push_back(BlockRow::decode(row)); });
  return DayBlockReads::fetchAll(std::move(rows), c);
}

TEST_F(DayBlockReadsTest, ReadsEqualDecodingWholeRowsByName) {
  db.execute(
      "INSERT INTO site_identity (domain, name, updated_at) VALUES ('docs.example', 'Example Docs', 0)");
  add({dayTestAt(0, 9), dayTestAt(0, 10), "org.mozilla.firefox", "Firefox", std::nullopt, "docs.example"});
  add({dayTestAt(0, 10), dayTestAt(0, 11)});
  add({dayTestAt(1, 9), dayTestAt(1, 9.5), "org.gnome.Terminal", "Terminal"});
  add({dayTestAt(2, 23), dayTestAt(3, 1)});
  // Every optional column set on one block, none on another; engagement
  // signals both consistent and not; a terminal agent.
  db.execute(
      "UPDATE blocks SET window_title = 'Notes — Editor', url = 'https://docs.example/a', app_path = "
      "'/usr/bin/x', "
      "document_path = '/home/u/notes.txt', entity = 'notes', thing_id = 7, work_type = 'Writing', "
      "typing_seconds = 30, active_seconds = 60, media_seconds = 5, video_seconds = 2, ended_pulled = 1, "
      "engagement_signal_version = 1, first_typing_offset_ms = 1000, brief_departure_count = 2, "
      "brief_departure_duration_ms = 4000, terminal_program = 'vim' WHERE id = 1");
  db.execute(
      "UPDATE blocks SET terminal_tool = 'claude_code', terminal_program = 'claude', "
      "engagement_signal_version = 1, "
      "brief_departure_count = 0, brief_departure_duration_ms = 5 WHERE id = 3");
  db.execute("UPDATE blocks SET terminal_tool = 'not-a-tool' WHERE id = 4");
  db.queue().read([](Connection& c) {
    const auto byName = blocksDecodedByName(c, "2024-03-04", "2024-03-06");
    ASSERT_EQ(byName.size(), 4u);
    EXPECT_EQ(DayBlockReads::fetchDaysInDayOrder(c, "2024-03-04", "2024-03-06"), byName);
    EXPECT_EQ(DayBlockReads::fetchDay(c, "2024-03-04"), blocksDecodedByName(c, "2024-03-04", "2024-03-04"));
    EXPECT_EQ(DayBlockReads::fetchDays(c, "2024-03-04", "2024-03-06"), byName);
    EXPECT_TRUE(byName[0].engagement.has_value());
    EXPECT_TRUE(byName[2].terminalAgent.has_value());
  });
}

TEST_F(DayBlockReadsTest, AValueOfTheWrongKindFailsTheRead) {
  add({dayTestAt(0, 9), dayTestAt(0, 10)});
  for (const char* update :
       {"UPDATE blocks SET thing_id = 'seven'", "UPDATE blocks SET ended_pulled = 2",
        "UPDATE blocks SET start_ts = 'early', end_ts = 'late'", "UPDATE blocks SET url = x'00'"}) {
    SCOPED_TRACE(update);
    MigratedTestDatabase fresh;
    fresh.queue().write([&](Connection& c) { insertDayTestBlock(c, {dayTestAt(0, 9), dayTestAt(0, 10)}); });
    fresh.execute(update);
    fresh.queue().read([](Connection& c) {
      EXPECT_THROW(blocksDecodedByName(c, "2024-03-04", "2024-03-04"), DecodingError);
      EXPECT_THROW(DayBlockReads::fetchDay(c, "2024-03-04"), DecodingError);
      EXPECT_THROW(DayBlockReads::fetchDaysInDayOrder(c, "2024-03-04", "2024-03-04"), DecodingError);
    });
  }
}

}  // namespace
}  // namespace orlune
