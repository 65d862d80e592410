#include "database/schema/you_profile_schema.h"

#include "database/schema/column_guard.h"
#include "database/sql/connection.h"

namespace orlune::schema {

void createYouProfileDayFacts(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE you_profile_day_facts (
  day TEXT PRIMARY KEY,
  derivation_version INTEGER NOT NULL CHECK(derivation_version > 0),
  finalized_ts INTEGER NOT NULL CHECK(finalized_ts >= 0),
  schedule_revision INTEGER CHECK(schedule_revision IS NULL OR schedule_revision >= 0),
  coverage_state TEXT NOT NULL CHECK(coverage_state IN ('covered', 'partial', 'no_coverage', 'unavailable', 'civil_time_discontinuity')),
  expected_ms INTEGER CHECK(expected_ms IS NULL OR expected_ms >= 0),
  covered_ms INTEGER CHECK(covered_ms IS NULL OR covered_ms >= 0),
  meeting_free_ms INTEGER CHECK(meeting_free_ms IS NULL OR meeting_free_ms >= 0),
  active_meeting_free_ms INTEGER CHECK(active_meeting_free_ms IS NULL OR active_meeting_free_ms >= 0),
  work_modes_json TEXT,
  stream_support_json TEXT,
  focus_support_json TEXT,
  meeting_placement_json TEXT NOT NULL DEFAULT '{}',
  meeting_recovery_json TEXT NOT NULL DEFAULT '{}',
  ordinary_recovery_json TEXT NOT NULL DEFAULT '{}',
  browser_fragmentation_json TEXT NOT NULL DEFAULT '{}',
  research_creation_json TEXT NOT NULL DEFAULT '{}',
  off_schedule_json TEXT,
  civil_time_discontinuity INTEGER NOT NULL DEFAULT 0 CHECK(civil_time_discontinuity IN (0, 1)),
  CHECK(covered_ms IS NULL OR expected_ms IS NULL OR covered_ms <= expected_ms),
  CHECK(meeting_free_ms IS NULL OR covered_ms IS NULL OR meeting_free_ms <= covered_ms),
  CHECK(active_meeting_free_ms IS NULL OR meeting_free_ms IS NULL OR active_meeting_free_ms <= meeting_free_ms)
);
)sql");
}

void createYouEngagementEvents(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE you_engagement_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  ts INTEGER NOT NULL,
  day TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('page_viewed', 'evidence_expanded')),
  claim_scope TEXT CHECK (claim_scope IN ('synthesis', 'section', 'bullet')),
  section TEXT,
  tier TEXT CHECK (tier IN ('capability', 'recent', 'recurring')),
  recent_claims INTEGER,
  recurring_claims INTEGER
);
CREATE INDEX idx_you_engagement_events_day ON you_engagement_events(day);
)sql");
}

void rebuildYouEngagementEventsWithVariantScope(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE you_engagement_events_next (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  ts INTEGER NOT NULL,
  day TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('page_viewed', 'evidence_expanded')),
  claim_scope TEXT CHECK (claim_scope IN ('synthesis', 'section', 'bullet', 'variant')),
  section TEXT,
  tier TEXT CHECK (tier IN ('capability', 'recent', 'recurring')),
  recent_claims INTEGER,
  recurring_claims INTEGER
);
INSERT INTO you_engagement_events_next
  (id, ts, day, kind, claim_scope, section, tier, recent_claims, recurring_claims)
SELECT id, ts, day, kind, claim_scope, section, tier, recent_claims, recurring_claims
FROM you_engagement_events;
DROP TABLE you_engagement_events;
ALTER TABLE you_engagement_events_next RENAME TO you_engagement_events;
CREATE INDEX idx_you_engagement_events_day ON you_engagement_events(day);
)sql");
}

void createYouProfileAttributions(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE you_profile_attribution_days (
  day TEXT PRIMARY KEY,
  projection_version INTEGER NOT NULL CHECK(projection_version > 0),
  derivation_version INTEGER NOT NULL,
  schedule_revision INTEGER,
  availability TEXT NOT NULL CHECK(availability IN ('available', 'unavailable'))
);
CREATE TABLE you_profile_attributions (
  day TEXT NOT NULL,
  family TEXT NOT NULL,
  arm TEXT NOT NULL,
  case_role TEXT NOT NULL,
  case_key INTEGER NOT NULL,
  identity_key TEXT NOT NULL,
  display_name TEXT NOT NULL,
  contribution_count INTEGER NOT NULL CHECK(contribution_count > 0),
  contribution_ms INTEGER NOT NULL CHECK(contribution_ms >= 0),
  PRIMARY KEY (day, family, arm, case_role, case_key, identity_key)
) WITHOUT ROWID;
CREATE INDEX idx_you_profile_attributions_identity
  ON you_profile_attributions(family, arm, day, identity_key);
)sql");
}

void createYouProfileClaimHistory(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE you_profile_claim_history (
  claim_id TEXT NOT NULL,
  family_version INTEGER NOT NULL CHECK(family_version > 0),
  family TEXT NOT NULL,
  section TEXT NOT NULL,
  state TEXT NOT NULL CHECK(state IN ('current', 'earlier', 'closed')),
  held_since TEXT NOT NULL,
  held_through TEXT NOT NULL,
  first_week TEXT NOT NULL,
  last_week TEXT NOT NULL,
  weeks_held INTEGER NOT NULL CHECK(weeks_held > 0),
  template_key TEXT NOT NULL,
  template_values TEXT NOT NULL,
  PRIMARY KEY (claim_id, family_version)
) WITHOUT ROWID;
)sql");
}

void createYouProfileChapterFacts(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE you_profile_chapter_facts (
  day TEXT PRIMARY KEY,
  version INTEGER NOT NULL CHECK(version > 0),
  facts_json TEXT NOT NULL
) WITHOUT ROWID;
)sql");
}

void ensureCivilTimeSchema(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE IF NOT EXISTS civil_time_eras (
  id INTEGER PRIMARY KEY,
  zone_id TEXT NOT NULL,
  from_ts INTEGER NOT NULL CHECK(from_ts >= 0),
  assumed INTEGER NOT NULL DEFAULT 0 CHECK(assumed IN (0, 1))
);
)sql");
  if (connection.tableExists("you_profile_day_facts")) {
    addColumnIfMissing(connection, "you_profile_day_facts", "zone_assumed",
                       "ALTER TABLE you_profile_day_facts ADD COLUMN zone_assumed INTEGER NOT NULL DEFAULT 1 "
                       "CHECK(zone_assumed IN (0, 1))");
  }
}

void ensureYouProfileRecordedColumns(Connection& connection) {
  addColumnIfMissing(connection, "you_profile_day_facts", "recorded_ms",
                     "ALTER TABLE you_profile_day_facts ADD COLUMN recorded_ms INTEGER");
  addColumnIfMissing(connection, "you_profile_day_facts", "active_recorded_ms",
                     "ALTER TABLE you_profile_day_facts ADD COLUMN active_recorded_ms INTEGER");
}

}  // namespace orlune::schema
