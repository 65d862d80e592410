#include <gtest/gtest.h>

#include <memory>

#include "database/sql/connection.h"
#include "database/sql/sql_error.h"
#include "migration_fixture.h"

namespace orlune::testing {
namespace {

// One fully migrated file shared by the cases of this file; every case runs
// in a write that is rolled back.
class SchemaConstraints : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    db_ = new MigrationFixture();
    db_->migrate();
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }
  static MigrationFixture* db_;
};
MigrationFixture* SchemaConstraints::db_ = nullptr;

// Rows the other rows lean on (parents of foreign keys, a draft, proposals).
constexpr const char* kFixtureRows = R"sql(
INSERT INTO events (id, event_key, calendar_id, title, anchors, start_ts, end_ts, day, attendee_count, availability,
  self_organized, updated_at) VALUES (1, 'e1', 'cal', 'Sync', '[]', 1000, 2000, '2024-06-10', 2, 'busy', 0, 1);
INSERT INTO calendar_snapshot_generations (id, state, observed_at, capability_matrix_version) VALUES (1, 'ready', 1, 1);
INSERT INTO craft_draft_generations (id, target_week_start, target_week_end, timezone_id, generator_version,
  evidence_revision, snapshot_generation, phase, created_at, updated_at)
  VALUES (1, '2024-06-10', '2024-06-16', 'UTC', 1, 0, 1, 'provisional', 1, 1);
INSERT INTO craft_draft_generations (id, target_week_start, target_week_end, timezone_id, generator_version,
  evidence_revision, phase, is_active, created_at, updated_at)
  VALUES (2, '2024-06-17', '2024-06-23', 'UTC', 1, 0, 'provisional', 1, 1, 1);
INSERT INTO craft_proposals (id, generation_id, stable_key, kind, sort_index, hold_start, hold_end, created_at,
  updated_at) VALUES (10, 1, 'h1', 'standalone_hold', 0, 100, 200, 1, 1);
INSERT INTO craft_proposals (id, generation_id, stable_key, kind, sort_index, source_event_id, source_start,
  source_end, destination_start, destination_end, created_at, updated_at)
  VALUES (11, 1, 'm1', 'move', 1, 1, 1000, 2000, 3000, 4000, 1, 1);
INSERT INTO craft_proposals (id, generation_id, stable_key, kind, sort_index, hold_start, hold_end, created_at,
  updated_at) VALUES (20, 2, 'h2', 'dependent_hold', 0, 100, 200, 1, 1);
INSERT INTO plan_labels (id, name, calendar_id, created_ts) VALUES (1, 'Deep Work', 'cal-1', 1);
INSERT INTO blocks (id, start_ts, end_ts, app_name, bundle_id, category, activity_type, day)
  VALUES (1, 1000, 5000, 'Editor', 'org.example.editor', 'Work', 'app', '2024-06-10');
)sql";

struct Case {
  const char* name;
  const char* sql;
  bool accepted;
};

void runCases(MigrationFixture& db, std::initializer_list<Case> cases) {
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    bool accepted = true;
    std::string message;
    inRolledBackWrite(db.queue(), [&](Connection& c) {
      c.execute(kFixtureRows);
      try {
        c.execute(item.sql);
      } catch (const SqlError& error) {
        accepted = false;
        message = error.what();
      }
    });
    EXPECT_EQ(accepted, item.accepted) << item.sql << "\n" << message;
  }
}

constexpr const char* kEventColumns =
    "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, attendee_count,"
    " availability, self_organized, updated_at";

TEST_F(SchemaConstraints, BlockEndBeforeStartIsRefusedWithItsMessage) {
  struct BlockCase {
    const char* name;
    const char* sql;
  };
  for (const BlockCase& item : {
           BlockCase{"insert",
                     "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type,"
                     " day) VALUES (2000, 1999, 'A', 'a', 'Work', 'app', '2024-06-10')"},
           BlockCase{"update start", "UPDATE blocks SET start_ts = 5001 WHERE id = 1"},
           BlockCase{"update end", "UPDATE blocks SET end_ts = 999 WHERE id = 1"},
           BlockCase{"update both", "UPDATE blocks SET start_ts = 10, end_ts = 9 WHERE id = 1"},
       }) {
    SCOPED_TRACE(item.name);
    std::string message;
    inRolledBackWrite(db_->queue(), [&](Connection& c) {
      c.execute(kFixtureRows);
      try {
        c.execute(item.sql);
      } catch (const SqlError& error) {
        message = error.sqliteMessage();
      }
    });
    EXPECT_EQ(message, "block end precedes start");
  }
  runCases(*db_,
           {
               {"zero length insert",
                "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day)"
                " VALUES (2000, 2000, 'A', 'a', 'Work', 'app', '2024-06-10')",
                true},
               {"zero length update", "UPDATE blocks SET end_ts = 1000 WHERE id = 1", true},
           });
}

