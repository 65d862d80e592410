#include "database/schema/calendar_planning_schema.h"

#include <string_view>

#include "database/schema/column_guard.h"
#include "database/sql/connection.h"

namespace orlune::schema {

namespace {

struct GuardedColumn {
  std::string_view name;
  std::string_view addSql;
};

void addEventColumnsIfMissing(Connection& connection, std::initializer_list<GuardedColumn> columns) {
  for (const GuardedColumn& column : columns) {
    addColumnIfMissing(connection, "events", column.name, column.addSql);
  }
}

}  // namespace

void createDayRollups(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE day_rollups (
  day TEXT PRIMARY KEY,
  total_active_ms INTEGER NOT NULL,
  first_ts INTEGER,
  last_ts INTEGER,
  deep_work_ms INTEGER NOT NULL,
  deep_buckets TEXT NOT NULL,
  focus_run_count INTEGER NOT NULL,
  context_switches INTEGER NOT NULL,
  switch_hourly TEXT NOT NULL,
  meeting_count INTEGER NOT NULL,
  meeting_ms INTEGER NOT NULL,
  longest_clear_gap_ms INTEGER,
  mix_meetings_ms INTEGER NOT NULL,
  mix_messaging_ms INTEGER NOT NULL,
  mix_output_ms INTEGER NOT NULL,
  mix_intake_ms INTEGER NOT NULL,
  top_streams TEXT,
  break_count INTEGER NOT NULL,
  break_ms INTEGER NOT NULL,
  after_hours_ms INTEGER,
  finalized_ts INTEGER NOT NULL
);
)sql");
}

void createEvents(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  event_key TEXT NOT NULL UNIQUE,
  calendar_id TEXT NOT NULL,
  calendar_designation TEXT,
  title TEXT NOT NULL,
  anchors TEXT NOT NULL,
  start_ts INTEGER NOT NULL,
  end_ts INTEGER NOT NULL,
  day TEXT NOT NULL,
  recurrence_id TEXT,
  attendee_count INTEGER NOT NULL,
  attendee_identities TEXT,
  availability TEXT NOT NULL,
  self_organized INTEGER NOT NULL,
  response_status TEXT,
  updated_at INTEGER NOT NULL
);
CREATE INDEX idx_events_day ON events(day);
CREATE INDEX idx_events_start ON events(start_ts);
)sql");
}

void createInitialHoldAttainment(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE hold_attainment (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  event_id INTEGER NOT NULL UNIQUE,
  day TEXT NOT NULL,
  intended_stream_id INTEGER,
  hold_ms INTEGER NOT NULL,
  active_ms INTEGER NOT NULL,
  on_intended_ms INTEGER NOT NULL,
  on_work_ms INTEGER NOT NULL,
  elsewhere_ms INTEGER NOT NULL,
  session_ms INTEGER NOT NULL,
  displaced_by TEXT,
  computed_at INTEGER NOT NULL
);
CREATE INDEX idx_hold_attainment_day ON hold_attainment(day);
)sql");
}

void addAuthoritativeCalendarTruth(Connection& connection) {
  addEventColumnsIfMissing(
      connection,
      {
          {"trusted_identity_version", "ALTER TABLE events ADD COLUMN trusted_identity_version INTEGER"},
          {"trusted_identity", "ALTER TABLE events ADD COLUMN trusted_identity TEXT"},
          {"occurrence_anchor", "ALTER TABLE events ADD COLUMN occurrence_anchor TEXT"},
          {"is_all_day",
           "ALTER TABLE events ADD COLUMN is_all_day INTEGER NOT NULL DEFAULT 0 CHECK(is_all_day IN (0, 1))"},
          {"move_count",
           "ALTER TABLE events ADD COLUMN move_count INTEGER NOT NULL DEFAULT 0 CHECK(move_count >= 0)"},
          {"has_physical_location",
           "ALTER TABLE events ADD COLUMN has_physical_location INTEGER NOT NULL DEFAULT 0 "
           "CHECK(has_physical_location IN (0, 1))"},
          {"source_id", "ALTER TABLE events ADD COLUMN source_id TEXT"},
          {"other_attendee_count",
           "ALTER TABLE events ADD COLUMN other_attendee_count INTEGER NOT NULL DEFAULT 0 "
           "CHECK(other_attendee_count >= 0)"},
          {"organizer_status",
           "ALTER TABLE events ADD COLUMN organizer_status TEXT NOT NULL DEFAULT 'unknown' "
           "CHECK(organizer_status IN ('self', 'other', 'unknown'))"},
          {"last_seen_generation", "ALTER TABLE events ADD COLUMN last_seen_generation INTEGER"},
          {"missing_generation", "ALTER TABLE events ADD COLUMN missing_generation INTEGER"},
      });
  connection.execute(R"sql(
CREATE UNIQUE INDEX IF NOT EXISTS idx_events_trusted_identity
  ON events(trusted_identity_version, trusted_identity)
  WHERE trusted_identity_version IS NOT NULL AND trusted_identity IS NOT NULL;
CREATE INDEX IF NOT EXISTS idx_events_missing_generation ON events(missing_generation);
CREATE TABLE IF NOT EXISTS calendar_snapshot_generations (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  state TEXT NOT NULL CHECK(state IN ('checking', 'ready', 'stale', 'revoked', 'failed')),
  covered_start INTEGER,
  covered_end INTEGER,
  observed_at INTEGER NOT NULL,
  write_qualified INTEGER NOT NULL DEFAULT 0 CHECK(write_qualified IN (0, 1)),
  capability_matrix_version INTEGER NOT NULL,
  CHECK(covered_end >= covered_start)
);
CREATE INDEX IF NOT EXISTS idx_calendar_snapshots_observed ON calendar_snapshot_generations(observed_at);
)sql");
}

