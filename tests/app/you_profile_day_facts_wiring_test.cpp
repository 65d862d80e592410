#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/database_opening.h"
#include "base/manual_clock.h"
#include "database/queries/day_queries.h"
#include "database/sql/connection.h"
#include "settings/working_schedule_save.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

// Monday 2024-03-04 00:00 in Berlin (23:00 UTC the day before).
constexpr std::int64_t kWiringMonday = 1'709'506'800'000;
constexpr std::int64_t kWiringHour = 3'600'000;
constexpr std::int64_t kWiringNow = kWiringMonday + 3 * 24 * kWiringHour;

class YouProfileDayFactsWiringTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  const Calendar berlin = *Calendar::inZone("Europe/Berlin");
  DatabaseOpening opening{UserFolders{dir / "share", dir / "home"}, [] { return kWiringNow; },
                          [this] { return berlin; }};
  std::unique_ptr<OrluneDatabase> db = opening.openDefault();

  void SetUp() override {
    db->writer().write([&](Connection& c) {
      c.run("INSERT OR REPLACE INTO meta (key, value) VALUES ('observationRecordSince', ?)",
            sqlArguments(std::to_string(kWiringMonday - 24 * kWiringHour)));
      c.run(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "work_type) "
          "VALUES (?, ?, 'Editor', 'com.editor', 'Development', 'app', '2024-03-04', 'Coding')",
          sqlArguments(kWiringMonday + 9 * kWiringHour, kWiringMonday + 11 * kWiringHour));
    });
  }
  std::optional<std::string> dayFacts(const std::string& column) {
    return db->writer().read([&](Connection& c) {
      return c.queryText("SELECT CAST(" + column +
                         " AS TEXT) FROM you_profile_day_facts WHERE day = '2024-03-04'");
    });
  }
};

TEST_F(YouProfileDayFactsWiringTest, TheRollupOfAnEndedDayDerivesItsFactsAndTheScheduleSaveRederivesThem) {
  db->writer().write([&](Connection& c) {
    opening.dayRollups().writeRollup(c, "2024-03-04", BlockQueries::fetchDay(c, "2024-03-04"), kWiringNow,
                                     berlin, nullptr);
  });
  EXPECT_EQ(dayFacts("coverage_state"), "covered");
  EXPECT_EQ(dayFacts("finalized_ts"), std::to_string(kWiringNow));
  EXPECT_EQ(db->writer().read([](Connection& c) {
    return *c.queryInt64("SELECT COUNT(*) FROM you_profile_chapter_facts WHERE day = '2024-03-04'");
  }),
            1);

  // The working-schedule save runs the application's schedule pass.
  const ManualClock clock(kWiringNow + 1);
  const WorkingScheduleSaveContext context{&clock, opening.scheduleRevisionApplier()};
  WorkingSchedule schedule;
  schedule.ranges[ISOWeekday::monday] = WorkingTimeRange{600, 660};
  db->writer().write([&](Connection& c) { saveWorkingSchedule(schedule, 0, berlin, c, context); });
  EXPECT_EQ(dayFacts("schedule_revision"), "1");
  EXPECT_EQ(dayFacts("expected_ms"), std::to_string(kWiringHour));
  EXPECT_EQ(dayFacts("finalized_ts"), std::to_string(kWiringNow + 1));

  // The derived-day invalidation (the relink's refresh and the overlap pass
  // go through it) derives the day again.
  db->writer().write([&](Connection& c) {
    opening.derivedDayRefresh().invalidateDerivedDays(c, {"2024-03-04"}, kWiringNow + 2, berlin);
  });
  EXPECT_EQ(dayFacts("finalized_ts"), std::to_string(kWiringNow + 2));
}

}  // namespace
}  // namespace orlune