TEST_F(SchemaConstraints, RecordedActivityTables) {
  runCases(
      *db_,
      {
          {"thing", "INSERT INTO things (identity_key, label, kind) VALUES ('doc:a', 'a', 'doc')", true},
          {"duplicate thing key",
           "INSERT INTO things (identity_key, label, kind) VALUES ('doc:a', 'a', 'doc');"
           "INSERT INTO things (identity_key, label, kind) VALUES ('doc:a', 'b', 'doc')",
           false},
          {"duplicate person",
           "INSERT INTO people (kind, canonical, display_name, updated_at) VALUES ('a', 'x', 'X', 1);"
           "INSERT INTO people (kind, canonical, display_name, updated_at) VALUES ('a', 'x', 'Y', 1)",
           false},
          {"duplicate meta key",
           "INSERT INTO meta (key, value) VALUES ('k', '1'); INSERT INTO meta (key, value) VALUES ('k', '2')",
           false},
          {"block without category",
           "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, activity_type, day)"
           " VALUES (1, 2, 'A', 'a', 'app', '2024-06-10')",
           false},
          // The span writer refuses inverted spans; the table itself does not.
          {"inverted meeting span",
           "INSERT INTO meeting_spans (source, start_ts, end_ts, day) VALUES ('audio', 5, 4, '2024-06-10')",
           true},
      });
}

TEST_F(SchemaConstraints, InsertedRowsGetTheirDefaults) {
  inRolledBackWrite(db_->queue(), [](Connection& c) {
    c.execute(kFixtureRows);
    EXPECT_EQ(c.queryText(
                  "SELECT typing_seconds || active_seconds || media_seconds || video_seconds || ended_pulled"
                  " FROM blocks WHERE id = 1"),
              "00000");
    EXPECT_TRUE(
        c.queryExists("SELECT 1 FROM blocks WHERE id = 1 AND document_path IS NULL"
                      " AND engagement_signal_version IS NULL AND terminal_tool IS NULL"
                      " AND terminal_program IS NULL"));
    c.execute(
        "INSERT INTO site_metadata (domain, title, description, keywords, og_type, og_site_name, "
        "application_name,"
        " structured_data_types, fetch_succeeded, fetched_at) VALUES ('a.example', '', '', '', '', '', '', "
        "'[]', 1, 1)");
    EXPECT_EQ(c.queryInt64("SELECT fetch_attempts FROM site_metadata"), 1);
    c.execute(
        "INSERT INTO you_profile_day_facts (day, derivation_version, finalized_ts, coverage_state)"
        " VALUES ('2024-06-10', 1, 1, 'covered')");
    EXPECT_EQ(c.queryText("SELECT zone_assumed || civil_time_discontinuity || meeting_placement_json"
                          " || meeting_recovery_json || ordinary_recovery_json || browser_fragmentation_json"
                          " || research_creation_json FROM you_profile_day_facts"),
              "10{}{}{}{}{}");
    c.execute(
        "INSERT INTO streams (anchor_key, name, created_ts, last_evidence_ts) VALUES ('repo:a', 'A', 1, 1)");
    EXPECT_EQ(c.queryText("SELECT named_by || '|' || status || '|' || observation_days FROM streams"),
              "auto|active|0");
    c.execute(kEventColumns +
              std::string(") VALUES ('e2', 'cal', 'T', '[]', 1, 2, '2024-06-10', 0, 'busy', 0, 1)"));
    EXPECT_EQ(c.queryText("SELECT organizer_status || deletion_state || is_all_day || has_video_link"
                          " FROM events WHERE event_key = 'e2'"),
              "unknownactive00");
  });
}

TEST_F(SchemaConstraints, WorkModelTables) {
  runCases(
      *db_,
      {
          {"designation", "INSERT INTO designation_overrides VALUES ('calendar', 'c', 'personal', 1)", true},
          {"designation kind", "INSERT INTO designation_overrides VALUES ('page', 'c', 'work', 1)", false},
          {"designation value", "INSERT INTO designation_overrides VALUES ('site', 'c', 'Work', 1)", false},
          {"task pin",
           "INSERT INTO task_group_pins (kind, left_alias, right_alias, created_ts) VALUES ('split', 'a', "
           "'b', 1)",
           true},
          {"task pin kind",
           "INSERT INTO task_group_pins (kind, left_alias, right_alias, created_ts) VALUES ('unlink', 'a', "
           "'b', 1)",
           false},
          {"task pin same aliases",
           "INSERT INTO task_group_pins (kind, left_alias, right_alias, created_ts) VALUES ('merge', 'a', "
           "'a', 1)",
           false},
          {"task pin duplicate",
           "INSERT INTO task_group_pins (kind, left_alias, right_alias, created_ts) VALUES ('merge', 'a', "
           "'b', 1);"
           "INSERT INTO task_group_pins (kind, left_alias, right_alias, created_ts) VALUES ('merge', 'a', "
           "'b', 2)",
           false},
          {"episode",
           "INSERT INTO task_group_episodes (task_group_id, episode_index, start_ts, end_ts, active_ms, "
           "join_method)"
           " VALUES (1, 0, 5, 5, 0, 'seed')",
           true},
          {"episode ends before start",
           "INSERT INTO task_group_episodes (task_group_id, episode_index, start_ts, end_ts, active_ms, "
           "join_method)"
           " VALUES (1, 0, 5, 4, 0, 'seed')",
           false},
          {"episode negative active",
           "INSERT INTO task_group_episodes (task_group_id, episode_index, start_ts, end_ts, active_ms, "
           "join_method)"
           " VALUES (1, 0, 5, 6, -1, 'seed')",
           false},
          {"episode duplicate index",
           "INSERT INTO task_group_episodes (task_group_id, episode_index, start_ts, end_ts, active_ms, "
           "join_method)"
           " VALUES (1, 0, 5, 6, 1, 'seed');"
           "INSERT INTO task_group_episodes (task_group_id, episode_index, start_ts, end_ts, active_ms, "
           "join_method)"
           " VALUES (1, 0, 7, 8, 1, 'seed')",
           false},
          {"label name ignoring case", "INSERT INTO plan_labels (name, created_ts) VALUES ('deep work', 1)",
           false},
          {"label calendar taken",
           "INSERT INTO plan_labels (name, calendar_id, created_ts) VALUES ('Other', 'cal-1', 1)", false},
          {"labels without calendar",
           "INSERT INTO plan_labels (name, created_ts) VALUES ('A', 1); INSERT INTO plan_labels (name, "
           "created_ts) VALUES ('B', 1)",
           true},
          {"assignment to missing label",
           "INSERT INTO plan_label_assignments (block_key, label_id, assigned_ts) VALUES ('b1', 99, 1)",
           false},
      });
}

