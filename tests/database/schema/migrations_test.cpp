#include "database/migrations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "base/calendar.h"
#include "database/meta_table.h"
#include "database/migration_repairs.h"
#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "migration_fixture.h"

namespace orlune::testing {
namespace {

bool hasColumn(Connection& c, const char* table, const char* column) {
  const auto names = c.columnNames(table);
  return std::find(names.begin(), names.end(), column) != names.end();
}

// Records every repair call with what the migration handed it, and what the
// schema looked like at that moment.
class RecordingRepairs final : public MigrationRepairs {
 public:
  struct Call {
    std::string name;
    std::int64_t nowMs = 0;
    std::string zone;
    std::vector<std::string> prefixes;
    bool operator==(const Call&) const = default;
  };

  mutable std::vector<Call> calls;
  mutable bool derivedDaySchemaReadyAtTimelineRepair = false;
  mutable bool derivedDaySchemaReadyAtReclassify = false;

  void sanitizeStoredURLs(Connection&) const override { calls.push_back({"sanitizeStoredURLs"}); }
  void closeStoredBrackets(Connection&) const override { calls.push_back({"closeStoredBrackets"}); }
  void repairBlockTimeline(Connection& c, const Calendar& calendar, std::int64_t nowMs) const override {
    derivedDaySchemaReadyAtTimelineRepair =
        hasColumn(c, "day_rollups", "observed_ms") && hasColumn(c, "day_rollups", "credited_ms") &&
        hasColumn(c, "day_rollups", "uncredited_ms") && c.tableExists("civil_time_eras");
    calls.push_back({"repairBlockTimeline", nowMs, calendar.zoneIdentifier()});
  }
  void rederiveTerminalDocThings(Connection&) const override {
    calls.push_back({"rederiveTerminalDocThings"});
  }
  void backfillBrowserIdentities(Connection&, const std::vector<std::string>& prefixes) const override {
    calls.push_back({"backfillBrowserIdentities", 0, "", prefixes});
  }
  void recordCurrentCivilTimeZone(Connection&, const Calendar& calendar, std::int64_t nowMs) const override {
    calls.push_back({"recordCurrentCivilTimeZone", nowMs, calendar.zoneIdentifier()});
  }
  void reclassifyBlockWorkTypes(Connection& c, std::int64_t nowMs, const Calendar& calendar) const override {
    derivedDaySchemaReadyAtReclassify = hasColumn(c, "you_profile_day_facts", "zone_assumed") &&
                                        hasColumn(c, "you_profile_day_facts", "recorded_ms") &&
                                        hasColumn(c, "you_profile_day_facts", "active_recorded_ms") &&
                                        hasColumn(c, "day_rollups", "uncredited_ms");
    calls.push_back({"reclassifyBlockWorkTypes", nowMs, calendar.zoneIdentifier()});
  }
  void repairBrowserWritingWorkTypes(Connection&, std::int64_t nowMs,
                                     const Calendar& calendar) const override {
    calls.push_back({"repairBrowserWritingWorkTypes", nowMs, calendar.zoneIdentifier()});
  }
  void nameWholeSiteItems(Connection&) const override { calls.push_back({"nameWholeSiteItems"}); }

  std::size_t count(std::string_view name) const {
    return static_cast<std::size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& call) { return call.name == name; }));
  }
};

// Fails the first repair ("v16") until told otherwise.
class FailingURLRepair final : public MigrationRepairs {
 public:
  void sanitizeStoredURLs(Connection& c) const override {
    c.execute("INSERT INTO meta (key, value) VALUES ('halfDone', '1')");
    throw std::runtime_error("repair failed");
  }
  void closeStoredBrackets(Connection&) const override {}
  void repairBlockTimeline(Connection&, const Calendar&, std::int64_t) const override {}
  void rederiveTerminalDocThings(Connection&) const override {}
  void backfillBrowserIdentities(Connection&, const std::vector<std::string>&) const override {}
  void recordCurrentCivilTimeZone(Connection&, const Calendar&, std::int64_t) const override {}
  void reclassifyBlockWorkTypes(Connection&, std::int64_t, const Calendar&) const override {}
  void repairBrowserWritingWorkTypes(Connection&, std::int64_t, const Calendar&) const override {}
  void nameWholeSiteItems(Connection&) const override {}
};