void ensureEventCraftColumns(Connection& connection) {
  addEventColumnsIfMissing(
      connection,
      {
          {"deletion_state",
           "ALTER TABLE events ADD COLUMN deletion_state TEXT NOT NULL DEFAULT 'active' "
           "CHECK(deletion_state IN ('active', 'missing', 'deleted'))"},
          {"deleted_at", "ALTER TABLE events ADD COLUMN deleted_at INTEGER"},
          {"identity_promoted_from_legacy",
           "ALTER TABLE events ADD COLUMN identity_promoted_from_legacy INTEGER NOT NULL DEFAULT 0 "
           "CHECK(identity_promoted_from_legacy IN (0, 1))"},
      });
}

void rebuildHoldAttainment(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE hold_attainment_v29 (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  event_id INTEGER UNIQUE,
  source_key TEXT NOT NULL UNIQUE,
  day TEXT NOT NULL,
  planned_start_ts INTEGER NOT NULL,
  intended_stream_id INTEGER,
  hold_ms INTEGER NOT NULL,
  active_ms INTEGER NOT NULL,
  on_intended_ms INTEGER NOT NULL,
  on_work_ms INTEGER NOT NULL,
  elsewhere_ms INTEGER NOT NULL,
  session_ms INTEGER NOT NULL,
  displaced_by TEXT,
  computed_at INTEGER NOT NULL,
  deletion_observed INTEGER NOT NULL DEFAULT 0 CHECK(deletion_observed IN (0, 1)),
  outcome_finalized INTEGER NOT NULL DEFAULT 0 CHECK(outcome_finalized IN (0, 1)),
  CHECK(event_id IS NOT NULL OR deletion_observed = 1)
);
INSERT INTO hold_attainment_v29 (
  id, event_id, source_key, day, planned_start_ts, intended_stream_id, hold_ms, active_ms,
  on_intended_ms, on_work_ms, elsewhere_ms, session_ms, displaced_by, computed_at,
  deletion_observed, outcome_finalized)
SELECT
  old.id, old.event_id, 'event-row:' || old.event_id, old.day,
  COALESCE((SELECT events.start_ts FROM events WHERE events.id = old.event_id), 0),
  old.intended_stream_id, old.hold_ms, old.active_ms, old.on_intended_ms, old.on_work_ms,
  old.elsewhere_ms, old.session_ms, old.displaced_by, old.computed_at, 0, 1
FROM hold_attainment AS old;
DROP TABLE hold_attainment;
ALTER TABLE hold_attainment_v29 RENAME TO hold_attainment;
CREATE INDEX idx_hold_attainment_day ON hold_attainment(day);
CREATE UNIQUE INDEX idx_hold_attainment_source_key ON hold_attainment(source_key);
)sql");
}