TEST_F(SchemaConstraints, DeletingAPlanLabelDeletesItsAssignments) {
  inRolledBackWrite(db_->queue(), [](Connection& c) {
    c.execute(kFixtureRows);
    c.execute(
        "INSERT INTO plan_labels (id, name, created_ts) VALUES (2, 'Admin', 1);"
        "INSERT INTO plan_label_assignments (block_key, label_id, assigned_ts) VALUES"
        " ('b1', 1, 1), ('b2', 1, 1), ('b3', 2, 1)");
    c.execute("DELETE FROM plan_labels WHERE id = 1");
    EXPECT_EQ(c.queryText("SELECT group_concat(block_key) FROM plan_label_assignments"), "b3");
  });
}

TEST_F(SchemaConstraints, CalendarTables) {
  const std::string e = kEventColumns;
  const std::string values = " VALUES ('e2', 'c', 't', '[]', 1, 2, 'd', 0, 'b', 0, 1, ";
  const std::string rows[] = {
      e + ", is_all_day)" + values + "2)",
      e + ", move_count)" + values + "-1)",
      e + ", has_physical_location)" + values + "2)",
      e + ", other_attendee_count)" + values + "-1)",
      e + ", organizer_status)" + values + "'boss')",
      e + ", deletion_state)" + values + "'gone')",
      e + ", identity_promoted_from_legacy)" + values + "2)",
      e + ")" + " VALUES ('e1', 'c', 't', '[]', 1, 2, 'd', 0, 'b', 0, 1)",  // duplicate event_key
      "UPDATE events SET trusted_identity_version = 1, trusted_identity = 'x';" + e +
          ", trusted_identity_version, trusted_identity)" + values + "1, 'x')",
      "INSERT INTO calendar_snapshot_generations (state, observed_at, capability_matrix_version) VALUES "
      "('off', 1, 1)",
      "INSERT INTO calendar_snapshot_generations (state, observed_at, capability_matrix_version, "
      "write_qualified)"
      " VALUES ('ready', 1, 1, 2)",
      "INSERT INTO calendar_snapshot_generations (state, observed_at, capability_matrix_version, "
      "covered_start,"
      " covered_end) VALUES ('ready', 1, 1, 10, 9)",
      "DELETE FROM calendar_snapshot_generations WHERE id = 1",  // a draft still names it
      "DELETE FROM events WHERE id = 1",                         // a proposal still names it
  };
  for (const std::string& sql : rows) {
    SCOPED_TRACE(sql);
    bool refused = false;
    inRolledBackWrite(db_->queue(), [&](Connection& c) {
      c.execute(kFixtureRows);
      try {
        c.execute(sql);
      } catch (const SqlError&) {
        refused = true;
      }
    });
    EXPECT_TRUE(refused);
  }
  runCases(*db_,
           {
               {"two events without trusted identity",
                "UPDATE events SET trusted_identity_version = 1, trusted_identity = NULL;"
                "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, "
                "attendee_count,"
                " availability, self_organized, updated_at, trusted_identity_version)"
                " VALUES ('e2', 'c', 't', '[]', 1, 2, 'd', 0, 'b', 0, 1, 1)",
                true},
               {"open covered range",
                "INSERT INTO calendar_snapshot_generations (state, observed_at, capability_matrix_version, "
                "covered_start)"
                " VALUES ('checking', 1, 1, 10)",
                true},
               {"cutover",
                "INSERT INTO calendar_identity_cutover VALUES (1, 1, 'complete', 0, 0, 0, 0, 0, 1)", true},
               {"cutover second row",
                "INSERT INTO calendar_identity_cutover VALUES (2, 1, 'complete', 0, 0, 0, 0, 0, 1)", false},
               {"cutover state",
                "INSERT INTO calendar_identity_cutover VALUES (1, 1, 'done', 0, 0, 0, 0, 0, 1)", false},
               {"cutover negative count",
                "INSERT INTO calendar_identity_cutover VALUES (1, 1, 'pending', 0, 0, 0, 0, -1, 1)", false},
               {"cutover missing generation",
                "INSERT INTO calendar_identity_cutover VALUES (1, 9, 'pending', 0, 0, 0, 0, 0, 1)", false},
               {"calendar colour", "INSERT INTO calendars VALUES ('cal', '#ff0000', 1)", true},
           });
}

