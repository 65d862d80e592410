#include "profile/daily_facts/you_profile_maintenance.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/manual_clock.h"
#include "base/memory_log_backend.h"
#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "profile/daily_facts/you_profile_attribution.h"
#include "settings/meta_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

constexpr std::int64_t kMaintenanceNow = 1'710'936'000'000;          // 2024-03-20 12:00 UTC
constexpr std::int64_t kMaintenanceRecordSince = 1'710'028'800'000;  // 2024-03-10 00:00 UTC

class MaintenanceDerivationFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Derives by storing a current row (revision 0, the default schedule's) and
// moving the monotonic clock by `costMs`.
class FakeMaintenanceDays final : public YouProfileMaintenanceDays {
 public:
  explicit FakeMaintenanceDays(ManualClock& clock) : clock_(clock) {}
  std::vector<std::string> derived;
  std::vector<std::string> rewritten;
  std::vector<MillisecondInterval> rederived;
  std::int64_t costMs = 0;
  bool failRewrite = false;

  YouProfileDayFactRow deriveAndSave(Connection& c, const std::string& day, std::int64_t nowMs,
                                     const Calendar&) override {
    clock_.setMonotonic(clock_.monotonicMs() + costMs);
    derived.push_back(day);
    YouProfileDayFactRow row;
    row.day = day;
    row.finalizedTs = nowMs;
    row.scheduleRevision = 0;
    row.coverageState = "covered";
    row.save(c);
    return row;
  }
  void rederiveOverlapping(Connection&, const std::vector<MillisecondInterval>& intervals, std::int64_t,
                           const Calendar&) override {
    rederived.insert(rederived.end(), intervals.begin(), intervals.end());
  }
  void applyFirstZoneScheduleRevision(Connection&, const std::string& day, std::int64_t,
                                      const Calendar&) override {
    clock_.setMonotonic(clock_.monotonicMs() + costMs);
    if (failRewrite) throw MaintenanceDerivationFailure("rewrite failed");
    rewritten.push_back(day);
  }

 private:
  ManualClock& clock_;
};

std::string maintenanceDay(int marchDay) { return formatDayKey(2024, 3, marchDay); }

class YouProfileMaintenanceTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  ManualClock clock{kMaintenanceNow, 1'000'000};
  FakeMaintenanceDays days{clock};
  std::shared_ptr<MemoryLogBackend> logs = std::make_shared<MemoryLogBackend>();
  Logger logger{logs};
  YouProfileMaintenanceHooks hooks;

  YouProfileMaintenance maintenance(const std::string& build = "100") {
    return YouProfileMaintenance(db.queue(), Calendar::utc(), clock, days, build, &logger, hooks);
  }
  void setMeta(const std::string& key, const std::string& value) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
          key, value);
    });
  }
  // A day whose facts, chapter facts and attributions are all current.
  void storeCurrentDay(const std::string& day, std::int64_t version = 7) {
    db.queue().write([&](Connection& c) {
      YouProfileDayFactRow row;
      row.day = day;
      row.derivationVersion = version;
      row.scheduleRevision = 0;
      row.coverageState = "covered";
      row.save(c);
      c.runWith(
          "INSERT OR REPLACE INTO you_profile_chapter_facts (day, version, facts_json) VALUES (?, 1, '{}')",
          day);
      c.runWith(
          "INSERT OR REPLACE INTO you_profile_attribution_days (day, projection_version, derivation_version, "
          "schedule_revision, availability) VALUES (?, 1, ?, 0, 'available')",
          day, version);
    });
  }
  void storeAllCurrent() {
    for (int d = 10; d <= 19; ++d) storeCurrentDay(maintenanceDay(d));
  }
  bool logged(LogLevel level, std::string_view start) {
    for (const auto& record : logs->records()) {
      if (record.level == level && record.category == LogCategory::You && record.message.starts_with(start)) {
        return true;
      }
    }
    return false;
  }
  std::size_t eraCount() {
    return db.queue().read([](Connection& c) { return CivilTimeEras::load(c).size(); });
  }
};

TEST_F(YouProfileMaintenanceTest, NothingIsRepairedWithoutAnObservationStart) {
  EXPECT_EQ(maintenance().repair(), 0);
  setMeta("observationRecordSince", std::to_string(kMaintenanceNow));  // started today
  EXPECT_EQ(maintenance().repair(), 0);
  EXPECT_TRUE(days.derived.empty());
}