constexpr const char* kInsertBlock =
    "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day)"
    " VALUES (1000, 5000, 'Editor', 'org.example.editor', 'Work', 'app', '2024-06-10')";

std::optional<std::string> meta(MigrationFixture& db, const char* key) {
  return db.queue().read([&](Connection& c) { return readMetaValue(c, key); });
}

// The details of SQLite's plan for `sql`, run together.
std::string queryPlan(Connection& c, const std::string& sql, const SqlArguments& arguments) {
  std::string out;
  c.forEach("EXPLAIN QUERY PLAN " + sql, arguments,
            [&](const Row& row) { out += row.text(row.columnName(3)); });
  return out;
}

std::string queryPlan(MigrationFixture& db, const std::string& sql, const SqlArguments& arguments) {
  return db.queue().read([&](Connection& c) { return queryPlan(c, sql, arguments); });
}

TEST(Migrations, ListHoldsEveryIdentifierInOrder) {
  NoMigrationRepairs none;
  const Migrator migrator =
      orluneMigrator({&none, [] { return kMigrationNowMs; }, [] { return Calendar::utc(); }});
  std::vector<std::string> identifiers;
  for (const auto& migration : migrator.migrations()) identifiers.push_back(migration.identifier);
  EXPECT_EQ(identifiers.size(), 78u);
  EXPECT_EQ(identifiers, expectedMigrationIdentifiers());
}

TEST(Migrations, ContextMustBeComplete) {
  NoMigrationRepairs none;
  EXPECT_THROW(orluneMigrator({nullptr, [] { return kMigrationNowMs; }, [] { return Calendar::utc(); }}),
               std::invalid_argument);
  EXPECT_THROW(orluneMigrator({&none, {}, [] { return Calendar::utc(); }}), std::invalid_argument);
  EXPECT_THROW(orluneMigrator({&none, [] { return kMigrationNowMs; }, {}}), std::invalid_argument);
}

TEST(Migrations, NewFileAppliesAllInOrderAndASecondRunNothing) {
  RecordingRepairs repairs;
  MigrationFixture db(&repairs);
  db.migrate();
  EXPECT_EQ(db.applied(), expectedMigrationIdentifiers());

  // Repairs in list order; on an empty file no civil-time era is recorded.
  using Call = RecordingRepairs::Call;
  const std::vector<Call> expected = {
      {"sanitizeStoredURLs"},
      {"closeStoredBrackets"},
      {"repairBlockTimeline", kMigrationNowMs, "UTC"},
      {"rederiveTerminalDocThings"},
      {"backfillBrowserIdentities", 0, "", {"page:", "site:"}},
      {"reclassifyBlockWorkTypes", kMigrationNowMs, "UTC"},
      {"repairBrowserWritingWorkTypes", kMigrationNowMs, "UTC"},
      {"backfillBrowserIdentities", 0, "", {"repo:"}},
      {"nameWholeSiteItems"},
  };
  EXPECT_EQ(repairs.calls, expected);
  EXPECT_TRUE(repairs.derivedDaySchemaReadyAtTimelineRepair);
  EXPECT_TRUE(repairs.derivedDaySchemaReadyAtReclassify);

  repairs.calls.clear();
  db.reopen();
  db.migrate();
  EXPECT_TRUE(repairs.calls.empty());
  EXPECT_EQ(db.applied(), expectedMigrationIdentifiers());
}

TEST(Migrations, NewFileEndsWithoutPurposeOverridesAndWithCurrentLayouts) {
  MigrationFixture db;
  db.migrate();
  db.queue().read([](Connection& c) {
    EXPECT_FALSE(c.tableExists("purpose_overrides"));
    EXPECT_FALSE(c.tableExists("hold_attainment_v29"));
    EXPECT_FALSE(c.tableExists("you_engagement_events_next"));
    EXPECT_TRUE(hasColumn(c, "hold_attainment", "source_key"));
    EXPECT_TRUE(hasColumn(c, "hold_attainment", "outcome_finalized"));
    // Single-row planning state is seeded; nothing else moved it.
    EXPECT_EQ(c.queryInt64("SELECT revision FROM craft_evidence_state WHERE id = 1"), 0);
    EXPECT_EQ(c.queryInt64("SELECT updated_at FROM craft_evidence_state WHERE id = 1"), 0);
    EXPECT_EQ(c.queryText("SELECT cleanup_state FROM craft_lifecycle_state WHERE id = 1"), "open");
    EXPECT_EQ(c.queryInt64("SELECT COUNT(*) FROM civil_time_eras"), 0);
  });
  EXPECT_NO_THROW(
      db.execute("INSERT INTO you_engagement_events (ts, day, kind, claim_scope) VALUES (1, '2024-06-10', "
                 "'evidence_expanded', "
                 "'variant')"));
}

