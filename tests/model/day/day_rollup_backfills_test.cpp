#include "model/day/day_rollup_backfills.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "day_test_history.h"
#include "fake_stream_ownership.h"
#include "model/day/day_block_reads.h"

namespace orlune {
namespace {

using testing::dayTestAt;
using testing::DayTestBlock;
using testing::FakeStreamOwnershipReader;
using testing::insertDayTestBlock;
using testing::kDayTestHour;
using testing::MigratedTestDatabase;
using testing::RecordingDayFacts;

class DayRollupBackfillsTest : public ::testing::Test {
 protected:
  MigratedTestDatabase db;
  FakeStreamOwnershipReader streams;
  RecordingDayFacts dayFacts;
  OrluneDayRollupWriter writer{streams, dayFacts};
  const Calendar utc = Calendar::utc();
  std::vector<std::pair<std::size_t, std::size_t>> progress;

  DayRollupBackfills backfills(DayRollupBackfills::BeforeBackfillingDay hook = {}) {
    return DayRollupBackfills(
        db.queue(), utc, writer, std::move(hook),
        [this](std::size_t done, std::size_t total) { progress.emplace_back(done, total); });
  }
  void addBlockOn(int dayOffset, std::optional<std::int64_t> thing = std::nullopt) {
    db.queue().write([&](Connection& c) {
      insertDayTestBlock(c,
                         {dayTestAt(dayOffset, 9), dayTestAt(dayOffset, 10), "com.editor", "Editor", thing});
    });
  }
  void writeRollupOf(const std::string& day, std::int64_t nowMs) {
    db.queue().write([&](Connection& c) {
      writer.writeRollup(c, day, DayBlockReads::fetchDay(c, day), nowMs, utc, nullptr);
    });
  }
  std::vector<std::string> rollupDays() {
    return db.queue().read([](Connection& c) {
      return c.fetchAll<std::string>("SELECT day FROM day_rollups ORDER BY day", {},
                                     [](const Row& row) { return row.text("day"); });
    });
  }
  std::optional<std::string> marker() {
    return db.text("SELECT value FROM meta WHERE key = 'dayRollupBackfill'");
  }
  std::int64_t revision() { return db.count("SELECT revision FROM craft_evidence_state WHERE id = 1"); }
};

TEST_F(DayRollupBackfillsTest, MissingDaysAreWrittenInOrderUpToTheBoundAndMarked) {
  addBlockOn(0);
  addBlockOn(1);
  addBlockOn(2);
  addBlockOn(3);  // "today": the bound is exclusive
  writeRollupOf("2024-03-05", dayTestAt(4, 0));
  const auto revisionBefore = revision();
  std::vector<std::string> hooked;
  auto run = backfills([&](const std::string& day) { hooked.push_back(day); });
  EXPECT_EQ(run.backfillMissingDays("2024-03-07", dayTestAt(3, 12)), 2u);
  EXPECT_EQ(hooked, (std::vector<std::string>{"2024-03-04", "2024-03-06"}));
  EXPECT_EQ(rollupDays(), (std::vector<std::string>{"2024-03-04", "2024-03-05", "2024-03-06"}));
  EXPECT_EQ(marker(), "v1");
  EXPECT_EQ(revision(), revisionBefore + 2);
  EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 2}, {2, 2}}));
  // Once marked it reads nothing else.
  addBlockOn(-1);
  hooked.clear();
  EXPECT_EQ(run.backfillMissingDays("2024-03-07", dayTestAt(3, 12)), 0u);
  EXPECT_TRUE(hooked.empty());
}

TEST_F(DayRollupBackfillsTest, NoMissingDaysStillSetsTheMarker) {
  EXPECT_EQ(backfills().backfillMissingDays("2024-03-07", dayTestAt(3, 12)), 0u);
  EXPECT_EQ(marker(), "v1");
}

TEST_F(DayRollupBackfillsTest, AnEraseMeanwhileStopsCleanlyWithoutTheMarker) {
  for (int d = 0; d < 4; ++d) addBlockOn(d);
  auto run = backfills([&](const std::string& day) {
    if (day == "2024-03-06")
      db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('youProfileEraseEpoch', '1')");
  });
  EXPECT_EQ(run.backfillMissingDays("2024-03-10", dayTestAt(5, 0)), 2u);
  EXPECT_EQ(rollupDays(), (std::vector<std::string>{"2024-03-04", "2024-03-05"}));
  EXPECT_FALSE(marker());
  // The next launch lists the rest again and completes.
  EXPECT_EQ(backfills().backfillMissingDays("2024-03-10", dayTestAt(5, 0)), 2u);
  EXPECT_EQ(marker(), "v1");
}