void createCraftPlanningTables(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE calendar_identity_cutover (
  version INTEGER PRIMARY KEY CHECK(version = 1),
  generation_id INTEGER NOT NULL UNIQUE REFERENCES calendar_snapshot_generations(id) ON DELETE RESTRICT,
  state TEXT NOT NULL CHECK(state IN ('pending', 'complete')),
  legacy_rows INTEGER NOT NULL CHECK(legacy_rows >= 0),
  promoted_rows INTEGER NOT NULL CHECK(promoted_rows >= 0),
  retired_rows INTEGER NOT NULL CHECK(retired_rows >= 0),
  detached_span_rows INTEGER NOT NULL CHECK(detached_span_rows >= 0),
  detached_attainment_rows INTEGER NOT NULL CHECK(detached_attainment_rows >= 0),
  completed_at INTEGER NOT NULL
);
CREATE TABLE craft_draft_generations (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  target_week_start TEXT NOT NULL,
  target_week_end TEXT NOT NULL,
  timezone_id TEXT NOT NULL,
  generator_version INTEGER NOT NULL CHECK(generator_version > 0),
  evidence_revision INTEGER NOT NULL CHECK(evidence_revision >= 0),
  snapshot_generation INTEGER REFERENCES calendar_snapshot_generations(id) ON DELETE RESTRICT,
  commit_snapshot_generation INTEGER REFERENCES calendar_snapshot_generations(id) ON DELETE RESTRICT,
  threshold_ms INTEGER CHECK(threshold_ms IS NULL OR threshold_ms > 0),
  phase TEXT NOT NULL CHECK(phase IN ('provisional', 'stale', 'committed', 'expired')),
  cursor INTEGER NOT NULL DEFAULT 0 CHECK(cursor >= 0),
  is_active INTEGER NOT NULL DEFAULT 1 CHECK(is_active IN (0, 1)),
  supersedes_id INTEGER REFERENCES craft_draft_generations(id) ON DELETE SET NULL,
  version INTEGER NOT NULL DEFAULT 0 CHECK(version >= 0),
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  CHECK(target_week_end >= target_week_start),
  CHECK(phase != 'expired' OR is_active = 0),
  CHECK(supersedes_id IS NULL OR supersedes_id != id)
);
CREATE UNIQUE INDEX idx_craft_active_week ON craft_draft_generations(target_week_start) WHERE is_active = 1;
CREATE INDEX idx_craft_drafts_week ON craft_draft_generations(target_week_start, created_at);
CREATE TABLE craft_proposals (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  generation_id INTEGER NOT NULL REFERENCES craft_draft_generations(id) ON DELETE CASCADE,
  stable_key TEXT NOT NULL,
  kind TEXT NOT NULL CHECK(kind IN ('move', 'dependent_hold', 'standalone_hold')),
  group_index INTEGER CHECK(group_index IS NULL OR group_index >= 0),
  sort_index INTEGER NOT NULL CHECK(sort_index >= 0),
  source_event_id INTEGER REFERENCES events(id) ON DELETE RESTRICT,
  source_start INTEGER,
  source_end INTEGER,
  destination_start INTEGER,
  destination_end INTEGER,
  hold_start INTEGER,
  hold_end INTEGER,
  intended_stream_id INTEGER,
  choice TEXT NOT NULL DEFAULT 'pending' CHECK(choice IN ('pending', 'agreed', 'skipped', 'unavailable')),
  version INTEGER NOT NULL DEFAULT 0 CHECK(version >= 0),
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  UNIQUE(generation_id, stable_key),
  UNIQUE(generation_id, id),
  CHECK(
    (kind = 'move'
      AND source_event_id IS NOT NULL AND source_start IS NOT NULL AND source_end IS NOT NULL
      AND destination_start IS NOT NULL AND destination_end IS NOT NULL
      AND source_end > source_start AND destination_end > destination_start
      AND hold_start IS NULL AND hold_end IS NULL AND intended_stream_id IS NULL)
    OR (kind IN ('dependent_hold', 'standalone_hold')
      AND source_event_id IS NULL AND source_start IS NULL AND source_end IS NULL
      AND destination_start IS NULL AND destination_end IS NULL
      AND hold_start IS NOT NULL AND hold_end IS NOT NULL AND hold_end > hold_start)
  )
);
CREATE INDEX idx_craft_proposals_generation ON craft_proposals(generation_id, sort_index);
CREATE TABLE craft_proposal_dependencies (
  generation_id INTEGER NOT NULL,
  proposal_id INTEGER NOT NULL,
  prerequisite_proposal_id INTEGER NOT NULL,
  PRIMARY KEY (generation_id, proposal_id, prerequisite_proposal_id),
  FOREIGN KEY (generation_id, proposal_id)
    REFERENCES craft_proposals(generation_id, id) ON DELETE CASCADE,
  FOREIGN KEY (generation_id, prerequisite_proposal_id)
    REFERENCES craft_proposals(generation_id, id) ON DELETE CASCADE,
  CHECK(proposal_id != prerequisite_proposal_id)
);
CREATE TABLE craft_suppressions (
  generation_id INTEGER NOT NULL REFERENCES craft_draft_generations(id) ON DELETE CASCADE,
  occurrence_identity_version INTEGER NOT NULL CHECK(occurrence_identity_version > 0),
  occurrence_identity TEXT NOT NULL CHECK(length(occurrence_identity) > 0),
  reason TEXT NOT NULL CHECK(reason IN ('skipped', 'deleted', 'invalidated')),
  created_at INTEGER NOT NULL,
  PRIMARY KEY (generation_id, occurrence_identity_version, occurrence_identity)
);
CREATE INDEX idx_craft_suppressions_generation ON craft_suppressions(generation_id);
CREATE TABLE craft_hold_writes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  generation_id INTEGER NOT NULL,
  proposal_id INTEGER NOT NULL,
  state TEXT NOT NULL CHECK(state IN ('staged', 'pending', 'writing', 'written', 'failed', 'unknown', 'conflict', 'unavailable', 'missing', 'deletion_observed', 'outcome_finalized', 'honored', 'expired')),
  version INTEGER NOT NULL DEFAULT 0 CHECK(version >= 0),
  lifecycle_epoch INTEGER NOT NULL CHECK(lifecycle_epoch >= 0),
  marker_version INTEGER,
  marker_nonce TEXT,
  calendar_id TEXT,
  source_id TEXT,
  start_ts INTEGER,
  end_ts INTEGER,
  deadline_ts INTEGER,
  receipt TEXT,
  attempt_count INTEGER NOT NULL DEFAULT 0 CHECK(attempt_count >= 0),
  attempted_at INTEGER,
  updated_at INTEGER NOT NULL,
  UNIQUE(generation_id, proposal_id),
  FOREIGN KEY (generation_id, proposal_id)
    REFERENCES craft_proposals(generation_id, id) ON DELETE CASCADE,
  CHECK(
    (marker_version IS NULL AND marker_nonce IS NULL AND calendar_id IS NULL
      AND source_id IS NULL AND start_ts IS NULL AND end_ts IS NULL)
    OR (marker_version IS NOT NULL AND marker_nonce IS NOT NULL AND calendar_id IS NOT NULL
      AND source_id IS NOT NULL AND start_ts IS NOT NULL AND end_ts IS NOT NULL
      AND marker_version > 0 AND length(marker_nonce) > 0 AND end_ts > start_ts)
  ),
  CHECK(state NOT IN ('writing', 'written', 'failed', 'unknown', 'conflict', 'missing', 'deletion_observed', 'outcome_finalized', 'honored') OR marker_nonce IS NOT NULL),
  CHECK(state NOT IN ('written', 'missing', 'deletion_observed', 'outcome_finalized', 'honored') OR receipt IS NOT NULL)
);
CREATE INDEX idx_craft_hold_writes_state ON craft_hold_writes(state, updated_at);
CREATE TABLE craft_unknown_recovery_capsules (
  marker_nonce TEXT PRIMARY KEY CHECK(length(marker_nonce) > 0),
  marker_version INTEGER NOT NULL CHECK(marker_version > 0),
  calendar_id TEXT NOT NULL,
  source_id TEXT NOT NULL,
  start_ts INTEGER NOT NULL,
  end_ts INTEGER NOT NULL,
  duration_ms INTEGER NOT NULL CHECK(duration_ms > 0),
  attempt_day TEXT NOT NULL,
  attempted_at INTEGER NOT NULL,
  lifecycle_epoch INTEGER NOT NULL CHECK(lifecycle_epoch >= 0),
  state TEXT NOT NULL CHECK(state IN ('unknown', 'written', 'conflict')),
  receipt TEXT,
  updated_at INTEGER NOT NULL,
  CHECK(end_ts > start_ts),
  CHECK(duration_ms = end_ts - start_ts),
  CHECK(state != 'written' OR receipt IS NOT NULL)
);
CREATE INDEX idx_craft_recovery_attempt_day ON craft_unknown_recovery_capsules(attempt_day);
CREATE TABLE craft_attainment_seeds (
  source_key TEXT PRIMARY KEY CHECK(length(source_key) > 0),
  day TEXT NOT NULL,
  planned_start_ts INTEGER NOT NULL,
  planned_end_ts INTEGER NOT NULL,
  intended_stream_id INTEGER,
  state TEXT NOT NULL CHECK(state IN ('pending', 'finalized')),
  created_at INTEGER NOT NULL,
  finalized_at INTEGER,
  CHECK(planned_end_ts > planned_start_ts),
  CHECK((state = 'pending' AND finalized_at IS NULL) OR (state = 'finalized' AND finalized_at IS NOT NULL))
);
CREATE INDEX idx_craft_seeds_day ON craft_attainment_seeds(day, state);
CREATE TABLE craft_day_outcomes (
  day TEXT PRIMARY KEY,
  week_start TEXT NOT NULL,
  scheduled_usable_ms INTEGER NOT NULL CHECK(scheduled_usable_ms >= 0),
  accepted_usable_ms INTEGER NOT NULL CHECK(accepted_usable_ms >= 0),
  realized_usable_ms INTEGER NOT NULL CHECK(realized_usable_ms >= 0),
  evidence_revision INTEGER NOT NULL CHECK(evidence_revision >= 0),
  finalized_at INTEGER NOT NULL
);
CREATE INDEX idx_craft_outcomes_week ON craft_day_outcomes(week_start, day);
CREATE TABLE craft_evidence_state (
  id INTEGER PRIMARY KEY CHECK(id = 1),
  revision INTEGER NOT NULL CHECK(revision >= 0),
  updated_at INTEGER NOT NULL
);
CREATE TABLE craft_lifecycle_state (
  id INTEGER PRIMARY KEY CHECK(id = 1),
  epoch INTEGER NOT NULL CHECK(epoch >= 0),
  cleanup_state TEXT NOT NULL CHECK(cleanup_state IN ('open', 'quiescing')),
  version INTEGER NOT NULL CHECK(version >= 0)
);
INSERT INTO craft_evidence_state (id, revision, updated_at) VALUES (1, 0, 0);
INSERT INTO craft_lifecycle_state (id, epoch, cleanup_state, version) VALUES (1, 0, 'open', 0);
)sql");
}