TEST(Migrations, FailingMigrationKeepsEarlierOnesAndTheNextRunResumesThere) {
  FailingURLRepair failing;
  MigrationFixture db;
  EXPECT_THROW(db.migrateWith(failing, kMigrationNowMs), std::runtime_error);
  const auto& all = expectedMigrationIdentifiers();
  EXPECT_EQ(db.applied(), std::vector<std::string>(all.begin(), all.begin() + 15));  // "v1" … "v15"
  EXPECT_EQ(meta(db, "halfDone"), std::nullopt);  // the failed migration's own writes rolled back

  RecordingRepairs repairs;
  db.migrateWith(repairs, kMigrationNowMs);
  EXPECT_EQ(db.applied(), all);
  ASSERT_FALSE(repairs.calls.empty());
  EXPECT_EQ(repairs.calls.front().name, "sanitizeStoredURLs");
}

TEST(Migrations, V12ForgetsTheWeekOfTheLastModelUpdate) {
  MigrationFixture db;
  db.migrate("v11");
  db.execute("INSERT INTO meta (key, value) VALUES ('modelUpdatedWeek', '2024-W23'), ('other', 'kept')");
  db.migrate("v12");
  EXPECT_EQ(meta(db, "modelUpdatedWeek"), std::nullopt);
  EXPECT_EQ(meta(db, "other"), "kept");
}

TEST(Migrations, V22SetsObservationRecordSinceEvenWhenPresent) {
  for (const bool present : {false, true}) {
    SCOPED_TRACE(present ? "key present" : "key absent");
    MigrationFixture db;
    db.migrate("v20");
    if (present) db.execute("INSERT INTO meta (key, value) VALUES ('observationRecordSince', '5')");
    db.migrateWith(NoMigrationRepairs{}, 1'234'567, "v22");
    EXPECT_EQ(meta(db, "observationRecordSince"), "1234567");
  }
}

TEST(Migrations, V31StampsAdoptionOnceAsDecimalText) {
  {
    MigrationFixture db;
    db.migrate("v31-you-profile-day-facts");
    db.queue().read([](Connection& c) {
      EXPECT_EQ(c.queryText("SELECT typeof(value) FROM meta WHERE key = 'youProfileFeatureAdoptedAt'"),
                "text");
    });
    EXPECT_EQ(meta(db, "youProfileFeatureAdoptedAt"), std::to_string(kMigrationNowMs));
  }
  {
    MigrationFixture db;
    db.migrate("v30-craft-day-plans");
    db.execute("INSERT INTO meta (key, value) VALUES ('youProfileFeatureAdoptedAt', '42')");
    db.migrate("v31-you-profile-day-facts");
    EXPECT_EQ(meta(db, "youProfileFeatureAdoptedAt"), "42");
  }
}

struct RecordedDataCase {
  const char* name;
  const char* insert;  // nullptr: empty file
  bool recordsEra;
};

// Test names and failure messages show the case by its name.
void PrintTo(const RecordedDataCase& c, std::ostream* os) { *os << c.name; }

class V33CivilTimeEra : public ::testing::TestWithParam<RecordedDataCase> {};

