#include "database/repairs/orlune_migration_repairs.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "database/repairs/repair_fixture.h"
#include "database/sql/connection.h"
#include "things/site_brands.h"

namespace orlune::testing {
namespace {

TEST(OrluneMigrationRepairs, NeedsBothWorkTypeRepairs) {
  DerivedDayCallLog derivedDays;
  auto idle = [](Connection&, std::int64_t, const Calendar&) {};
  EXPECT_THROW(OrluneMigrationRepairs(derivedDays, WorkTypeRepairHooks{idle, nullptr}),
               std::invalid_argument);
  EXPECT_THROW(OrluneMigrationRepairs(derivedDays, WorkTypeRepairHooks{nullptr, idle}),
               std::invalid_argument);
}

TEST(OrluneMigrationRepairs, ANewFileMigratesThroughWithNothingToRepair) {
  DerivedDayCallLog derivedDays;
  std::vector<std::string> workTypeCalls;
  OrluneMigrationRepairs repairs(
      derivedDays, WorkTypeRepairHooks{[&](Connection& c, std::int64_t nowMs, const Calendar&) {
                                         EXPECT_TRUE(c.inTransaction());
                                         workTypeCalls.push_back("all@" + std::to_string(nowMs));
                                       },
                                       [&](Connection&, std::int64_t, const Calendar&) {
                                         workTypeCalls.push_back("writing");
                                       }});
  MigrationFixture db(&repairs);
  db.migrate();
  EXPECT_EQ(db.applied(), expectedMigrationIdentifiers());
  EXPECT_TRUE(derivedDays.calls.empty());
  EXPECT_EQ(workTypeCalls, (std::vector<std::string>{"all@" + std::to_string(kMigrationNowMs), "writing"}));
  db.queue().read([](Connection& c) {
    for (const char* table : {"blocks", "things", "copy_edges", "civil_time_eras", "day_summaries"}) {
      EXPECT_EQ(c.queryInt64(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    }
  });
}

TEST(OrluneMigrationRepairs, RecordsTheCivilTimeZoneOnceAFileHoldsRecordedData) {
  RepairFixture db("v32-attendee-identity-signal-version");
  db.execute(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
      "VALUES (0, 5000, 'App', 'a', 'Other', 'other', '1970-01-01');");
  db.migrate("v33-repair-classified-work-types");
  EXPECT_EQ(db.text("SELECT zone_id FROM civil_time_eras ORDER BY from_ts DESC LIMIT 1"), "UTC");
}

// A file written by an older build, with the real resolver: every repair runs
// and the file ends migrated.
TEST(OrluneMigrationRepairs, AnOldFileMigratesThroughWithTheEntityResolver) {
  DerivedDayCallLog derivedDays;
  auto idle = [](Connection&, std::int64_t, const Calendar&) {};
  OrluneMigrationRepairs repairs(derivedDays, WorkTypeRepairHooks{idle, idle});
  MigrationFixture db(&repairs);
  db.migrate("v15");
  db.execute(R"sql(
INSERT INTO things (id, identity_key, label, kind) VALUES
  (1, 'doc:com.apple.Terminal:~/src/app — zsh', 'app — zsh', 'document'),
  (2, 'page:https://u:p@github.com/acme/web/pull/12', 'Fix (wip', 'web_page'),
  (3, 'site:github.com', 'github.com', 'web_page');
INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, window_title, url, category, activity_type, day, thing_id)
VALUES
  (1000, 9000, 'Terminal', 'com.apple.Terminal', '~/src/app — zsh', NULL, 'Other', 'other', '1970-01-01', 1),
  (5000, 20000, 'Firefox', 'org.mozilla.firefox', 'Fix (wip', 'https://github.com/acme/web/pull/12',
   'Other', 'other', '1970-01-01', 2);
)sql");
  db.migrate();
  EXPECT_EQ(db.applied(), expectedMigrationIdentifiers());
  db.queue().read([](Connection& c) {
    EXPECT_EQ(
        c.queryInt64("SELECT COUNT(*) FROM things WHERE identity_key LIKE '%u:p@%' OR label LIKE '%(wip'"),
        0);
    EXPECT_EQ(c.queryInt64("SELECT start_ts FROM blocks WHERE bundle_id = 'org.mozilla.firefox'"), 9000);
    EXPECT_EQ(c.queryInt64("SELECT COUNT(*) FROM blocks WHERE thing_id NOT IN (SELECT id FROM things)"), 0);
    // The browser thing now carries the resolver's key; the whole-site thing its brand name.
    EXPECT_EQ(c.queryInt64("SELECT COUNT(*) FROM things WHERE identity_key LIKE 'pr:%'"), 1);
    EXPECT_EQ(c.queryText("SELECT label FROM things WHERE identity_key = 'site:github.com'"),
              EntityResolver::siteDisplayName("github.com", {}));
  });
}

}  // namespace
}  // namespace orlune::testing
