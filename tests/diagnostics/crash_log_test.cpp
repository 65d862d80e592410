#include "diagnostics/crash_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/sql/connection.h"
#include "diagnostics/crash_log_store.h"
#include "diagnostics/crash_summary_json.h"
#include "settings/meta_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

CrashSummary loggedCrash(std::int64_t signal) {
  CrashSummary s;
  s.appVersion = "1.0";
  s.signal = signal;
  s.frames = {{"orlune", static_cast<std::uint64_t>(signal) * 16}};
  return s;
}

std::vector<double> instants(const CrashLog& log) {
  std::vector<double> out;
  for (const auto& crash : log.crashes) out.push_back(crash.crashedAtMs);
  return out;
}

TEST(CrashLogTest, RecordKeepsTheFiveNewestAndDropsRepeats) {
  CrashLog log;
  log.record({{1000, loggedCrash(11)}, {3000, loggedCrash(11)}, {2000, loggedCrash(6)}});
  EXPECT_EQ(instants(log), (std::vector<double>{3000, 2000, 1000}));
  for (const auto& crash : log.crashes) {
    EXPECT_FALSE(crash.offered);
    EXPECT_FALSE(crash.sent);
    EXPECT_TRUE(crash.summary.crashedAt);  // filled from the instant
  }

  // The same crash again (its message differs), and twice in one delivery.
  CrashSummary again = loggedCrash(11);
  again.exceptionMessage = "different";
  log.record({{1000, again}, {4000, loggedCrash(4)}, {4000, loggedCrash(4)}});
  EXPECT_EQ(instants(log), (std::vector<double>{4000, 3000, 2000, 1000}));

  // A sixth, newer crash pushes out the oldest; one older than all five is dropped.
  log.record({{5000, loggedCrash(8)}, {6000, loggedCrash(5)}});
  EXPECT_EQ(instants(log), (std::vector<double>{6000, 5000, 4000, 3000, 2000}));
  log.record({{10, loggedCrash(7)}});
  EXPECT_EQ(instants(log), (std::vector<double>{6000, 5000, 4000, 3000, 2000}));
}

TEST(CrashLogTest, EqualInstantsKeepTheirOrder) {
  CrashLog log;
  log.record({{1000, loggedCrash(4)}, {1000, loggedCrash(6)}, {900, loggedCrash(8)}});
  ASSERT_EQ(log.crashes.size(), 3u);
  EXPECT_EQ(log.crashes[0].summary.signal, 4);
  EXPECT_EQ(log.crashes[1].summary.signal, 6);
}

TEST(CrashLogTest, FlagsAndOrders) {
  CrashLog log;
  log.record({{1, loggedCrash(4)}, {2, loggedCrash(6)}, {3, loggedCrash(8)}});
  EXPECT_EQ(log.firstUnoffered()->crashedAtMs, 3);
  const auto unsent = log.unsentOldestFirst();
  ASSERT_EQ(unsent.size(), 3u);
  EXPECT_EQ(unsent.front().crashedAtMs, 1);
  EXPECT_EQ(unsent.back().crashedAtMs, 3);

  log.markSent(unsent.front());
  EXPECT_EQ(log.unsentOldestFirst().front().crashedAtMs, 2);
  // Full equality: a crash that differs in a text is not marked.
  CrashLogEntry other = unsent[1];
  other.summary.exceptionMessage = "x";
  log.markSent(other);
  EXPECT_EQ(log.unsentOldestFirst().size(), 2u);

  log.markAllOffered();
  EXPECT_EQ(log.firstUnoffered(), std::nullopt);
}

TEST(CrashLogTest, OneAcceptanceMarksEqualTwins) {
  CrashLog log;
  const CrashLogEntry twin{7, loggedCrash(11).sanitized(7), false, false};
  log.crashes = {twin, twin};
  log.markSent(twin);
  EXPECT_TRUE(log.crashes[0].sent);
  EXPECT_TRUE(log.crashes[1].sent);
}

