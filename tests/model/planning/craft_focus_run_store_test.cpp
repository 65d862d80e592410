#include "model/planning/craft_focus_run_store.h"

#include <gtest/gtest.h>

#include <limits>

#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/planning/craft_focus_history.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

constexpr std::int64_t kStoreMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kStoreMin = std::numeric_limits<std::int64_t>::min();

CraftFocusDayRuns storeTestRuns() {
  CraftFocusDayRuns runs;
  runs.revision = -77;
  const auto add = [&](CraftFocusDayRuns::Run run, std::vector<std::pair<WorkType, std::int64_t>> types) {
    run.firstType = static_cast<std::uint32_t>(runs.types.size());
    run.typeCount = static_cast<std::uint32_t>(types.size());
    runs.types.insert(runs.types.end(), types.begin(), types.end());
    runs.runs.push_back(run);
  };
  add({1'700'000'000'000, 1'700'000'600'000, 540'000, 3, 9}, {{WorkType::coding, 540'000}});
  add({1'700'000'700'000, 1'700'004'000'000, 3'000'000, 3, 10},
      {{WorkType::meeting, 5}, {WorkType::coding, 10}, {WorkType::unclassified, kStoreMax}});
  add({1'699'000'000'000, 1'699'000'000'000, 0, 7, 23}, {});  // earlier than the run before it
  add({kStoreMin, kStoreMax, kStoreMin, 1, -5}, {});
  add({kStoreMax, kStoreMin, kStoreMax, 2, 99}, {{WorkType::coding, kStoreMin}});
  return runs;
}

TEST(CraftFocusRunStoreTest, RecordsReadBackExactly) {
  for (const CraftFocusDayRuns& runs : {CraftFocusDayRuns{}, storeTestRuns()}) {
    const auto bytes = CraftFocusRunStore::encode(runs);
    const auto decoded = CraftFocusRunStore::decode(bytes, runs.revision);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, runs);
  }
}

TEST(CraftFocusRunStoreTest, BytesThatAreNoRecordReadAsNothing) {
  const auto bytes = CraftFocusRunStore::encode(storeTestRuns());
  // Every shorter prefix, and one byte more.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    EXPECT_FALSE(CraftFocusRunStore::decode(std::span(bytes.data(), length), 0)) << length;
  }
  auto longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(CraftFocusRunStore::decode(longer, 0));
  // Another encoding's first byte.
  auto otherVersion = bytes;
  otherVersion[0] = 2;
  EXPECT_FALSE(CraftFocusRunStore::decode(otherVersion, 0));
  // One run whose work types are out of range or out of order.
  const std::vector<std::vector<std::uint8_t>> damaged = {
      {1, 1, 2, 2, 2, 2, 2, 1, 11, 0},       // type 11
      {1, 1, 2, 2, 2, 2, 2, 2, 1, 0, 1, 0},  // the same type twice
      {1, 1, 2, 2, 2, 2, 2, 12},             // more types than there are
      {1, 0xff, 0xff, 0xff, 0xff, 0x0f, 2},  // more runs than bytes
      {1, 1, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 2, 2, 2, 2, 0},  // over 64 bits
  };
  for (const auto& record : damaged) EXPECT_FALSE(CraftFocusRunStore::decode(record, 0)) << record.size();
  const std::vector<std::uint8_t> fine = {1, 1, 2, 2, 2, 2, 2, 2, 1, 0, 2, 0};
  EXPECT_TRUE(CraftFocusRunStore::decode(fine, 0));
}

TEST(CraftFocusRunStoreTest, TheKeyNamesTheZoneAndTheEncoding) {
  const std::string utc = CraftFocusRunStore::cutKey(Calendar::utc());
  EXPECT_EQ(utc, CraftFocusRunStore::cutKey(Calendar::utc()));
  EXPECT_NE(utc, CraftFocusRunStore::cutKey(*Calendar::inZone("Europe/Berlin")));
  EXPECT_EQ(utc.rfind(Calendar::utc().zoneIdentifier() + "|", 0), 0u) << utc;
}