TEST_F(SchemaConstraints, HoldAttainment) {
  const char* columns =
      "INSERT INTO hold_attainment (event_id, source_key, day, planned_start_ts, hold_ms, active_ms, "
      "on_intended_ms,"
      " on_work_ms, elsewhere_ms, session_ms, computed_at, deletion_observed, outcome_finalized) VALUES ";
  for (const auto& [name, row, ok] : std::initializer_list<std::tuple<const char*, const char*, bool>>{
           {"with event", "(1, 's1', 'd', 0, 1, 1, 1, 1, 1, 1, 1, 0, 0)", true},
           {"event lost after deletion", "(NULL, 's1', 'd', 0, 1, 1, 1, 1, 1, 1, 1, 1, 0)", true},
           {"event lost without deletion", "(NULL, 's1', 'd', 0, 1, 1, 1, 1, 1, 1, 1, 0, 0)", false},
           {"deletion flag", "(1, 's1', 'd', 0, 1, 1, 1, 1, 1, 1, 1, 2, 0)", false},
           {"outcome flag", "(1, 's1', 'd', 0, 1, 1, 1, 1, 1, 1, 1, 0, 2)", false},
           {"duplicate source key",
            "(1, 's1', 'd', 0, 1, 1, 1, 1, 1, 1, 1, 0, 0), (2, 's1', 'd', 0, 1, 1, 1, 1, 1, 1, 1, 0, 0)",
            false},
           {"duplicate event",
            "(1, 's1', 'd', 0, 1, 1, 1, 1, 1, 1, 1, 0, 0), (1, 's2', 'd', 0, 1, 1, 1, 1, 1, 1, 1, 0, 0)",
            false},
       }) {
    const std::string sql = std::string(columns) + row;
    runCases(*db_, {{name, sql.c_str(), ok}});
  }
}