TEST_F(YouProfileMaintenanceTest, MissingAndStaleFinishedDaysAreDerived) {
  setMeta("observationRecordSince", std::to_string(kMaintenanceRecordSince));
  storeAllCurrent();
  db.queue().write([](Connection& c) {
    c.run("DELETE FROM you_profile_day_facts WHERE day = '2024-03-11'");  // missing
    c.run(
        "UPDATE you_profile_day_facts SET derivation_version = 6 WHERE day IN ('2024-03-12', '2024-03-13')");
    // Loops without their moves: stale chapter facts.
    c.run(
        "INSERT INTO you_profile_attributions (day, family, arm, case_role, case_key, identity_key, "
        "display_name, "
        "contribution_count, contribution_ms) VALUES ('2024-03-14', 'session_loop', 'loop', 'step0', 0, "
        "'app:a', "
        "'A', 3, 0)");
  });
  setMeta("youProfileRawDetailSinceDay", "2024-03-13");  // 03-12's raw detail is gone
  EXPECT_EQ(maintenance().repair(), 3);
  EXPECT_EQ(days.derived, (std::vector<std::string>{"2024-03-11", "2024-03-13", "2024-03-14"}));
}

TEST_F(YouProfileMaintenanceTest, AttributionItemsAreRepairedWithoutBeingCounted) {
  setMeta("observationRecordSince", std::to_string(kMaintenanceRecordSince));
  storeAllCurrent();
  db.queue().write([](Connection& c) {
    c.run(
        "UPDATE you_profile_attribution_days SET schedule_revision = 5 WHERE day IN ('2024-03-12', "
        "'2024-03-15')");
  });
  setMeta("youProfileRawDetailSinceDay", "2024-03-14");
  const std::int64_t epochBefore =
      db.queue().read([](Connection& c) { return MetaStore::youProfileAuthorityEpoch(c); });
  EXPECT_EQ(maintenance().repair(), 0);
  EXPECT_EQ(days.derived, (std::vector<std::string>{"2024-03-15"}));  // raw detail still there: derived again
  const auto before =
      db.queue().read([](Connection& c) { return YouProfileAttributionDay::fetch("2024-03-12", c); });
  ASSERT_TRUE(before);
  EXPECT_EQ(before->availability, "unavailable");
  EXPECT_EQ(before->scheduleRevision, 0);
  EXPECT_GT(db.queue().read([](Connection& c) { return MetaStore::youProfileAuthorityEpoch(c); }),
            epochBefore);
}

TEST_F(YouProfileMaintenanceTest, AnAttributionItemTakesTheRowAsItIsWhenWritten) {
  setMeta("observationRecordSince", std::to_string(kMaintenanceRecordSince));
  storeAllCurrent();
  db.queue().write([](Connection& c) {
    c.run("UPDATE you_profile_attribution_days SET schedule_revision = 5 WHERE day = '2024-03-12'");
  });
  setMeta("youProfileRawDetailSinceDay", "2024-03-14");
  // Between the classification and the write the day's row is deleted: the
  // write finds no row and writes nothing for it.
  hooks.beforeWritingDay = [&](const std::string&) {
    db.queue().write(
        [](Connection& c) { c.run("DELETE FROM you_profile_day_facts WHERE day = '2024-03-12'"); });
  };
  const auto epoch = [&] {
    return db.queue().read([](Connection& c) { return MetaStore::youProfileAuthorityEpoch(c); });
  };
  const std::int64_t before = epoch();
  EXPECT_EQ(maintenance().repair(), 0);
  EXPECT_EQ(epoch(), before);
  EXPECT_TRUE(days.derived.empty());
}

TEST_F(YouProfileMaintenanceTest, ABacklogIsWrittenInShortTransactions) {
  setMeta("observationRecordSince", std::to_string(kMaintenanceRecordSince));
  days.costMs = 200;
  std::vector<std::string> firstDays;
  hooks.beforeWritingDay = [&](const std::string& day) { firstDays.push_back(day); };
  auto repair = maintenance();
  EXPECT_EQ(repair.repair(), 10);
  EXPECT_EQ(firstDays, (std::vector<std::string>{"2024-03-10", "2024-03-13", "2024-03-16", "2024-03-19"}));
  EXPECT_EQ(repair.largestTransactionDays(), 3u);
  EXPECT_EQ(repair.longestTransactionMs(), 600);  // the day in progress when 0.5 s passed is finished
}

TEST_F(YouProfileMaintenanceTest, AnEraseDuringTheRepairStopsItWithTheCountSoFar) {
  setMeta("observationRecordSince", std::to_string(kMaintenanceRecordSince));
  days.costMs = 200;
  int writes = 0;
  hooks.beforeWritingDay = [&](const std::string&) {
    if (++writes == 2) setMeta("youProfileEraseEpoch", "1");
  };
  EXPECT_EQ(maintenance().repair(), 3);
  EXPECT_EQ(days.derived.size(), 3u);
}

