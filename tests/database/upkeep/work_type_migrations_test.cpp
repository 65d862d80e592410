#include <gtest/gtest.h>

#include "database/schema/migration_fixture.h"
#include "database/upkeep/upkeep_fixtures.h"
#include "database/upkeep/work_type_reclassification.h"

namespace orlune {
namespace {

using testing::MigrationFixture;
using testing::RecordingDerivedDayWriters;

// The migrations' work-type repairs, wired to this area's operations.
class WorkTypeMigrationRepairs final : public MigrationRepairs {
 public:
  mutable RecordingDerivedDayWriters writers;
  mutable std::vector<std::vector<std::string>> touched;

  void sanitizeStoredURLs(Connection&) const override {}
  void closeStoredBrackets(Connection&) const override {}
  void repairBlockTimeline(Connection&, const Calendar&, std::int64_t) const override {}
  void rederiveTerminalDocThings(Connection&) const override {}
  void backfillBrowserIdentities(Connection&, const std::vector<std::string>&) const override {}
  void recordCurrentCivilTimeZone(Connection&, const Calendar&, std::int64_t) const override {}
  void reclassifyBlockWorkTypes(Connection& c, std::int64_t nowMs, const Calendar& calendar) const override {
    touched.push_back(
        orlune::reclassifyBlockWorkTypes(c, ReclassificationScope::all(), nowMs, calendar, writers));
  }
  void repairBrowserWritingWorkTypes(Connection& c, std::int64_t nowMs,
                                     const Calendar& calendar) const override {
    touched.push_back(orlune::repairBrowserWritingWorkTypes(c, nowMs, calendar, writers));
  }
  void nameWholeSiteItems(Connection&) const override {}
};

TEST(WorkTypeMigrationsTest, ANewFileHasNothingToRepair) {
  WorkTypeMigrationRepairs repairs;
  MigrationFixture fixture(&repairs);
  fixture.migrate();
  EXPECT_EQ(repairs.touched, (std::vector<std::vector<std::string>>{{}, {}}));
  EXPECT_TRUE(repairs.writers.calls.empty());
}

TEST(WorkTypeMigrationsTest, RowsOfTheOldShapeAreRepairedByTheirMigrations) {
  MigrationFixture fixture;
  fixture.migrate("v32-attendee-identity-signal-version");
  // Blocks as a build of that time stored them.
  fixture.execute(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, work_type) "
      "VALUES "
      "(0, 60000, 'Code', 'com.microsoft.VSCode', 'Development', 'app', '1970-01-01', 'Unclassified'), "
      "(60000, 120000, 'Firefox', 'org.mozilla.firefox', 'Reference', 'app', '1970-01-01', 'Writing'), "
      "(120000, 180000, 'Notes', 'com.example.notes', 'Reference', 'app', '1970-01-01', 'Writing')");
  WorkTypeMigrationRepairs repairs;
  fixture.migrateWith(repairs, testing::kMigrationNowMs);
  EXPECT_EQ(repairs.touched, (std::vector<std::vector<std::string>>{{"1970-01-01"}, {"1970-01-01"}}));
  const auto types = fixture.queue().read([](Connection& c) {
    return c.queryText("SELECT group_concat(work_type) FROM (SELECT work_type FROM blocks ORDER BY id)");
  });
  EXPECT_EQ(types, std::optional<std::string>("Coding,Reading,Writing"));
}

}  // namespace
}  // namespace orlune