TEST_F(SchemaConstraints, DraftsAndProposals) {
  const std::string draft =
      "INSERT INTO craft_draft_generations (target_week_start, target_week_end, timezone_id, "
      "generator_version,"
      " evidence_revision, threshold_ms, phase, cursor, is_active, supersedes_id, version, created_at, "
      "updated_at)"
      " VALUES ";
  const std::string proposal =
      "INSERT INTO craft_proposals (generation_id, stable_key, kind, group_index, sort_index, "
      "source_event_id,"
      " source_start, source_end, destination_start, destination_end, hold_start, hold_end, "
      "intended_stream_id,"
      " choice, version, created_at, updated_at) VALUES ";
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"draft", draft + "('2024-07-01', '2024-07-07', 'UTC', 1, 0, NULL, 'provisional', 0, 1, 1, 0, 1, 1)",
       true},
      {"generator version",
       draft + "('2024-07-01', '2024-07-07', 'UTC', 0, 0, NULL, 'provisional', 0, 1, NULL, 0, 1, 1)", false},
      {"evidence revision",
       draft + "('2024-07-01', '2024-07-07', 'UTC', 1, -1, NULL, 'provisional', 0, 1, NULL, 0, 1, 1)", false},
      {"threshold",
       draft + "('2024-07-01', '2024-07-07', 'UTC', 1, 0, 0, 'provisional', 0, 1, NULL, 0, 1, 1)", false},
      {"phase", draft + "('2024-07-01', '2024-07-07', 'UTC', 1, 0, NULL, 'draft', 0, 1, NULL, 0, 1, 1)",
       false},
      {"cursor",
       draft + "('2024-07-01', '2024-07-07', 'UTC', 1, 0, NULL, 'provisional', -1, 1, NULL, 0, 1, 1)", false},
      {"active flag",
       draft + "('2024-07-01', '2024-07-07', 'UTC', 1, 0, NULL, 'provisional', 0, 2, NULL, 0, 1, 1)", false},
      {"version",
       draft + "('2024-07-01', '2024-07-07', 'UTC', 1, 0, NULL, 'provisional', 0, 1, NULL, -1, 1, 1)", false},
      {"week ends before it starts",
       draft + "('2024-07-07', '2024-07-01', 'UTC', 1, 0, NULL, 'provisional', 0, 1, NULL, 0, 1, 1)", false},
      {"expired and active",
       draft + "('2024-07-01', '2024-07-07', 'UTC', 1, 0, NULL, 'expired', 0, 1, NULL, 0, 1, 1)", false},
      {"expired inactive",
       draft + "('2024-07-01', '2024-07-07', 'UTC', 1, 0, NULL, 'expired', 0, 0, NULL, 0, 1, 1)", true},
      {"supersedes itself",
       draft + "('2024-07-01', '2024-07-07', 'UTC', 1, 0, NULL, 'stale', 0, 0, NULL, 0, 1, 1);"
               "UPDATE craft_draft_generations SET supersedes_id = id WHERE target_week_start = '2024-07-01'",
       false},
      {"second active draft of a week",
       draft + "('2024-06-10', '2024-06-16', 'UTC', 1, 0, NULL, 'provisional', 0, 1, NULL, 0, 1, 1)", false},
      {"inactive draft of an active week",
       draft + "('2024-06-10', '2024-06-16', 'UTC', 1, 0, NULL, 'stale', 0, 0, NULL, 0, 1, 1)", true},
      {"missing snapshot generation",
       "UPDATE craft_draft_generations SET commit_snapshot_generation = 9 WHERE id = 1", false},
      {"proposal kind",
       proposal +
           "(1, 'x', 'meeting', NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, 2, NULL, 'pending', 0, 1, 1)",
       false},
      {"group index",
       proposal +
           "(1, 'x', 'standalone_hold', -1, 0, NULL, NULL, NULL, NULL, NULL, 1, 2, NULL, 'pending', 0, 1, 1)",
       false},
      {"sort index",
       proposal +
           "(1, 'x', 'standalone_hold', 0, -1, NULL, NULL, NULL, NULL, NULL, 1, 2, NULL, 'pending', 0, 1, 1)",
       false},
      {"choice",
       proposal +
           "(1, 'x', 'standalone_hold', 0, 0, NULL, NULL, NULL, NULL, NULL, 1, 2, 7, 'maybe', 0, 1, 1)",
       false},
      {"proposal version",
       proposal +
           "(1, 'x', 'standalone_hold', 0, 0, NULL, NULL, NULL, NULL, NULL, 1, 2, 7, 'agreed', -1, 1, 1)",
       false},
      {"hold with stream",
       proposal +
           "(1, 'x', 'standalone_hold', 0, 0, NULL, NULL, NULL, NULL, NULL, 1, 2, 7, 'agreed', 0, 1, 1)",
       true},
      {"hold without end",
       proposal + "(1, 'x', 'dependent_hold', 0, 0, NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, 'pending', "
                  "0, 1, 1)",
       false},
      {"empty hold",
       proposal +
           "(1, 'x', 'dependent_hold', 0, 0, NULL, NULL, NULL, NULL, NULL, 2, 2, NULL, 'pending', 0, 1, 1)",
       false},
      {"hold with a source",
       proposal +
           "(1, 'x', 'standalone_hold', 0, 0, 1, NULL, NULL, NULL, NULL, 1, 2, NULL, 'pending', 0, 1, 1)",
       false},
      {"move",
       proposal + "(1, 'x', 'move', 0, 0, 1, 1000, 2000, 5000, 6000, NULL, NULL, NULL, 'pending', 0, 1, 1)",
       true},
      {"move without destination",
       proposal + "(1, 'x', 'move', 0, 0, 1, 1000, 2000, 5000, NULL, NULL, NULL, NULL, 'pending', 0, 1, 1)",
       false},
      {"move of empty source",
       proposal + "(1, 'x', 'move', 0, 0, 1, 2000, 2000, 5000, 6000, NULL, NULL, NULL, 'pending', 0, 1, 1)",
       false},
      {"move with a hold",
       proposal + "(1, 'x', 'move', 0, 0, 1, 1000, 2000, 5000, 6000, 1, 2, NULL, 'pending', 0, 1, 1)", false},
      {"move with a stream",
       proposal + "(1, 'x', 'move', 0, 0, 1, 1000, 2000, 5000, 6000, NULL, NULL, 3, 'pending', 0, 1, 1)",
       false},
      {"move of a missing event",
       proposal + "(1, 'x', 'move', 0, 0, 9, 1000, 2000, 5000, 6000, NULL, NULL, NULL, 'pending', 0, 1, 1)",
       false},
      {"duplicate stable key",
       proposal +
           "(1, 'h1', 'standalone_hold', 0, 0, NULL, NULL, NULL, NULL, NULL, 1, 2, NULL, 'pending', 0, 1, 1)",
       false},
      {"dependency", "INSERT INTO craft_proposal_dependencies VALUES (1, 10, 11)", true},
      {"dependency on itself", "INSERT INTO craft_proposal_dependencies VALUES (1, 10, 10)", false},
      {"dependency across drafts", "INSERT INTO craft_proposal_dependencies VALUES (1, 10, 20)", false},
      {"suppression", "INSERT INTO craft_suppressions VALUES (1, 1, 'occ', 'skipped', 1)", true},
      {"suppression version", "INSERT INTO craft_suppressions VALUES (1, 0, 'occ', 'skipped', 1)", false},
      {"suppression identity", "INSERT INTO craft_suppressions VALUES (1, 1, '', 'skipped', 1)", false},
      {"suppression reason", "INSERT INTO craft_suppressions VALUES (1, 1, 'occ', 'moved', 1)", false},
      {"suppression of a missing draft", "INSERT INTO craft_suppressions VALUES (9, 1, 'occ', 'skipped', 1)",
       false},
  };
  for (const auto& [name, sql, ok] : cases) runCases(*db_, {{name.c_str(), sql.c_str(), ok}});
}

TEST_F(SchemaConstraints, DeletingADraftCascades) {
  inRolledBackWrite(db_->queue(), [](Connection& c) {
    c.execute(kFixtureRows);
    c.execute(
        "INSERT INTO craft_proposal_dependencies VALUES (1, 10, 11);"
        "INSERT INTO craft_suppressions VALUES (1, 1, 'occ', 'skipped', 1);"
        "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, lifecycle_epoch, updated_at)"
        " VALUES (1, 10, 'staged', 0, 1);"
        "UPDATE craft_draft_generations SET supersedes_id = 1, is_active = 1 WHERE id = 2;");
    c.execute("DELETE FROM craft_draft_generations WHERE id = 1");
    EXPECT_EQ(c.queryInt64("SELECT COUNT(*) FROM craft_proposals WHERE generation_id = 1"), 0);
    EXPECT_EQ(c.queryInt64("SELECT COUNT(*) FROM craft_proposal_dependencies"), 0);
    EXPECT_EQ(c.queryInt64("SELECT COUNT(*) FROM craft_suppressions"), 0);
    EXPECT_EQ(c.queryInt64("SELECT COUNT(*) FROM craft_hold_writes"), 0);
    EXPECT_TRUE(
        c.queryExists("SELECT 1 FROM craft_draft_generations WHERE id = 2 AND supersedes_id IS NULL"));
    // With the draft gone, its snapshot generation and event may go too.
    c.execute("DELETE FROM calendar_snapshot_generations; DELETE FROM events;");
  });
}