TEST_F(YouProfileMaintenanceTest, ZoneChecksRecordTheZoneAndRewriteWhatItAffects) {
  storeCurrentDay("2024-03-18");
  storeCurrentDay("2024-03-19");
  setMeta("youProfileFirstZoneFailureCount", "1");
  setMeta("youProfileFirstZoneFailureBuild", "99");
  auto m = maintenance();
  const auto berlin = *Calendar::inZone("Europe/Berlin");
  m.checkTimeZone(berlin);
  EXPECT_EQ(days.rewritten, (std::vector<std::string>{"2024-03-18", "2024-03-19"}));
  const std::size_t firstEras = eraCount();
  EXPECT_GE(firstEras, 1u);
  EXPECT_EQ(db.queue().read([](Connection& c) { return MetaStore::firstZoneFailure(c); }),
            MetaStore::FirstZoneFailure{});

  m.checkTimeZone(berlin);  // unchanged
  EXPECT_EQ(days.rewritten.size(), 2u);
  EXPECT_TRUE(days.rederived.empty());

  clock.advance(1'000);
  m.checkTimeZone(*Calendar::inZone("America/New_York"));
  const std::int64_t now = kMaintenanceNow + 1'000;
  EXPECT_EQ(days.rederived, (std::vector<MillisecondInterval>{{now - 172'800'000, now + 172'800'000}}));
  EXPECT_EQ(eraCount(), firstEras + 1);
}

TEST_F(YouProfileMaintenanceTest, TheFirstZoneRewriteRunsInShortTransactions) {
  for (int d = 1; d <= 10; ++d) storeCurrentDay(maintenanceDay(d));
  days.costMs = 200;
  auto m = maintenance();
  m.checkTimeZone(Calendar::utc());
  EXPECT_EQ(days.rewritten.size(), 10u);
  // Two days of 0.2 s fit in 0.5 s; a third would not.
  EXPECT_EQ(m.largestTransactionDays(), 2u);
  EXPECT_LE(m.longestTransactionMs(), 500);
  EXPECT_GE(eraCount(), 1u);
}

TEST_F(YouProfileMaintenanceTest, AFailingFirstZoneRewriteIsSuspendedPerBuildButZonesAreStillRecorded) {
  storeCurrentDay("2024-03-18");
  hooks.afterFirstZoneRewrite = [] { throw MaintenanceDerivationFailure("hook"); };
  const auto utc = Calendar::utc();
  for (int launch = 1; launch <= 3; ++launch) {
    auto m = maintenance();
    EXPECT_THROW(m.checkTimeZone(utc), MaintenanceDerivationFailure) << launch;
    EXPECT_EQ(db.queue().read([](Connection& c) { return MetaStore::firstZoneFailure(c); }).count, launch);
    // Within the run no second attempt; the zone is recorded all the same.
    const auto rewrittenBefore = days.rewritten.size();
    m.checkTimeZone(utc);
    EXPECT_EQ(days.rewritten.size(), rewrittenBefore);
    EXPECT_EQ(eraCount(), 2u);  // the assumed era of the history and the observed one
  }
  EXPECT_TRUE(logged(LogLevel::Error, "first-zone profile repair failed (3 on this build): "));

  // Fourth launch: suspended, yet a change of zone is still noticed.
  auto fourth = maintenance();
  const auto attempts = days.rewritten.size();
  fourth.checkTimeZone(*Calendar::inZone("Asia/Tokyo"));
  EXPECT_EQ(days.rewritten.size(), attempts);
  EXPECT_TRUE(logged(LogLevel::Fault, "first-zone profile repair suspended after 3 failures on this build"));
  EXPECT_EQ(eraCount(), 3u);
  EXPECT_EQ(days.rederived.size(), 1u);

  // A new build tries again; success clears the stored failure.
  hooks.afterFirstZoneRewrite = nullptr;
  maintenance("101").checkTimeZone(*Calendar::inZone("Asia/Tokyo"));
  EXPECT_GT(days.rewritten.size(), attempts);
  EXPECT_EQ(db.queue().read([](Connection& c) { return MetaStore::firstZoneFailure(c); }),
            MetaStore::FirstZoneFailure{});
}

TEST_F(YouProfileMaintenanceTest, CutoffAndNextDayUseCalendarDays) {
  auto m = maintenance();
  EXPECT_EQ(m.repairCutoffDay(kMaintenanceRecordSince), "2024-03-08");
  EXPECT_EQ(m.nextDay("2024-02-28"), "2024-02-29");
  EXPECT_EQ(m.nextDay("2024-12-31"), "2025-01-01");
  EXPECT_FALSE(m.nextDay("someday"));
}

}  // namespace
}  // namespace orlune