TEST_P(V33CivilTimeEra, RecordedOnlyWhenTheFileHoldsRecordedData) {
  RecordingRepairs repairs;
  MigrationFixture db(&repairs);
  db.migrate("v32-attendee-identity-signal-version");
  if (GetParam().insert != nullptr) db.execute(GetParam().insert);
  repairs.calls.clear();
  db.migrate("v33-repair-classified-work-types");

  EXPECT_EQ(repairs.count("recordCurrentCivilTimeZone"), GetParam().recordsEra ? 1u : 0u);
  EXPECT_EQ(repairs.count("reclassifyBlockWorkTypes"), 1u);
  if (GetParam().recordsEra) {
    // The era comes first, then the reclassification, with the same instant and zone.
    ASSERT_EQ(repairs.calls.size(), 2u);
    EXPECT_EQ(repairs.calls[0],
              (RecordingRepairs::Call{"recordCurrentCivilTimeZone", kMigrationNowMs, "UTC"}));
    EXPECT_EQ(repairs.calls[1].name, "reclassifyBlockWorkTypes");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Schema, V33CivilTimeEra,
    ::testing::Values(
        RecordedDataCase{"EmptyFile", nullptr, false}, RecordedDataCase{"OneBlock", kInsertBlock, true},
        RecordedDataCase{
            "OneRollup",
            "INSERT INTO day_rollups (day, total_active_ms, deep_work_ms, deep_buckets, focus_run_count,"
            " context_switches, switch_hourly, meeting_count, meeting_ms, mix_meetings_ms,"
            " mix_messaging_ms, mix_output_ms, mix_intake_ms, break_count, break_ms, finalized_ts)"
            " VALUES ('2024-06-10', 1, 0, '[]', 0, 0, '[]', 0, 0, 0, 0, 0, 0, 0, 0, 1)",
            true},
        RecordedDataCase{
            "OneDayFact",
            "INSERT INTO you_profile_day_facts (day, derivation_version, finalized_ts, coverage_state)"
            " VALUES ('2024-06-10', 1, 1, 'covered')",
            true},
        RecordedDataCase{"OnlyMeta", "INSERT INTO meta (key, value) VALUES ('x', 'y')", false}),
    [](const ::testing::TestParamInfo<RecordedDataCase>& info) { return std::string(info.param.name); });

struct DraftCase {
  const char* name;
  const char* phase;
  int isActive;
  bool bumps;
};

// Test names and failure messages show the case by its name.
void PrintTo(const DraftCase& c, std::ostream* os) { *os << c.name; }

class V46EvidenceRevision : public ::testing::TestWithParam<DraftCase> {};

TEST_P(V46EvidenceRevision, MovesOnOnlyForAnActiveProvisionalDraft) {
  MigrationFixture db;
  db.migrate("v45-interval-length-indexes");
  const DraftCase& param = GetParam();
  if (param.phase != nullptr) {
    db.queue().write([&](Connection& c) {
      c.runWith(
          "INSERT INTO craft_draft_generations (target_week_start, target_week_end, timezone_id, "
          "generator_version,"
          " evidence_revision, phase, is_active, created_at, updated_at)"
          " VALUES ('2024-06-10', '2024-06-16', 'UTC', 1, 0, ?, ?, 1, 1)",
          param.phase, param.isActive);
    });
  }
  db.migrate("v46-craft-working-hours-window");
  db.queue().read([&](Connection& c) {
    const auto revision = c.queryInt64("SELECT revision FROM craft_evidence_state WHERE id = 1");
    const auto updatedAt = c.queryInt64("SELECT updated_at FROM craft_evidence_state WHERE id = 1");
    ASSERT_TRUE(revision && updatedAt);
    if (param.bumps) {
      EXPECT_EQ(*revision, 1);
      // The wall clock of SQLite, in whole seconds, as milliseconds.
      EXPECT_GT(*updatedAt, 1'600'000'000'000);
      EXPECT_EQ(*updatedAt % 1000, 0);
    } else {
      EXPECT_EQ(*revision, 0);
      EXPECT_EQ(*updatedAt, 0);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(Schema, V46EvidenceRevision,
                         ::testing::Values(DraftCase{"NoDraft", nullptr, 0, false},
                                           DraftCase{"ActiveProvisional", "provisional", 1, true},
                                           DraftCase{"InactiveProvisional", "provisional", 0, false},
                                           DraftCase{"ActiveCommitted", "committed", 1, false}),
                         [](const ::testing::TestParamInfo<DraftCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Migrations, V29KeepsOldAttainmentRowsAsFinalOutcomes) {
  MigrationFixture db;
  db.migrate("v28-authoritative-calendar-truth");
  db.execute(
      "INSERT INTO events (id, event_key, calendar_id, title, anchors, start_ts, end_ts, day, attendee_count,"
      " availability, self_organized, updated_at)"
      " VALUES (42, 'k42', 'cal', 'Focus', '[]', 7000, 9000, '2024-06-10', 0, 'busy', 1, 1);"
      "INSERT INTO hold_attainment (id, event_id, day, intended_stream_id, hold_ms, active_ms, "
      "on_intended_ms,"
      " on_work_ms, elsewhere_ms, session_ms, displaced_by, computed_at)"
      " VALUES (3, 42, '2024-06-10', 9, 100, 90, 80, 5, 5, 70, 'meeting', 11),"
      "        (4, 77, '2024-06-11', NULL, 200, 0, 0, 0, 0, 0, NULL, 12);");
  db.migrate("v29-craft-persistence");
  struct Row3 {
    std::int64_t id, eventId, plannedStart, deletionObserved, outcomeFinalized, holdMs, computedAt;
    std::string sourceKey, day;
  };
  const auto rows = db.queue().read([](Connection& c) {
    return c.fetchAll<Row3>("SELECT * FROM hold_attainment ORDER BY id", {}, [](const Row& r) {
      return Row3{r.int64("id"),
                  r.int64("event_id"),
                  r.int64("planned_start_ts"),
                  r.int64("deletion_observed"),
                  r.int64("outcome_finalized"),
                  r.int64("hold_ms"),
                  r.int64("computed_at"),
                  r.text("source_key"),
                  r.text("day")};
    });
  });
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, 3);
  EXPECT_EQ(rows[0].sourceKey, "event-row:42");
  EXPECT_EQ(rows[0].plannedStart, 7000);
  EXPECT_EQ(rows[0].deletionObserved, 0);
  EXPECT_EQ(rows[0].outcomeFinalized, 1);
  EXPECT_EQ(rows[0].holdMs, 100);
  EXPECT_EQ(rows[0].computedAt, 11);
  EXPECT_EQ(rows[1].id, 4);
  EXPECT_EQ(rows[1].sourceKey, "event-row:77");
  EXPECT_EQ(rows[1].plannedStart, 0);  // no such event
  EXPECT_EQ(rows[1].day, "2024-06-11");
}

TEST(Migrations, V37AcceptsVariantAndKeepsIds) {
  MigrationFixture db;
  db.migrate("v36-you-engagement-events");
  db.execute(
      "INSERT INTO you_engagement_events (id, ts, day, kind, claim_scope, section, tier, recent_claims,"
      " recurring_claims) VALUES (5, 10, '2024-06-10', 'evidence_expanded', 'bullet', 'focus', 'recent', 2, "
      "3)");
  EXPECT_THROW(db.execute("INSERT INTO you_engagement_events (ts, day, kind, claim_scope)"
                          " VALUES (11, '2024-06-10', 'evidence_expanded', 'variant')"),
               SqlError);
  db.migrate("v37-you-engagement-variant-scope");
  db.queue().read([](Connection& c) {
    EXPECT_EQ(c.queryText("SELECT section || '|' || tier || '|' || recent_claims || '|' || recurring_claims"
                          " FROM you_engagement_events WHERE id = 5"),
              "focus|recent|2|3");
  });
  db.execute(
      "INSERT INTO you_engagement_events (ts, day, kind, claim_scope)"
      " VALUES (11, '2024-06-10', 'evidence_expanded', 'variant')");
  db.queue().read([](Connection& c) {
    // Ids carry on after the kept ones.
    EXPECT_EQ(c.queryInt64("SELECT MAX(id) FROM you_engagement_events"), 6);
  });
}

TEST(Migrations, V49AddsUnlinkToTheTopologyPinsTrigger) {
  MigrationFixture db;
  db.migrate("v40-stream-linker-input-dirty");
  db.execute("INSERT INTO pins (kind, payload, created_ts) VALUES ('rename', '{}', 1)");
  db.execute("UPDATE pins SET kind = 'unlink'");
  EXPECT_EQ(meta(db, "streamLinkerInputsDirty"), std::nullopt);
  db.migrate("v49-unlink-pins-dirty-linker");
  db.execute("UPDATE pins SET payload = '{\"a\":\"b\"}'");
  EXPECT_EQ(meta(db, "streamLinkerInputsDirty"), "1");
}

TEST(Migrations, V63FoldsPurposeOverridesIntoDesignations) {
  MigrationFixture db;
  db.migrate("v62-block-terminal-program");
  db.execute(
      "INSERT INTO purpose_overrides (kind, key, purpose, updated_at) VALUES"
      " ('site', 'work.example', 'Work', 10),"
      " ('app', 'org.example.shop', 'Shopping', 11),"
      " ('site', 'unsure.example', 'Unclassified', 12),"
      " ('site', 'news.example', 'News', 13);"
      "INSERT INTO designation_overrides (kind, key, designation, updated_at) VALUES"
      " ('site', 'news.example', 'work', 99);");
  db.migrate();
  const auto rows = db.queue().read([](Connection& c) {
    return c.fetchAll<std::string>(
        "SELECT kind || '|' || key || '|' || designation || '|' || updated_at FROM designation_overrides"
        " ORDER BY kind, key",
        {}, [](const Row& r) { return r.text(r.columnName(0)); });
  });
  EXPECT_EQ(rows, (std::vector<std::string>{"app|org.example.shop|personal|11", "site|news.example|work|99",
                                            "site|work.example|work|10"}));
  db.queue().read([](Connection& c) { EXPECT_FALSE(c.tableExists("purpose_overrides")); });
}

TEST(Migrations, V68ServesThingSpansOverARangeOfDaysFromTheIndexAlone) {
  MigrationFixture db;
  db.migrate("v67-blocks-day-span-index");
  db.execute(kInsertBlock);
  db.migrate();
  const auto plan = queryPlan(db,
                              "SELECT thing_id, start_ts, end_ts, day FROM blocks\n"
                              "WHERE thing_id IS NOT NULL AND day >= ? AND day <= ? ORDER BY day",
                              sqlArguments("2024-06-01", "2024-06-30"));
  EXPECT_NE(plan.find("COVERING INDEX idx_blocks_day_thing_span"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

TEST(Migrations, V69ServesFocusRunsOfThePastDaysFromTheIndexAlone) {
  MigrationFixture db;
  db.migrate("v68-blocks-day-thing-span-index");
  db.execute(kInsertBlock);
  db.migrate();
  const auto plan =
      queryPlan(db,
                "SELECT day, start_ts, end_ts, id, bundle_id, site_domain, work_type FROM blocks\n"
                "WHERE day < ? ORDER BY day, start_ts, end_ts",
                sqlArguments("2024-06-30"));
  EXPECT_NE(plan.find("COVERING INDEX idx_blocks_focus_run"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
  const auto count = db.queue().read([](Connection& c) {
    return c.queryInt64("SELECT count(*) FROM blocks INDEXED BY idx_blocks_focus_run");
  });
  EXPECT_EQ(count, 1);
}

TEST(Migrations, V70ServesBlockSpansByStartFromTheIndexAlone) {
  MigrationFixture db;
  db.migrate("v69-blocks-focus-run-index");
  db.execute(kInsertBlock);
  db.migrate();
  const auto plan = queryPlan(db,
                              "SELECT start_ts, end_ts FROM blocks\n"
                              "WHERE start_ts >= ? AND start_ts < ? AND end_ts > ? ORDER BY start_ts",
                              sqlArguments(0, 4'000'000'000'000, 0));
  EXPECT_NE(plan.find("COVERING INDEX idx_blocks_start"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
  const auto count = db.queue().read([](Connection& c) {
    return c.queryInt64("SELECT count(*) FROM blocks INDEXED BY idx_blocks_start WHERE start_ts >= 0");
  });
  EXPECT_EQ(count, 1);
}

TEST(Migrations, V76ReadsEachBlockOfAWindowWithItsSiteAndApplicationFromTheStartIndex) {
  MigrationFixture db;
  db.migrate("v75-other-block-totals");
  db.execute(kInsertBlock);
  db.migrate();
  const auto plan = queryPlan(db,
                              "SELECT id, start_ts, end_ts, site_domain, bundle_id FROM blocks\n"
                              "WHERE start_ts >= ?",
                              sqlArguments(0));
  EXPECT_NE(plan.find("COVERING INDEX idx_blocks_start"), std::string::npos) << plan;
  const auto bundles = db.queue().read([](Connection& c) {
    return c.queryText(
        "SELECT group_concat(bundle_id) FROM blocks INDEXED BY idx_blocks_start WHERE start_ts >= 0");
  });
  EXPECT_EQ(bundles, std::optional<std::string>("org.example.editor"));
}

TEST(Migrations, V78ReadsEveryBlockOfAThingWithItsSpanFromTheThingIndex) {
  MigrationFixture db;
  db.migrate("v77-blocks-unclassified-indexes");
  db.execute(kInsertBlock);
  db.execute("UPDATE blocks SET thing_id = NULL");
  db.migrate();
  const auto plan =
      queryPlan(db, "SELECT id, start_ts, end_ts FROM blocks WHERE thing_id = ?", sqlArguments(1));
  EXPECT_NE(plan.find("COVERING INDEX idx_blocks_thing"), std::string::npos) << plan;
  const auto unlinked = db.queue().read([](Connection& c) {
    return c.queryInt64("SELECT count(*) FROM blocks INDEXED BY idx_blocks_thing WHERE thing_id IS NULL");
  });
  EXPECT_EQ(unlinked, 1);
}

// The blocks already stored as "Unclassified" are in the indexes, each under
// its site or, without one, its application; the scans of one site or one
// application read them through those indexes.
TEST(Migrations, V77FindsTheUnclassifiedBlocksOfASiteOrApplicationThroughTheirIndexes) {
  MigrationFixture db;
  db.migrate("v76-blocks-start-identity-index");
  db.execute(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, site_domain, "
      "work_type) VALUES "
      "(0, 1000, 'Browser', 'b', 'Reference', 'web', '2024-06-01', 'a.com', 'Unclassified'), "
      "(0, 1000, 'Browser', 'b', 'Reference', 'web', '2024-06-01', 'a.com', 'Reading'), "
      "(0, 1000, 'Editor', 'e', 'Development', 'app', '2024-06-01', NULL, 'Unclassified'), "
      "(0, 1000, 'Editor', 'e', 'Development', 'app', '2024-06-01', NULL, 'Coding'), "
      "(0, 1000, 'Editor', 'e', 'Development', 'app', '2024-06-01', 'a.com', 'Unclassified')");
  db.migrate();
  struct Case {
    const char* scope;
    const char* condition;
    const char* key;
    const char* index;
    std::int64_t blocks;
  };
  const std::vector<Case> cases = {
      {"site", "site_domain = ?", "a.com", "idx_blocks_unclassified_site", 2},
      {"application", "app_name = ? AND site_domain IS NULL", "Editor", "idx_blocks_unclassified_app", 1},
  };
  for (const Case& c : cases) {
    const std::string query =
        std::string("FROM blocks WHERE work_type = 'Unclassified' AND category != ? AND ") + c.condition +
        " AND id > ? ORDER BY id";
    const auto [plan, blocks] = db.queue().read([&](Connection& conn) {
      return std::pair(
          queryPlan(conn, "SELECT id " + query, sqlArguments("Other", c.key, 0)),
          conn.queryInt64("SELECT COUNT(*) " + query, sqlArguments("Other", c.key, 0)).value_or(-1));
    });
    EXPECT_NE(plan.find(c.index), std::string::npos) << c.scope << ": " << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << c.scope << ": " << plan;
    EXPECT_EQ(blocks, c.blocks) << c.scope;
  }
}

// The totals start from the blocks the file already holds.
TEST(Migrations, V72CountsTheRecordedTimeOfEveryDayAlreadyStored) {
  MigrationFixture db;
  db.migrate("v71-block-focus-revisions");
  db.execute(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) VALUES "
      "(0, 1000, 'a', 'b', 'Work', 'app', '2024-06-01'), (2000, 2500, 'a', 'b', 'Work', 'app', "
      "'2024-06-01'), "
      "(0, 7000, 'a', 'b', 'Work', 'app', '2024-06-02')");
  db.migrate();
  const auto totals = db.queue().read([](Connection& c) {
    return c.fetchAll<std::string>(
        "SELECT day || ' ' || blocks || ' ' || recorded_ms AS line FROM block_day_totals ORDER BY day", {},
        [](const Row& row) { return row.text("line"); });
  });
  EXPECT_EQ(totals, (std::vector<std::string>{"2024-06-01 2 1500", "2024-06-02 1 7000"}));
}

}  // namespace
}  // namespace orlune::testing