TEST_F(SchemaConstraints, HoldWritesAndRecovery) {
  const std::string write =
      "INSERT INTO craft_hold_writes (generation_id, proposal_id, state, version, lifecycle_epoch, "
      "marker_version,"
      " marker_nonce, calendar_id, source_id, start_ts, end_ts, receipt, attempt_count, updated_at) VALUES ";
  const std::string marker = "1, 'n1', 'cal', 'src', 100, 200";
  const std::string noMarker = "NULL, NULL, NULL, NULL, NULL, NULL";
  const std::string capsule =
      "INSERT INTO craft_unknown_recovery_capsules (marker_nonce, marker_version, calendar_id, source_id, "
      "start_ts,"
      " end_ts, duration_ms, attempt_day, attempted_at, lifecycle_epoch, state, receipt, updated_at) VALUES ";
  const std::string seed =
      "INSERT INTO craft_attainment_seeds (source_key, day, planned_start_ts, planned_end_ts, state, "
      "created_at,"
      " finalized_at) VALUES ";
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"staged without marker", write + "(1, 10, 'staged', 0, 0, " + noMarker + ", NULL, 0, 1)", true},
      {"pending without marker", write + "(1, 10, 'pending', 0, 0, " + noMarker + ", NULL, 0, 1)", true},
      {"unavailable without marker", write + "(1, 10, 'unavailable', 0, 0, " + noMarker + ", NULL, 0, 1)",
       true},
      {"expired without marker", write + "(1, 10, 'expired', 0, 0, " + noMarker + ", NULL, 0, 1)", true},
      {"unknown state", write + "(1, 10, 'queued', 0, 0, " + noMarker + ", NULL, 0, 1)", false},
      {"negative version", write + "(1, 10, 'staged', -1, 0, " + noMarker + ", NULL, 0, 1)", false},
      {"negative epoch", write + "(1, 10, 'staged', 0, -1, " + noMarker + ", NULL, 0, 1)", false},
      {"negative attempts", write + "(1, 10, 'staged', 0, 0, " + noMarker + ", NULL, -1, 1)", false},
      {"part of a marker", write + "(1, 10, 'staged', 0, 0, 1, 'n1', NULL, NULL, NULL, NULL, NULL, 0, 1)",
       false},
      {"marker version zero", write + "(1, 10, 'writing', 0, 0, 0, 'n1', 'cal', 'src', 100, 200, NULL, 0, 1)",
       false},
      {"empty nonce", write + "(1, 10, 'writing', 0, 0, 1, '', 'cal', 'src', 100, 200, NULL, 0, 1)", false},
      {"empty marker span", write + "(1, 10, 'writing', 0, 0, 1, 'n1', 'cal', 'src', 200, 200, NULL, 0, 1)",
       false},
      {"writing with marker", write + "(1, 10, 'writing', 0, 0, " + marker + ", NULL, 0, 1)", true},
      {"writing without marker", write + "(1, 10, 'writing', 0, 0, " + noMarker + ", NULL, 0, 1)", false},
      {"failed without marker", write + "(1, 10, 'failed', 0, 0, " + noMarker + ", NULL, 0, 1)", false},
      {"honored without marker", write + "(1, 10, 'honored', 0, 0, " + noMarker + ", 'r', 0, 1)", false},
      {"written without receipt", write + "(1, 10, 'written', 0, 0, " + marker + ", NULL, 0, 1)", false},
      {"missing without receipt", write + "(1, 10, 'missing', 0, 0, " + marker + ", NULL, 0, 1)", false},
      {"written with receipt", write + "(1, 10, 'written', 0, 0, " + marker + ", 'r', 0, 1)", true},
      {"conflict without receipt", write + "(1, 10, 'conflict', 0, 0, " + marker + ", NULL, 0, 1)", true},
      {"second write of a proposal",
       write + "(1, 10, 'staged', 0, 0, " + noMarker + ", NULL, 0, 1), (1, 10, 'pending', 0, 0, " + noMarker +
           ", NULL, 0, 1)",
       false},
      {"write for a proposal of another draft",
       write + "(2, 10, 'staged', 0, 0, " + noMarker + ", NULL, 0, 1)", false},
      {"capsule", capsule + "('n1', 1, 'cal', 'src', 100, 200, 100, 'd', 1, 0, 'unknown', NULL, 1)", true},
      {"capsule empty nonce", capsule + "('', 1, 'cal', 'src', 100, 200, 100, 'd', 1, 0, 'unknown', NULL, 1)",
       false},
      {"capsule marker version",
       capsule + "('n1', 0, 'cal', 'src', 100, 200, 100, 'd', 1, 0, 'unknown', NULL, 1)", false},
      {"capsule empty span", capsule + "('n1', 1, 'cal', 'src', 200, 200, 0, 'd', 1, 0, 'unknown', NULL, 1)",
       false},
      {"capsule duration mismatch",
       capsule + "('n1', 1, 'cal', 'src', 100, 200, 99, 'd', 1, 0, 'unknown', NULL, 1)", false},
      {"capsule epoch", capsule + "('n1', 1, 'cal', 'src', 100, 200, 100, 'd', 1, -1, 'unknown', NULL, 1)",
       false},
      {"capsule state", capsule + "('n1', 1, 'cal', 'src', 100, 200, 100, 'd', 1, 0, 'pending', NULL, 1)",
       false},
      {"capsule written without receipt",
       capsule + "('n1', 1, 'cal', 'src', 100, 200, 100, 'd', 1, 0, 'written', NULL, 1)", false},
      {"seed", seed + "('s1', 'd', 1, 2, 'pending', 1, NULL)", true},
      {"seed empty key", seed + "('', 'd', 1, 2, 'pending', 1, NULL)", false},
      {"seed empty span", seed + "('s1', 'd', 2, 2, 'pending', 1, NULL)", false},
      {"seed state", seed + "('s1', 'd', 1, 2, 'open', 1, NULL)", false},
      {"pending seed finalized", seed + "('s1', 'd', 1, 2, 'pending', 1, 5)", false},
      {"finalized seed without time", seed + "('s1', 'd', 1, 2, 'finalized', 1, NULL)", false},
      {"finalized seed", seed + "('s1', 'd', 1, 2, 'finalized', 1, 5)", true},
  };
  for (const auto& [name, sql, ok] : cases) runCases(*db_, {{name.c_str(), sql.c_str(), ok}});
}