TEST_F(DayRollupBackfillsTest, AFailingHookEndsTheBackfillAfterTheDaysAlreadyWritten) {
  addBlockOn(0);
  addBlockOn(1);
  auto run = backfills([](const std::string& day) {
    if (day == "2024-03-05") throw std::runtime_error("stop");
  });
  EXPECT_THROW(run.backfillMissingDays("2024-03-10", dayTestAt(5, 0)), std::runtime_error);
  EXPECT_EQ(rollupDays(), std::vector<std::string>{"2024-03-04"});
  EXPECT_FALSE(marker());
}

TEST_F(DayRollupBackfillsTest, ObservedTimeIsFilledFromTheDayAfterTheRecordBegan) {
  for (int d = 0; d < 4; ++d) addBlockOn(d);
  for (int d = 0; d < 4; ++d) writeRollupOf("2024-03-0" + std::to_string(4 + d), dayTestAt(d, 12));
  db.execute("DELETE FROM meta WHERE key = 'observationRecordSince'");
  EXPECT_EQ(backfills().backfillObservedMs(dayTestAt(3, 12)), 0u);  // no record start stored

  db.execute("INSERT INTO meta (key, value) VALUES ('observationRecordSince', '" +
             std::to_string(dayTestAt(1, 9)) + "')");
  db.execute("DELETE FROM blocks WHERE day = '2024-03-06'");  // a row whose day lost its blocks is skipped
  const auto revisionBefore = revision();
  EXPECT_EQ(backfills().backfillObservedMs(dayTestAt(3, 12)), 1u);
  const auto observed = [&](const char* day) {
    return db.text(std::string("SELECT CAST(observed_ms AS TEXT) FROM day_rollups WHERE day = '") + day +
                   "'");
  };
  EXPECT_FALSE(observed("2024-03-04"));                                  // before the record
  EXPECT_FALSE(observed("2024-03-05"));                                  // the record began at 09:00 that day
  EXPECT_FALSE(observed("2024-03-06"));                                  // no blocks
  EXPECT_EQ(observed("2024-03-07"), std::to_string(12 * kDayTestHour));  // today, up to now
  EXPECT_EQ(revision(), revisionBefore);  // only observed time and finalisation changed
}

TEST_F(DayRollupBackfillsTest, CreditsAreFilledThirtyTwoDaysPerWrite) {
  db.queue().write([](Connection& c) { testing::insertDayTestThing(c, 1); });
  streams.stored->own(1, 5);
  for (int d = 0; d < 70; ++d) addBlockOn(d, 1);
  db.queue().write([&](Connection& c) {
    for (int d = 0; d < 70; ++d) {
      const auto day = dayKey(dayTestAt(d, 0), Calendar::utc());
      writer.writeRollup(c, day, DayBlockReads::fetchDay(c, day), dayTestAt(80, 0), Calendar::utc(), nullptr);
    }
    c.run("UPDATE day_rollups SET credited_ms = NULL, uncredited_ms = NULL");
  });
  // A row whose total no longer matches its blocks keeps NULL credits.
  db.execute("UPDATE day_rollups SET total_active_ms = 1 WHERE day = '2024-03-04'");
  streams.loads = 0;
  EXPECT_EQ(backfills().backfillCreditedMs(), 69u);
  EXPECT_EQ(streams.loads, 3);  // one ownership per chunk
  EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{32, 70}, {64, 70}, {70, 70}}));
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM day_rollups WHERE credited_ms = 3600000 AND uncredited_ms = 0"),
            69);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM day_rollups WHERE credited_ms IS NULL"), 1);
  EXPECT_EQ(backfills().backfillCreditedMs(), 0u);
}

TEST_F(DayRollupBackfillsTest, CreditFillRefusesRowsItCannotTrust) {
  addBlockOn(0);
  writeRollupOf("2024-03-04", dayTestAt(1, 0));
  const auto fill = [&](const std::string& day) {
    return db.queue().write([&](Connection& c) { return writer.fillCreditedMs(c, day, *streams.stored); });
  };
  EXPECT_FALSE(fill("2024-03-04"));  // both columns present
  db.execute("UPDATE day_rollups SET credited_ms = NULL");
  EXPECT_TRUE(fill("2024-03-04"));
  EXPECT_FALSE(fill("2024-03-09"));  // no row
  db.execute("UPDATE day_rollups SET credited_ms = NULL");
  db.execute("DELETE FROM blocks");
  EXPECT_FALSE(fill("2024-03-04"));  // no blocks
}

}  // namespace
}  // namespace orlune