void createCraftDayPlans(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE craft_day_plans (
  day TEXT PRIMARY KEY,
  generation_id INTEGER NOT NULL,
  week_start TEXT NOT NULL,
  envelope_start_ts INTEGER NOT NULL,
  envelope_end_ts INTEGER NOT NULL,
  scheduled_usable_ms INTEGER NOT NULL CHECK(scheduled_usable_ms >= 0),
  accepted_usable_ms INTEGER NOT NULL CHECK(accepted_usable_ms >= 0),
  threshold_ms INTEGER NOT NULL CHECK(threshold_ms > 0),
  evidence_revision INTEGER NOT NULL CHECK(evidence_revision >= 0),
  committed_at INTEGER NOT NULL,
  CHECK(envelope_end_ts > envelope_start_ts)
);
CREATE INDEX idx_craft_day_plans_week ON craft_day_plans(week_start, day);
)sql");
}

void addEventAttendeeIdentitySignalVersion(Connection& connection) {
  connection.execute("ALTER TABLE events ADD COLUMN attendee_identity_signal_version INTEGER");
}

void createEventRangeIndexes(Connection& connection) {
  connection.execute(R"sql(
CREATE INDEX IF NOT EXISTS idx_events_end ON events(end_ts);
CREATE INDEX IF NOT EXISTS idx_events_recurrence_start ON events(recurrence_id, start_ts);
)sql");
}