TEST_F(SchemaConstraints, PlanningStateAndOutcomes) {
  runCases(
      *db_,
      {
          {"outcome", "INSERT INTO craft_day_outcomes VALUES ('d', 'w', 0, 0, 0, 0, 1)", true},
          {"outcome scheduled", "INSERT INTO craft_day_outcomes VALUES ('d', 'w', -1, 0, 0, 0, 1)", false},
          {"outcome accepted", "INSERT INTO craft_day_outcomes VALUES ('d', 'w', 0, -1, 0, 0, 1)", false},
          {"outcome realized", "INSERT INTO craft_day_outcomes VALUES ('d', 'w', 0, 0, -1, 0, 1)", false},
          {"outcome revision", "INSERT INTO craft_day_outcomes VALUES ('d', 'w', 0, 0, 0, -1, 1)", false},
          {"second evidence row", "INSERT INTO craft_evidence_state VALUES (2, 0, 0)", false},
          {"negative revision", "UPDATE craft_evidence_state SET revision = -1", false},
          {"second lifecycle row", "INSERT INTO craft_lifecycle_state VALUES (2, 0, 'open', 0)", false},
          {"negative epoch", "UPDATE craft_lifecycle_state SET epoch = -1", false},
          {"cleanup state", "UPDATE craft_lifecycle_state SET cleanup_state = 'closed'", false},
          {"quiescing", "UPDATE craft_lifecycle_state SET cleanup_state = 'quiescing', version = 1", true},
          {"negative lifecycle version", "UPDATE craft_lifecycle_state SET version = -1", false},
          {"day plan", "INSERT INTO craft_day_plans VALUES ('d', 1, 'w', 100, 200, 0, 0, 1, 0, 1)", true},
          {"day plan empty envelope",
           "INSERT INTO craft_day_plans VALUES ('d', 1, 'w', 200, 200, 0, 0, 1, 0, 1)", false},
          {"day plan scheduled", "INSERT INTO craft_day_plans VALUES ('d', 1, 'w', 100, 200, -1, 0, 1, 0, 1)",
           false},
          {"day plan accepted", "INSERT INTO craft_day_plans VALUES ('d', 1, 'w', 100, 200, 0, -1, 1, 0, 1)",
           false},
          {"day plan threshold", "INSERT INTO craft_day_plans VALUES ('d', 1, 'w', 100, 200, 0, 0, 0, 0, 1)",
           false},
          {"day plan revision", "INSERT INTO craft_day_plans VALUES ('d', 1, 'w', 100, 200, 0, 0, 1, -1, 1)",
           false},
      });
}

