#include <gtest/gtest.h>

#include "database/migration_repairs.h"
#include "database/migrations.h"
#include "database/sql/database_queue.h"
#include "services/egress_log_entry.h"
#include "services/in_memory_egress_ledger.h"
#include "services/persistent_egress_ledger.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using std::chrono::milliseconds;
using SystemClock = std::chrono::system_clock;

SystemClock::time_point at(std::int64_t ms) { return SystemClock::time_point(milliseconds(ms)); }

class EgressLedgerTest : public ::testing::Test {
 protected:
  EgressLedgerTest() {
    database = DatabaseQueue::open(dir / "journal.db");
    MigrationContext context;
    context.repairs = &repairs;
    context.nowMs = [] { return std::int64_t{1'700'000'000'000}; };
    context.currentCalendar = [] { return Calendar::utc(); };
    orluneMigrator(context).migrate(*database);
  }

  std::vector<std::int64_t> storedTimestamps() {
    return database->read([](Connection& c) {
      return c.fetchAll<std::int64_t>("SELECT ts FROM egress_log ORDER BY id", {},
                                      [](const Row& row) { return row.int64("ts"); });
    });
  }
  void insertRow(std::int64_t ts, const std::string& purpose, const std::string& host) {
    database->write([&](Connection& c) {
      c.runWith("INSERT INTO egress_log (ts, purpose, host, bytes_received) VALUES (?, ?, ?, 0)", ts, purpose,
                host);
    });
  }

  testing::TempDir dir;
  NoMigrationRepairs repairs;
  std::unique_ptr<DatabaseQueue> database;
};

TEST_F(EgressLedgerTest, StoresOneRowPerRecordWithNormalisedPurposes) {
  PersistentEgressLedger ledger(*database);
  ledger.record(EgressRecord::make(
      at(1'700'000'000'123), {EgressPurpose::siteMetadata, EgressPurpose::siteIcon, EgressPurpose::siteIcon},
      "example.com", 4096));
  auto rows = database->read([](Connection& c) { return EgressLogEntry::fetchRecent(c); });
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].purpose, "site-icon, site-metadata");
  EXPECT_EQ(rows[0].host, "example.com");
  EXPECT_EQ(rows[0].bytesReceived, 4096);
  EXPECT_EQ(rows[0].timestamp, at(1'700'000'000'123));
}

TEST_F(EgressLedgerTest, TrimsInInsertionOrderWhateverTheClockSays) {
  PersistentEgressLedger ledger(*database);
  for (int i = 0; i < 500; ++i) {
    ledger.record(EgressRecord::make(at(2'000'000'000'000 + i), {EgressPurpose::siteIcon}, "future.com", 0));
  }
  // The clock was set back: new records must still be kept, the oldest rows go.
  ledger.record(EgressRecord::make(at(1'000'000'000'000), {EgressPurpose::support}, "now.com", 0));
  ledger.record(EgressRecord::make(at(1'000'000'000'001), {EgressPurpose::support}, "now.com", 0));
  auto stamps = storedTimestamps();
  ASSERT_EQ(stamps.size(), 500u);
  EXPECT_EQ(stamps.front(), 2'000'000'000'002);
  EXPECT_EQ(stamps.back(), 1'000'000'000'001);
}

TEST_F(EgressLedgerTest, FailedWritesAreDropped) {
  PersistentEgressLedger ledger(
      *database, [](Connection&, std::int64_t, const std::string&, const std::string&, std::int64_t, int) {
        throw std::runtime_error("disk full");
      });
  EXPECT_NO_THROW(ledger.record(EgressRecord::make(at(1), {EgressPurpose::update}, "a.com", 0)));
  EXPECT_TRUE(storedTimestamps().empty());
}

