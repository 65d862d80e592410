#include "profile/daily_facts/you_profile_maintenance_derivation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/manual_clock.h"
#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/upkeep/derived_day_refresh.h"
#include "model/day/day_rollup_writer.h"
#include "profile/daily_facts/fake_chapter_planned_block_source.h"
#include "profile/daily_facts/you_profile_maintenance.h"
#include "settings/meta_store.h"
#include "testing/database/migrated_test_database.h"

namespace orlune {
namespace {

constexpr std::int64_t kMaintDeriveHour = 3'600'000;
constexpr std::int64_t kMaintDeriveDayMs = 24 * kMaintDeriveHour;
// Monday 2024-03-04 00:00 UTC.
constexpr std::int64_t kMaintDeriveMonday = 1'709'510'400'000;
// Wednesday 2024-03-06 12:00 UTC.
constexpr std::int64_t kMaintDeriveNow = kMaintDeriveMonday + 2 * kMaintDeriveDayMs + 12 * kMaintDeriveHour;

class MaintenanceDerivationRollups final : public DayRollupWriter {
 public:
  bool writeRollup(Connection&, const std::string&, const std::vector<Block>&, std::int64_t, const Calendar&,
                   const StreamOwnership*) override {
    return false;
  }
  void updateCreditedMs(Connection&, const std::string&, const StreamOwnership&) override {}
};

class YouProfileMaintenanceDerivationTest : public ::testing::Test {
 protected:
  testing::MigratedTestDatabase db;
  FakeChapterPlannedBlockSource plans;
  YouProfileDayFactDerivation dayFacts{plans};
  MaintenanceDerivationRollups rollups;
  DerivedDayRefresh refresh{rollups, dayFacts};
  YouProfileMaintenanceDerivation days{dayFacts, refresh};
  ManualClock clock{kMaintDeriveNow, 1'000'000};

  void SetUp() override {
    db.queue().write([&](Connection& c) {
      MetaStore::setValue(MetaStore::Key::observationRecordSince,
                          std::to_string(kMaintDeriveMonday - 3 * kMaintDeriveDayMs), c);
      // Two hours of coding on Monday morning and one on Tuesday.
      for (const auto& [start, end] :
           {std::pair{kMaintDeriveMonday + 9 * kMaintDeriveHour, kMaintDeriveMonday + 11 * kMaintDeriveHour},
            std::pair{kMaintDeriveMonday + kMaintDeriveDayMs + 9 * kMaintDeriveHour,
                      kMaintDeriveMonday + kMaintDeriveDayMs + 10 * kMaintDeriveHour}}) {
        c.run(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
            "work_type) VALUES (?, ?, 'Editor', 'com.editor', 'Development', 'app', ?, 'Coding')",
            sqlArguments(start, end, dayKey(start, Calendar::utc())));
      }
    });
  }
  YouProfileMaintenance maintenance() {
    return YouProfileMaintenance(db.queue(), Calendar::utc(), clock, days, "100");
  }
  std::optional<YouProfileDayFactRow> stored(const std::string& day) {
    return db.queue().read([&](Connection& c) { return YouProfileDayFactRow::fetch(day, c); });
  }
  std::int64_t chapterRows(const std::string& day) {
    return db.count("SELECT COUNT(*) FROM you_profile_chapter_facts WHERE day = '" + day + "'");
  }
  std::size_t eraCount() {
    return db.queue().read([](Connection& c) { return CivilTimeEras::load(c).size(); });
  }
};

TEST_F(YouProfileMaintenanceDerivationTest, TheRepairDerivesRealDayFacts) {
  auto maintenance = this->maintenance();
  // Friday 03-01 (the record began that midnight) through Tuesday 03-05.
  EXPECT_EQ(maintenance.repair(), 5);
  const auto monday = stored("2024-03-04");
  ASSERT_TRUE(monday);
  EXPECT_EQ(monday->coverageState, "covered");
  EXPECT_EQ(monday->finalizedTs, kMaintDeriveNow);
  EXPECT_TRUE(monday->recordedMs);
  EXPECT_TRUE(monday->workModesJSON);
  EXPECT_EQ(chapterRows("2024-03-04"), 1);
  EXPECT_EQ(db.count("SELECT COUNT(*) FROM you_profile_attribution_days WHERE day = '2024-03-04'"), 1);
  EXPECT_FALSE(stored("2024-03-06")) << "today is not finished";
  // Everything is current now: a second repair derives nothing.
  EXPECT_EQ(maintenance.repair(), 0);
}

TEST_F(YouProfileMaintenanceDerivationTest, TheFirstZoneRewriteAppliesTheRevisionToEveryStoredDay) {
  auto maintenance = this->maintenance();
  ASSERT_EQ(maintenance.repair(), 5);
  // Monday's raw detail is gone; Tuesday's is kept.
  db.queue().write([](Connection& c) {
    MetaStore::setValue(MetaStore::Key::youProfileRawDetailSinceDay, "2024-03-05", c);
  });
  clock.set(kMaintDeriveNow + 60'000);
  ASSERT_EQ(eraCount(), 0u);
  maintenance.checkTimeZone(*Calendar::inZone("Europe/Berlin"));
  EXPECT_GT(eraCount(), 0u);

  const auto monday = *stored("2024-03-04");
  EXPECT_EQ(monday.coverageState, "unavailable");
  EXPECT_FALSE(monday.recordedMs) << "the first zone drops the figures the old windows measured";
  EXPECT_EQ(monday.meetingPlacementJSON, "{}");
  EXPECT_EQ(chapterRows("2024-03-04"), 0);
  const auto tuesday = *stored("2024-03-05");
  EXPECT_EQ(tuesday.finalizedTs, kMaintDeriveNow + 60'000) << "derived again in the recorded zone";
  EXPECT_EQ(chapterRows("2024-03-05"), 1);
  EXPECT_EQ(db.queue().read([](Connection& c) { return MetaStore::firstZoneFailure(c).count; }), 0);
}

TEST_F(YouProfileMaintenanceDerivationTest, AZoneChangeRederivesTheDaysAroundIt) {
  auto maintenance = this->maintenance();
  ASSERT_EQ(maintenance.repair(), 5);
  maintenance.checkTimeZone(Calendar::utc());
  const std::size_t seeded = eraCount();
  ASSERT_GT(seeded, 0u);
  const auto friday = stored("2024-03-01")->finalizedTs;
  const auto tuesdayBefore = stored("2024-03-05")->finalizedTs;

  clock.set(kMaintDeriveNow + 120'000);
  maintenance.checkTimeZone(*Calendar::inZone("America/New_York"));
  EXPECT_EQ(eraCount(), seeded + 1);
  // Tuesday lies within 48 hours of now; Friday does not.
  EXPECT_EQ(stored("2024-03-05")->finalizedTs, kMaintDeriveNow + 120'000);
  EXPECT_NE(tuesdayBefore, kMaintDeriveNow + 120'000);
  EXPECT_EQ(stored("2024-03-01")->finalizedTs, friday);
}

}  // namespace
}  // namespace orlune
