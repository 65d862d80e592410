#include "golden_schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "database/sql/connection.h"
#include "migration_fixture.h"
#include "schema_dump.h"

namespace orlune::testing {
namespace {

std::vector<std::string> goldenLines() {
  std::string_view text = goldenSchema();
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  return splitLines(text);
}

std::vector<std::string> dumpOf(DatabaseQueue& queue) {
  return queue.read([](Connection& c) { return dumpSchema(c); });
}

TEST(GoldenSchema, NewFileEndsWithTheGoldenSchema) {
  MigrationFixture db;
  db.migrate();
  const auto expected = goldenLines();
  const auto actual = dumpOf(db.queue());
  EXPECT_TRUE(expected == actual) << "schema differs from the golden dump (- golden, + migrated):\n"
                                  << describeDifferences(expected, actual);
}

// Files that already had a column a guarded migration adds (written by a
// build that added it earlier) pass that migration and end with the same
// schema, as long as the column was defined the same way.
struct PreexistingColumns {
  const char* name;
  const char* migratedUpTo;
  const char* addedByHand;
};

// Test names and failure messages show the case by its name.
void PrintTo(const PreexistingColumns& c, std::ostream* os) { *os << c.name; }

class GuardedMigration : public ::testing::TestWithParam<PreexistingColumns> {};

TEST_P(GuardedMigration, PassesWhenTheColumnsExist) {
  const PreexistingColumns& param = GetParam();
  MigrationFixture db;
  db.migrate(param.migratedUpTo);
  db.execute(param.addedByHand);
  ASSERT_NO_THROW(db.migrate());
  EXPECT_EQ(db.applied(), expectedMigrationIdentifiers());
  const auto expected = goldenLines();
  const auto actual = dumpOf(db.queue());
  EXPECT_TRUE(expected == actual) << describeDifferences(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(
    Schema, GuardedMigration,
    ::testing::Values(
        PreexistingColumns{"DayEventCause", "v20", "ALTER TABLE day_events ADD COLUMN cause TEXT"},
        PreexistingColumns{"StreamNameRung", "v22", "ALTER TABLE streams ADD COLUMN name_rung TEXT"},
        PreexistingColumns{
            "AuthoritativeCalendarTruth", "v27-add-task-group-model",
            "ALTER TABLE events ADD COLUMN trusted_identity_version INTEGER;"
            "ALTER TABLE events ADD COLUMN trusted_identity TEXT;"
            "ALTER TABLE events ADD COLUMN occurrence_anchor TEXT;"
            "ALTER TABLE events ADD COLUMN is_all_day INTEGER NOT NULL DEFAULT 0 CHECK(is_all_day IN (0, 1));"
            "ALTER TABLE events ADD COLUMN move_count INTEGER NOT NULL DEFAULT 0 CHECK(move_count >= 0);"
            "ALTER TABLE events ADD COLUMN has_physical_location INTEGER NOT NULL DEFAULT 0"
            " CHECK(has_physical_location IN (0, 1));"
            "ALTER TABLE events ADD COLUMN source_id TEXT;"
            "ALTER TABLE events ADD COLUMN other_attendee_count INTEGER NOT NULL DEFAULT 0"
            " CHECK(other_attendee_count >= 0);"
            "ALTER TABLE events ADD COLUMN organizer_status TEXT NOT NULL DEFAULT 'unknown'"
            " CHECK(organizer_status IN ('self', 'other', 'unknown'));"
            "ALTER TABLE events ADD COLUMN last_seen_generation INTEGER;"
            "ALTER TABLE events ADD COLUMN missing_generation INTEGER;"
            // The indexes and table of the same migration may exist too.
            "CREATE INDEX idx_events_missing_generation ON events(missing_generation);"},
        PreexistingColumns{
            "CraftPersistence", "v28-authoritative-calendar-truth",
            "ALTER TABLE events ADD COLUMN deletion_state TEXT NOT NULL DEFAULT 'active'"
            " CHECK(deletion_state IN ('active', 'missing', 'deleted'));"
            "ALTER TABLE events ADD COLUMN deleted_at INTEGER;"
            "ALTER TABLE events ADD COLUMN identity_promoted_from_legacy INTEGER NOT NULL DEFAULT 0"
            " CHECK(identity_promoted_from_legacy IN (0, 1));"},
        PreexistingColumns{"EventVideoLink", "v43-events-range-indexes",
                           "ALTER TABLE events ADD COLUMN has_video_link INTEGER NOT NULL DEFAULT 0"}),
    [](const ::testing::TestParamInfo<PreexistingColumns>& info) { return std::string(info.param.name); });

TEST(GuardedMigrationSteps, SomeOfTheElevenEventColumnsPresent) {
  MigrationFixture db;
  db.migrate("v27-add-task-group-model");
  db.execute(
      "ALTER TABLE events ADD COLUMN move_count INTEGER NOT NULL DEFAULT 0;"
      "ALTER TABLE events ADD COLUMN missing_generation INTEGER;");
  ASSERT_NO_THROW(db.migrate());
  const auto columns = db.queue().read([](Connection& c) { return c.columnNames("events"); });
  for (const char* name : {"trusted_identity_version", "trusted_identity", "occurrence_anchor", "is_all_day",
                           "move_count", "has_physical_location", "source_id", "other_attendee_count",
                           "organizer_status", "last_seen_generation", "missing_generation"}) {
    EXPECT_NE(std::find(columns.begin(), columns.end(), name), columns.end()) << name;
  }
}

TEST(GuardedMigrationSteps, CivilTimeSchemaArrivesInStages) {
  MigrationFixture db;
  db.migrate("v19");
  auto has = [&](const char* table, const char* column) {
    return db.queue().read([&](Connection& c) {
      const auto names = c.columnNames(table);
      return std::find(names.begin(), names.end(), column) != names.end();
    });
  };
  auto exists = [&](const char* table) {
    return db.queue().read([&](Connection& c) { return c.tableExists(table); });
  };
  // "v19" makes the derived-day schema ready ahead of its own migrations,
  // but the day-facts table comes later.
  EXPECT_TRUE(exists("civil_time_eras"));
  EXPECT_TRUE(has("day_rollups", "observed_ms"));
  EXPECT_TRUE(has("day_rollups", "uncredited_ms"));
  EXPECT_FALSE(exists("you_profile_day_facts"));

  db.migrate("v31-you-profile-day-facts");
  EXPECT_FALSE(has("you_profile_day_facts", "zone_assumed"));
  db.migrate("v33-repair-classified-work-types");
  EXPECT_TRUE(has("you_profile_day_facts", "zone_assumed"));
  EXPECT_TRUE(has("you_profile_day_facts", "active_recorded_ms"));
}

}  // namespace
}  // namespace orlune::testing