// The small recorded history with every day but the last finalized.
struct StoredRunsHistory {
  StoredRunsHistory() : copy(testing::YearHistoryShape::small()), queue(DatabaseQueue::open(copy.path())) {
    const auto& days = copy.summary().days;
    queue->write([&](Connection& c) {
      for (std::size_t i = 0; i + 1 < days.size(); ++i) {
        c.runWith(
            "INSERT INTO day_summaries (day, tense, source, segments, signature, updated_at) "
            "VALUES (?, 'past', 'test', '[]', 'final', 0)",
            days[i]);
      }
    });
  }
  std::size_t finalized() const { return copy.summary().days.size() - 1; }
  const std::string& target() const { return copy.summary().days.back(); }
  std::int64_t storedDays() {
    return queue->read([](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM block_focus_runs"); })
        .value_or(-1);
  }
  // The history as a program just started reads it (nothing kept in memory),
  // and as cut from the blocks alone.
  std::pair<CraftFocusHistory, CraftFocusHistory> coldAndCut(const Calendar& calendar) {
    CraftFocusRunCache cache;
    return queue->read([&](Connection& c) {
      return std::make_pair(CraftFocusHistory::read(c, target(), calendar, cache),
                            CraftFocusHistory::read(c, target(), calendar));
    });
  }

  testing::YearHistoryCopy copy;
  std::unique_ptr<DatabaseQueue> queue;
  Calendar calendar = testing::yearHistoryCalendar();
};

TEST(CraftFocusRunStoreTest, StoredRunsGiveTheHistoryTheBlocksGive) {
  StoredRunsHistory h;
  ASSERT_GE(h.finalized(), 4u);
  // In batches, newest days first, until none is left.
  std::size_t stored = 0;
  std::size_t batches = 0;
  for (std::size_t batch = 3; batch == 3; ++batches) {
    batch = h.queue->write([&](Connection& c) { return CraftFocusRunStore::storeMissing(c, h.calendar, 3); });
    stored += batch;
  }
  EXPECT_EQ(stored, h.finalized());
  EXPECT_EQ(batches, h.finalized() / 3 + 1);
  EXPECT_EQ(h.storedDays(), static_cast<std::int64_t>(h.finalized()));
  const auto [cold, cut] = h.coldAndCut(h.calendar);
  EXPECT_GT(cut.compactOutcomes().size(), 100u);
  EXPECT_TRUE(cold == cut);

  // The read takes the stored runs: a stored record that differs shows.
  const std::string day = h.copy.summary().days[1];
  h.queue->write([&](Connection& c) {
    c.run("UPDATE block_focus_runs SET runs = ? WHERE day = ?",
          sqlArguments(Blob{CraftFocusRunStore::encode(CraftFocusDayRuns{})}, day));
  });
  EXPECT_FALSE(h.coldAndCut(h.calendar).first == cut);
  // Not when it is damaged, nor under another key: the day is cut again.
  h.queue->write([&](Connection& c) {
    c.run("UPDATE block_focus_runs SET runs = x'01ff' WHERE day = ?", sqlArguments(day));
  });
  EXPECT_TRUE(h.coldAndCut(h.calendar).first == cut);
  const Calendar elsewhere = *Calendar::inZone(
      h.calendar.zoneIdentifier() == "Pacific/Auckland" ? "America/Los_Angeles" : "Pacific/Auckland");
  const auto [coldElsewhere, cutElsewhere] = h.coldAndCut(elsewhere);
  EXPECT_FALSE(cutElsewhere == cut);
  EXPECT_TRUE(coldElsewhere == cutElsewhere);
}

TEST(CraftFocusRunStoreTest, AChangedDayLosesItsStoredRuns) {
  StoredRunsHistory h;
  h.queue->write([&](Connection& c) { CraftFocusRunStore::storeMissing(c, h.calendar, 1'000); });
  const auto& days = h.copy.summary().days;
  const auto all = static_cast<std::int64_t>(h.finalized());
  // A changed block and a purged day drop their day's row in the same write.
  h.queue->write([&](Connection& c) {
    c.run("UPDATE blocks SET bundle_id = 'com.example.changed' WHERE day = ?", sqlArguments(days[1]));
    c.run("DELETE FROM blocks WHERE day = ?", sqlArguments(days[2]));
  });
  EXPECT_EQ(h.storedDays(), all - 2);
  const auto [cold, cut] = h.coldAndCut(h.calendar);
  EXPECT_TRUE(cold == cut);
  // The changed day is stored again; the purged one has nothing to store.
  EXPECT_EQ(
      h.queue->write([&](Connection& c) { return CraftFocusRunStore::storeMissing(c, h.calendar, 1'000); }),
      1u);
  EXPECT_EQ(h.storedDays(), all - 1);
  h.queue->write([](Connection& c) { c.run("DELETE FROM block_focus_revisions"); });
  EXPECT_EQ(h.storedDays(), 0);
}

TEST(CraftFocusRunStoreTest, AReadInsideAWriteStoresWhatItCuts) {
  StoredRunsHistory h;
  struct RolledBack {};
  try {
    h.queue->write([&](Connection& c) {
      CraftFocusRunCache cache;
      CraftFocusHistory::read(c, h.target(), h.calendar, cache);
      throw RolledBack{};
    });
  } catch (const RolledBack&) {
  }
  EXPECT_EQ(h.storedDays(), 0);
  CraftFocusRunCache cache;
  const auto inWrite = h.queue->write(
      [&](Connection& c) { return CraftFocusHistory::read(c, h.target(), h.calendar, cache); });
  EXPECT_FALSE(cache.holdsHistory());  // kept only in the database
  EXPECT_EQ(h.storedDays(), static_cast<std::int64_t>(h.finalized()));
  EXPECT_TRUE(inWrite == h.coldAndCut(h.calendar).second);
}

}  // namespace
}  // namespace orlune