class CrashLogStoreTest : public ::testing::Test {
 protected:
  std::optional<std::string> storedText() {
    return database.queue().read(
        [](Connection& db) { return MetaStore::value(MetaStore::Key::crashSummaries, db); });
  }
  void store(const std::string& text) {
    database.queue().write(
        [&](Connection& db) { MetaStore::setValue(MetaStore::Key::crashSummaries, text, db); });
  }
  CrashLog read() {
    return database.queue().read([](Connection& db) { return readCrashLog(db); });
  }
  CrashLog update(const std::function<void(CrashLog&)>& change) {
    return database.queue().write([&](Connection& db) { return updateCrashLog(db, change); });
  }

  testing::MigratedTestDatabase database;
};

TEST_F(CrashLogStoreTest, StoresAnArrayNewestFirstAndDeletesTheKeyWhenEmpty) {
  EXPECT_EQ(read(), CrashLog{});
  const CrashLog stored = update([](CrashLog& log) { log.record({{1500.25, loggedCrash(11)}}); });
  ASSERT_EQ(stored.crashes.size(), 1u);
  const auto text = storedText();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->front(), '[');
  EXPECT_NE(text->find(R"("crashedAt":1500.25,"offered":false,"sent":false,"summary":{"appBuild")"),
            std::string::npos)
      << *text;
  EXPECT_EQ(read(), stored);

  update([](CrashLog& log) { log.crashes.clear(); });
  EXPECT_EQ(storedText(), std::nullopt);
}

TEST_F(CrashLogStoreTest, UnreadableValuesReadAsEmptyAndTheNextUpdateReplacesThem) {
  for (const char* damaged :
       {"not json", "{}", R"([{"crashedAt":1,"summary":{},"offered":false,"sent":false}])",
        R"([{"crashedAt":1,"summary":{"frames":[]},"offered":false}])"}) {
    store(damaged);
    EXPECT_EQ(read(), CrashLog{}) << damaged;
  }
  update([](CrashLog&) {});
  EXPECT_EQ(storedText(), std::nullopt);
}

TEST_F(CrashLogStoreTest, StoredValuesAreRepairedAndSortedOnRead) {
  // An older entry first, a summary without crashedAt, a type out of range.
  store(R"([{"crashedAt":1000,"offered":true,"sent":false,"summary":{"frames":[],"crashedAt":null}},)"
        R"({"crashedAt":2000.5,"offered":false,"sent":true,"summary":{"frames":[],"exceptionType":300,)"
        R"("crashedAt":"2001-01-01T00:00:00Z"}}])");
  const CrashLog log = read();
  ASSERT_EQ(log.crashes.size(), 2u);
  EXPECT_EQ(log.crashes[0].crashedAtMs, 2000.5);
  EXPECT_EQ(log.crashes[0].summary.exceptionType, std::nullopt);
  EXPECT_EQ(log.crashes[0].summary.crashedAt, "2001-01-01T00:00:00Z");
  EXPECT_TRUE(log.crashes[0].sent);
  EXPECT_EQ(log.crashes[1].summary.crashedAt, "1970-01-01T00:00:01Z");
  EXPECT_TRUE(log.crashes[1].offered);
}

TEST_F(CrashLogStoreTest, MarkingOfferedChangesEveryEntry) {
  update([](CrashLog& log) { log.record({{1, loggedCrash(4)}, {2, loggedCrash(6)}}); });
  database.queue().write([](Connection& db) { markStoredCrashesOffered(db); });
  const CrashLog log = read();
  ASSERT_EQ(log.crashes.size(), 2u);
  EXPECT_TRUE(log.crashes[0].offered && log.crashes[1].offered);
  EXPECT_FALSE(log.crashes[0].sent || log.crashes[1].sent);
}

}  // namespace
}  // namespace orlune
