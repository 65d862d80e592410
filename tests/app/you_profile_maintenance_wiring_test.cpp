#include "app/you_profile_maintenance_wiring.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/database_opening.h"
#include "base/manual_clock.h"
#include "database/days/civil_time_eras.h"
#include "database/sql/connection.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

// Monday 2024-03-04 00:00 UTC.
constexpr std::int64_t kMaintWiringMonday = 1'709'510'400'000;
constexpr std::int64_t kMaintWiringHour = 3'600'000;
constexpr std::int64_t kMaintWiringNow =
    kMaintWiringMonday + 2 * 24 * kMaintWiringHour + 12 * kMaintWiringHour;

class YouProfileMaintenanceWiringTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  ManualClock clock{kMaintWiringNow, 1'000'000};
  std::string zone = "Europe/Berlin";
  DatabaseOpening opening{UserFolders{dir / "share", dir / "home"}, [this] { return clock.nowMs(); },
                          [this] { return *Calendar::inZone(zone); }};
  std::unique_ptr<OrluneDatabase> db = opening.openDefault();

  void SetUp() override {
    db->writer().write([&](Connection& c) {
      c.run("INSERT OR REPLACE INTO meta (key, value) VALUES ('observationRecordSince', ?)",
            sqlArguments(std::to_string(kMaintWiringMonday - 24 * kMaintWiringHour)));
      c.run(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "work_type) VALUES (?, ?, 'Editor', 'com.editor', 'Development', 'app', '2024-03-04', 'Coding')",
          sqlArguments(kMaintWiringMonday + 9 * kMaintWiringHour,
                       kMaintWiringMonday + 11 * kMaintWiringHour));
    });
  }
  std::unique_ptr<YouProfileMaintenanceWiring> launch() {
    return std::make_unique<YouProfileMaintenanceWiring>(
        db->writer(), opening, clock, nullptr, [this] { return *Calendar::inZone(zone); }, "7");
  }
  std::vector<CivilTimeEra> eras() {
    return db->writer().read([](Connection& c) { return CivilTimeEras::load(c); });
  }
  std::optional<std::string> mondayFacts(const std::string& column) {
    return db->writer().read([&](Connection& c) {
      return c.queryText("SELECT CAST(" + column +
                         " AS TEXT) FROM you_profile_day_facts WHERE day = '2024-03-04'");
    });
  }
};

TEST_F(YouProfileMaintenanceWiringTest, ALaunchRecordsTheZoneAndRepairsTheFinishedDays) {
  launch()->startLaunchTasks().get();
  ASSERT_FALSE(eras().empty());
  EXPECT_EQ(eras().back().zoneID, "Europe/Berlin");
  EXPECT_EQ(mondayFacts("coverage_state"), "covered");
  EXPECT_EQ(mondayFacts("finalized_ts"), std::to_string(kMaintWiringNow));
}

// The launch's tasks run behind the threads the window waits on: their
// thread's CPU priority is below the caller's.
TEST_F(YouProfileMaintenanceWiringTest, TheLaunchTasksRunBelowTheCallersPriority) {
  auto niceness = [] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))); };
  const int caller = niceness();
  int tasks = caller;
  launch()->startLaunchTasks([&] { tasks = niceness(); }).get();
  // At the lowest niceness already, nothing can be lower.
  if (caller < 19) {
    EXPECT_GT(tasks, caller);
  }
}

TEST_F(YouProfileMaintenanceWiringTest, ALaunchWithAChangedZoneRecordsTheEra) {
  launch()->startLaunchTasks().get();
  const std::size_t seeded = eras().size();
  ASSERT_GT(seeded, 0u);

  // The next launch, a day later, in another zone.
  clock.set(kMaintWiringNow + 24 * kMaintWiringHour);
  zone = "America/New_York";
  launch()->startLaunchTasks().get();
  const auto recorded = eras();
  ASSERT_EQ(recorded.size(), seeded + 1);
  EXPECT_EQ(recorded.back().zoneID, "America/New_York");
  // Tuesday lies within two days of the change: it was derived again.
  EXPECT_EQ(db->writer().read([](Connection& c) {
    return c.queryText(
        "SELECT CAST(finalized_ts AS TEXT) FROM you_profile_day_facts WHERE day = '2024-03-05'");
  }),
            std::to_string(kMaintWiringNow + 24 * kMaintWiringHour));
}

TEST_F(YouProfileMaintenanceWiringTest, AZoneChangeWhileRunningIsRecordedOnce) {
  auto wiring = launch();
  wiring->startLaunchTasks().get();
  const std::size_t seeded = eras().size();
  wiring->checkTimeZoneIfChanged().get();
  EXPECT_EQ(eras().size(), seeded) << "the zone did not change";
  clock.set(kMaintWiringNow + kMaintWiringHour);
  zone = "Asia/Tokyo";
  wiring->checkTimeZoneIfChanged().get();
  wiring->checkTimeZoneIfChanged().get();
  ASSERT_EQ(eras().size(), seeded + 1);
  EXPECT_EQ(eras().back().zoneID, "Asia/Tokyo");
}

}  // namespace
}  // namespace orlune