void ensureEventVideoLinkColumn(Connection& connection) {
  addColumnIfMissing(connection, "events", "has_video_link",
                     "ALTER TABLE events ADD COLUMN has_video_link INTEGER NOT NULL DEFAULT 0");
}

void createCalendars(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE IF NOT EXISTS calendars (
  calendar_id TEXT PRIMARY KEY,
  color_hex TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
)sql");
}

void bumpEvidenceRevisionForActiveProvisionalDraft(Connection& connection) {
  connection.execute(R"sql(
UPDATE craft_evidence_state
SET revision = revision + 1,
    updated_at = CAST(strftime('%s', 'now') AS INTEGER) * 1000
WHERE id = 1
  AND EXISTS (
    SELECT 1 FROM craft_draft_generations WHERE is_active = 1 AND phase = 'provisional'
  )
)sql");
}

void ensureDayRollupObservedColumn(Connection& connection) {
  addColumnIfMissing(connection, "day_rollups", "observed_ms",
                     "ALTER TABLE day_rollups ADD COLUMN observed_ms INTEGER");
}

void ensureDayRollupAttributionColumns(Connection& connection) {
  addColumnIfMissing(connection, "day_rollups", "credited_ms",
                     "ALTER TABLE day_rollups ADD COLUMN credited_ms INTEGER");
  addColumnIfMissing(connection, "day_rollups", "uncredited_ms",
                     "ALTER TABLE day_rollups ADD COLUMN uncredited_ms INTEGER");
}

}  // namespace orlune::schema