TEST_F(EgressLedgerTest, ReadsTheNewest200AndTheRestOfTheLastMinute) {
  // 250 rows; ranked newest first (1 = newest), rows 195 to 215 share minute M.
  const std::int64_t minuteM = 1'700'000'000'000 / 60000 * 60000;
  auto tsOfRank = [&](std::int64_t rank) -> std::int64_t {
    if (rank < 195) return minuteM + (196 - rank) * 60000;          // one minute each, after M
    if (rank <= 215) return minuteM + 59000 - (rank - 195) * 1000;  // within M
    return minuteM - (rank - 215) * 60000;                          // before M
  };
  for (std::int64_t rank = 250; rank >= 1; --rank) insertRow(tsOfRank(rank), "site-icon", "h.com");
  auto rows = database->read([](Connection& c) { return EgressLogEntry::fetchRecent(c); });
  ASSERT_EQ(rows.size(), 215u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].timestamp, at(tsOfRank(static_cast<std::int64_t>(i) + 1))) << i;
  }
}

TEST_F(EgressLedgerTest, ExactlyTwoHundredRowsAreReadWhole) {
  for (int i = 0; i < 200; ++i) insertRow(1'700'000'000'000 + i, "update", "u.com");
  auto rows = database->read([](Connection& c) { return EgressLogEntry::fetchRecent(c); });
  EXPECT_EQ(rows.size(), 200u);
}

TEST(EgressLogGroupTest, GroupsByHostAndMinute) {
  const std::int64_t ten = 1'700'000'400'000 / 60000 * 60000;  // a minute start
  std::vector<EgressLogEntry> entries = {
      {4, at(ten + 59'000), "support", "s.com", 1},
      {3, at(ten + 10'000), "crash-report", "s.com", 1},
      {5, at(ten + 60'000), "support", "s.com", 1},
      {6, at(ten + 20'000), "site-icon, telemetry, site-icon", "o.com", 1},
  };
  auto groups = EgressLogGroup::groups(entries);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0], (EgressLogGroup{5, "s.com", "support", at(ten + 60'000)}));
  EXPECT_EQ(groups[1], (EgressLogGroup{4, "s.com", "support, crash-report", at(ten + 59'000)}));
  EXPECT_EQ(groups[2], (EgressLogGroup{6, "o.com", "site-icon, telemetry", at(ten + 20'000)}));
  EXPECT_EQ(EgressLogGroup::fromEntries({}), std::nullopt);
  EXPECT_EQ(splitPurposeText(" a ,,\tb\t, "), (std::vector<std::string>{"a", "b"}));
}

TEST(EgressRecordTest, UpdateRecordsAndPurposeTexts) {
  auto feed =
      EgressRecord::forUpdateFeed(std::string_view("https://updates.example.com/feed.json"), true, at(5));
  ASSERT_TRUE(feed);
  EXPECT_EQ(feed->purposeText(), "update, system-profile");
  EXPECT_EQ(feed->host, "updates.example.com");
  EXPECT_EQ(
      EgressRecord::forUpdateFeed(std::string_view("https://u.example.com/f"), false, at(5))->purposeText(),
      "update");
  EXPECT_EQ(EgressRecord::forUpdateFeed(std::nullopt, false, at(5)), std::nullopt);
  EXPECT_EQ(EgressRecord::forUpdateFeed(std::string_view("file:///tmp/feed"), false, at(5)), std::nullopt);
  EXPECT_EQ(EgressRecord::forUpdateDownload(std::nullopt, 10, at(5)), std::nullopt);
  EXPECT_EQ(
      EgressRecord::forUpdateDownload(std::string_view("https://d.example.com/x"), -3, at(5))->bytesReceived,
      0);

  EXPECT_EQ(egressPurposeFromRawText("crash-report"), EgressPurpose::crashReport);
  EXPECT_EQ(egressPurposeFromRawText("crashReport"), std::nullopt);
}

TEST(InMemoryEgressLedgerTest, KeepsTheNewestUpToCapacity) {
  InMemoryEgressLedger ledger(2);
  for (int i = 0; i < 3; ++i)
    ledger.record(EgressRecord::make(at(i), {EgressPurpose::update}, "h" + std::to_string(i), 0));
  auto entries = ledger.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].host, "h1");
  EXPECT_EQ(entries[1].host, "h2");
}

}  // namespace
}  // namespace orlune