TEST_F(SchemaConstraints, YouProfileTablesAndEras) {
  const std::string facts =
      "INSERT INTO you_profile_day_facts (day, derivation_version, finalized_ts, schedule_revision, "
      "coverage_state,"
      " expected_ms, covered_ms, meeting_free_ms, active_meeting_free_ms, civil_time_discontinuity, "
      "zone_assumed)"
      " VALUES ";
  const std::string engagement =
      "INSERT INTO you_engagement_events (ts, day, kind, claim_scope, tier) VALUES ";
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"facts", facts + "('d', 1, 0, 0, 'partial', 100, 50, 40, 30, 0, 1)", true},
      {"facts without expected time", facts + "('d', 1, 0, NULL, 'no_coverage', NULL, 500, NULL, NULL, 0, 0)",
       true},
      {"facts coverage state", facts + "('d', 1, 0, NULL, 'full', NULL, NULL, NULL, NULL, 0, 1)", false},
      {"facts derivation version", facts + "('d', 0, 0, NULL, 'covered', NULL, NULL, NULL, NULL, 0, 1)",
       false},
      {"facts finalized", facts + "('d', 1, -1, NULL, 'covered', NULL, NULL, NULL, NULL, 0, 1)", false},
      {"facts schedule revision", facts + "('d', 1, 0, -1, 'covered', NULL, NULL, NULL, NULL, 0, 1)", false},
      {"facts expected", facts + "('d', 1, 0, NULL, 'covered', -1, NULL, NULL, NULL, 0, 1)", false},
      {"facts covered", facts + "('d', 1, 0, NULL, 'covered', NULL, -1, NULL, NULL, 0, 1)", false},
      {"facts meeting free", facts + "('d', 1, 0, NULL, 'covered', NULL, NULL, -1, NULL, 0, 1)", false},
      {"facts active meeting free", facts + "('d', 1, 0, NULL, 'covered', NULL, NULL, NULL, -1, 0, 1)",
       false},
      {"covered beyond expected", facts + "('d', 1, 0, NULL, 'covered', 100, 101, NULL, NULL, 0, 1)", false},
      {"meeting free beyond covered", facts + "('d', 1, 0, NULL, 'covered', 100, 50, 51, NULL, 0, 1)", false},
      {"active beyond meeting free", facts + "('d', 1, 0, NULL, 'covered', 100, 50, 40, 41, 0, 1)", false},
      {"discontinuity flag",
       facts + "('d', 1, 0, NULL, 'civil_time_discontinuity', NULL, NULL, NULL, NULL, 2, 1)", false},
      {"zone flag", facts + "('d', 1, 0, NULL, 'unavailable', NULL, NULL, NULL, NULL, 0, 2)", false},
      {"engagement", engagement + "(1, 'd', 'page_viewed', NULL, NULL)", true},
      {"engagement variant", engagement + "(1, 'd', 'evidence_expanded', 'variant', 'recurring')", true},
      {"engagement kind", engagement + "(1, 'd', 'page_closed', NULL, NULL)", false},
      {"engagement scope", engagement + "(1, 'd', 'evidence_expanded', 'chapter', NULL)", false},
      {"engagement tier", engagement + "(1, 'd', 'evidence_expanded', 'bullet', 'weekly')", false},
      // The table has no "record" tier; its writer must map that tier before inserting.
      {"engagement record tier", engagement + "(1, 'd', 'evidence_expanded', 'bullet', 'record')", false},
      {"attribution day", "INSERT INTO you_profile_attribution_days VALUES ('d', 1, 1, NULL, 'available')",
       true},
      {"attribution projection",
       "INSERT INTO you_profile_attribution_days VALUES ('d', 0, 1, NULL, 'available')", false},
      {"attribution availability",
       "INSERT INTO you_profile_attribution_days VALUES ('d', 1, 1, NULL, 'partial')", false},
      {"attribution", "INSERT INTO you_profile_attributions VALUES ('d', 'f', 'a', 'r', 1, 'k', 'K', 1, 0)",
       true},
      {"attribution count",
       "INSERT INTO you_profile_attributions VALUES ('d', 'f', 'a', 'r', 1, 'k', 'K', 0, 0)", false},
      {"attribution ms",
       "INSERT INTO you_profile_attributions VALUES ('d', 'f', 'a', 'r', 1, 'k', 'K', 1, -1)", false},
      {"attribution without key part",
       "INSERT INTO you_profile_attributions VALUES ('d', 'f', 'a', 'r', NULL, 'k', 'K', 1, 0)", false},
      {"claim",
       "INSERT INTO you_profile_claim_history VALUES ('c', 1, 'f', 's', 'current', 'a', 'b', 'w1', 'w2', 1, "
       "'t', '{}')",
       true},
      {"claim family version",
       "INSERT INTO you_profile_claim_history VALUES ('c', 0, 'f', 's', 'current', 'a', 'b', 'w1', 'w2', 1, "
       "'t', '{}')",
       false},
      {"claim state",
       "INSERT INTO you_profile_claim_history VALUES ('c', 1, 'f', 's', 'open', 'a', 'b', 'w1', 'w2', 1, "
       "'t', '{}')",
       false},
      {"claim weeks",
       "INSERT INTO you_profile_claim_history VALUES ('c', 1, 'f', 's', 'closed', 'a', 'b', 'w1', 'w2', 0, "
       "'t', '{}')",
       false},
      {"chapter facts", "INSERT INTO you_profile_chapter_facts VALUES ('d', 1, '{}')", true},
      {"chapter facts version", "INSERT INTO you_profile_chapter_facts VALUES ('d', 0, '{}')", false},
      {"era", "INSERT INTO civil_time_eras (zone_id, from_ts) VALUES ('Europe/Berlin', 0)", true},
      {"era before 1970", "INSERT INTO civil_time_eras (zone_id, from_ts) VALUES ('Europe/Berlin', -1)",
       false},
      {"era assumed flag", "INSERT INTO civil_time_eras (zone_id, from_ts, assumed) VALUES ('UTC', 1, 2)",
       false},
  };
  for (const auto& [name, sql, ok] : cases) runCases(*db_, {{name.c_str(), sql.c_str(), ok}});
}

TEST_F(SchemaConstraints, EraIdsAreReusedAfterDeletingTheNewest) {
  inRolledBackWrite(db_->queue(), [](Connection& c) {
    c.execute("INSERT INTO civil_time_eras (zone_id, from_ts) VALUES ('UTC', 1), ('Europe/Berlin', 2)");
    c.execute("DELETE FROM civil_time_eras WHERE id = 2");
    c.execute("INSERT INTO civil_time_eras (zone_id, from_ts) VALUES ('Asia/Tokyo', 3)");
    EXPECT_EQ(c.queryInt64("SELECT id FROM civil_time_eras WHERE zone_id = 'Asia/Tokyo'"), 2);
  });
}

}  // namespace
}  // namespace orlune::testing
