#include "database/schema/work_model_schema.h"

#include <string>
#include <vector>

#include "database/schema/column_guard.h"
#include "database/sql/connection.h"

namespace orlune::schema {

namespace {

// Every stream-linker trigger runs this one statement between "BEGIN " and
// " END": it creates the dirty marker and leaves an existing one as it is.
// The conflict is handled by an upsert clause rather than "OR IGNORE": SQLite
// replaces a trigger statement's OR-algorithm with that of the statement that
// fired it, so an "INSERT … ON CONFLICT DO UPDATE" on blocks, things or
// site_identity would otherwise fail with a UNIQUE error on meta.key once
// the marker exists.
constexpr const char* kBlocksTrigger = R"sql(CREATE TRIGGER stream_linker_blocks_update
AFTER UPDATE OF start_ts, end_ts, app_name, bundle_id, day, thing_id, site_domain ON blocks
WHEN OLD.start_ts IS NOT NEW.start_ts OR OLD.end_ts IS NOT NEW.end_ts OR OLD.app_name IS NOT NEW.app_name
  OR OLD.bundle_id IS NOT NEW.bundle_id OR OLD.day IS NOT NEW.day OR OLD.thing_id IS NOT NEW.thing_id
  OR OLD.site_domain IS NOT NEW.site_domain
BEGIN INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1') ON CONFLICT(key) DO NOTHING; END)sql";

constexpr const char* kThingsTrigger = R"sql(CREATE TRIGGER stream_linker_things_update
AFTER UPDATE OF identity_key, label, kind, anchors, project_root ON things
WHEN OLD.identity_key IS NOT NEW.identity_key OR OLD.label IS NOT NEW.label OR OLD.kind IS NOT NEW.kind
  OR OLD.anchors IS NOT NEW.anchors OR OLD.project_root IS NOT NEW.project_root
BEGIN INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1') ON CONFLICT(key) DO NOTHING; END)sql";

constexpr const char* kCopyEdgesTrigger = R"sql(CREATE TRIGGER stream_linker_copy_edges_update
AFTER UPDATE OF ts, day, from_key, to_key ON copy_edges
WHEN OLD.ts IS NOT NEW.ts OR OLD.day IS NOT NEW.day OR OLD.from_key IS NOT NEW.from_key
  OR OLD.to_key IS NOT NEW.to_key
BEGIN INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1') ON CONFLICT(key) DO NOTHING; END)sql";

constexpr const char* kTopologyPinsTriggerMergeSplit = R"sql(CREATE TRIGGER stream_linker_topology_pins_update
AFTER UPDATE OF kind, payload ON pins
WHEN (OLD.kind IN ('merge', 'split') OR NEW.kind IN ('merge', 'split'))
  AND (OLD.kind IS NOT NEW.kind OR OLD.payload IS NOT NEW.payload)
BEGIN INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1') ON CONFLICT(key) DO NOTHING; END)sql";

constexpr const char* kTopologyPinsTriggerWithUnlink = R"sql(CREATE TRIGGER stream_linker_topology_pins_update
AFTER UPDATE OF kind, payload ON pins
WHEN (OLD.kind IN ('merge', 'split', 'unlink') OR NEW.kind IN ('merge', 'split', 'unlink'))
  AND (OLD.kind IS NOT NEW.kind OR OLD.payload IS NOT NEW.payload)
BEGIN INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1') ON CONFLICT(key) DO NOTHING; END)sql";

constexpr const char* kSiteIdentityInsertTrigger = R"sql(CREATE TRIGGER stream_linker_site_identity_insert
AFTER INSERT ON site_identity
WHEN NEW.name IS NOT NULL
BEGIN INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1') ON CONFLICT(key) DO NOTHING; END)sql";

constexpr const char* kSiteIdentityDeleteTrigger = R"sql(CREATE TRIGGER stream_linker_site_identity_delete
AFTER DELETE ON site_identity
WHEN OLD.name IS NOT NULL
BEGIN INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1') ON CONFLICT(key) DO NOTHING; END)sql";

constexpr const char* kSiteIdentityUpdateTrigger = R"sql(CREATE TRIGGER stream_linker_site_identity_update
AFTER UPDATE OF domain, name ON site_identity
WHEN OLD.domain IS NOT NEW.domain OR OLD.name IS NOT NEW.name
BEGIN INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1') ON CONFLICT(key) DO NOTHING; END)sql";

}  // namespace

void createStreams(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE streams (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  anchor_key TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  named_by TEXT NOT NULL DEFAULT 'auto',
  designation TEXT,
  status TEXT NOT NULL DEFAULT 'active',
  created_ts INTEGER NOT NULL,
  last_evidence_ts INTEGER NOT NULL
);
CREATE TABLE stream_membership (
  stream_id INTEGER NOT NULL,
  thing_id INTEGER NOT NULL,
  weight REAL NOT NULL DEFAULT 1.0,
  evidence TEXT NOT NULL,
  last_supported_ts INTEGER NOT NULL,
  PRIMARY KEY (stream_id, thing_id)
);
CREATE INDEX idx_membership_thing ON stream_membership(thing_id);
)sql");
}

void createPinsAndStreamProfile(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE pins (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  stream_id INTEGER,
  payload TEXT NOT NULL,
  created_ts INTEGER NOT NULL
);
CREATE TABLE stream_profile (
  stream_id INTEGER NOT NULL,
  hour_of_week INTEGER NOT NULL,
  weight REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (stream_id, hour_of_week)
);
ALTER TABLE streams ADD COLUMN observation_days INTEGER NOT NULL DEFAULT 0;
)sql");
}

void createStreamMembershipEvidence(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE stream_membership_evidence (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  stream_id INTEGER NOT NULL,
  thing_id INTEGER NOT NULL,
  method TEXT NOT NULL,
  interval_start INTEGER,
  interval_end INTEGER,
  evidence TEXT NOT NULL,
  ts INTEGER NOT NULL
);
CREATE INDEX idx_membership_evidence_pair ON stream_membership_evidence(stream_id, thing_id);
CREATE INDEX idx_membership_evidence_thing ON stream_membership_evidence(thing_id);
)sql");
}

void ensureStreamNameRungColumn(Connection& connection) {
  addColumnIfMissing(connection, "streams", "name_rung", "ALTER TABLE streams ADD COLUMN name_rung TEXT");
}

void createTaskGroupModel(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE task_groups (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  stable_key TEXT NOT NULL UNIQUE,
  day TEXT NOT NULL,
  seed_block_id INTEGER NOT NULL,
  created_ts INTEGER NOT NULL,
  last_derived_ts INTEGER NOT NULL
);
CREATE TABLE task_group_aliases (
  alias_key TEXT PRIMARY KEY,
  task_group_id INTEGER NOT NULL
);
CREATE TABLE task_group_episodes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  task_group_id INTEGER NOT NULL,
  episode_index INTEGER NOT NULL,
  start_ts INTEGER NOT NULL,
  end_ts INTEGER NOT NULL,
  active_ms INTEGER NOT NULL,
  join_method TEXT NOT NULL,
  boundary_reason TEXT,
  UNIQUE(task_group_id, episode_index),
  CHECK(end_ts >= start_ts),
  CHECK(active_ms >= 0)
);
CREATE TABLE task_group_membership (
  block_id INTEGER PRIMARY KEY,
  task_group_id INTEGER NOT NULL,
  episode_id INTEGER NOT NULL,
  join_method TEXT NOT NULL,
  boundary_reason TEXT
);
CREATE TABLE task_group_pins (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  left_alias TEXT NOT NULL,
  right_alias TEXT NOT NULL,
  created_ts INTEGER NOT NULL,
  CHECK(kind IN ('merge', 'split')),
  CHECK(left_alias != right_alias),
  UNIQUE(kind, left_alias, right_alias)
);
CREATE INDEX idx_task_groups_day ON task_groups(day);
CREATE INDEX idx_task_group_aliases_group ON task_group_aliases(task_group_id);
CREATE INDEX idx_task_group_episodes_group ON task_group_episodes(task_group_id);
CREATE INDEX idx_task_group_membership_group ON task_group_membership(task_group_id);
CREATE INDEX idx_task_group_membership_episode ON task_group_membership(episode_id);
)sql");
}

void addStreamSummaryOverride(Connection& connection) {
  connection.execute("ALTER TABLE streams ADD COLUMN summary_override TEXT");
}

void createStreamEdits(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE stream_edits (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  stream_id INTEGER NOT NULL,
  anchor_key TEXT NOT NULL,
  kind TEXT NOT NULL,
  previous_value TEXT,
  next_value TEXT,
  counterpart_anchor_key TEXT,
  created_ts INTEGER NOT NULL
);
CREATE INDEX idx_stream_edits_stream ON stream_edits(stream_id);
CREATE INDEX idx_stream_edits_anchor ON stream_edits(anchor_key);
)sql");
}

void createStreamLinkerDirtyTriggers(Connection& connection) {
  connection.execute(kBlocksTrigger);
  connection.execute(kThingsTrigger);
  connection.execute(kCopyEdgesTrigger);
  connection.execute(kTopologyPinsTriggerMergeSplit);
  connection.execute(kSiteIdentityInsertTrigger);
  connection.execute(kSiteIdentityDeleteTrigger);
  connection.execute(kSiteIdentityUpdateTrigger);
}

void recreateTopologyPinsDirtyTrigger(Connection& connection) {
  connection.execute("DROP TRIGGER IF EXISTS stream_linker_topology_pins_update");
  connection.execute(kTopologyPinsTriggerWithUnlink);
}

void createStreamHistoryRevisions(Connection& connection) {
  // A fresh random revision for each change, as for the block focus
  // revisions: a value never names two states, not after a rollback either.
  connection.execute(R"sql(
CREATE TABLE stream_ownership_revisions (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  revision INTEGER NOT NULL
);
INSERT INTO stream_ownership_revisions (id, revision) VALUES (1, random());
CREATE TRIGGER stream_ownership_revisions_membership_insert AFTER INSERT ON stream_membership
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_membership_delete AFTER DELETE ON stream_membership
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_membership_update AFTER UPDATE ON stream_membership
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_evidence_insert AFTER INSERT ON stream_membership_evidence
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_evidence_delete AFTER DELETE ON stream_membership_evidence
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_evidence_update AFTER UPDATE ON stream_membership_evidence
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_pins_insert AFTER INSERT ON pins
WHEN NEW.kind = 'unlink'
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_pins_delete AFTER DELETE ON pins
WHEN OLD.kind = 'unlink'
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_pins_update AFTER UPDATE ON pins
WHEN OLD.kind = 'unlink' OR NEW.kind = 'unlink'
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_things_insert AFTER INSERT ON things
WHEN EXISTS (SELECT 1 FROM pins WHERE kind = 'unlink')
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_things_delete AFTER DELETE ON things
WHEN EXISTS (SELECT 1 FROM pins WHERE kind = 'unlink')
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_things_update AFTER UPDATE OF id, identity_key ON things
WHEN (OLD.id IS NOT NEW.id OR OLD.identity_key IS NOT NEW.identity_key)
  AND EXISTS (SELECT 1 FROM pins WHERE kind = 'unlink')
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_blocks_insert AFTER INSERT ON blocks
WHEN NEW.thing_id IS NOT NULL AND EXISTS (SELECT 1 FROM stream_membership_evidence
                                          WHERE thing_id = NEW.thing_id AND interval_start = NEW.start_ts)
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_blocks_delete AFTER DELETE ON blocks
WHEN OLD.thing_id IS NOT NULL AND EXISTS (SELECT 1 FROM stream_membership_evidence
                                          WHERE thing_id = OLD.thing_id AND interval_start = OLD.start_ts)
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER stream_ownership_revisions_blocks_update AFTER UPDATE OF id, thing_id, start_ts, day ON blocks
WHEN (OLD.id IS NOT NEW.id OR OLD.thing_id IS NOT NEW.thing_id OR OLD.start_ts IS NOT NEW.start_ts
      OR OLD.day IS NOT NEW.day)
  AND EXISTS (SELECT 1 FROM stream_membership_evidence
              WHERE (thing_id = OLD.thing_id AND interval_start = OLD.start_ts)
                 OR (thing_id = NEW.thing_id AND interval_start = NEW.start_ts))
BEGIN UPDATE stream_ownership_revisions SET revision = random(); END;
CREATE TRIGGER block_focus_revisions_thing AFTER UPDATE OF thing_id ON blocks
WHEN OLD.thing_id IS NOT NEW.thing_id
BEGIN
  UPDATE block_focus_revisions SET revision = random() WHERE day IN (OLD.day, NEW.day);
  INSERT INTO block_focus_revisions (day, revision)
    SELECT NEW.day, random() WHERE NOT EXISTS (SELECT 1 FROM block_focus_revisions WHERE day = NEW.day);
END;
)sql");
}

namespace {

// One logged renewal of the stream ownership revision, when `when` holds:
// the thing `thing` names (NULL: any thing) with the revision before and a
// fresh one, which the revision then takes.
std::string ownershipChange(const std::string& thing, const std::string& when) {
  return "  INSERT INTO stream_ownership_changes (thing_id, revision_before, revision)\n"
         "    SELECT " +
         thing + ", revision, random() FROM stream_ownership_revisions WHERE id = 1 AND (" + when +
         ");\n"
         "  UPDATE stream_ownership_revisions\n"
         "    SET revision = (SELECT revision FROM stream_ownership_changes ORDER BY seq DESC LIMIT 1)\n"
         "    WHERE id = 1 AND (" +
         when + ");\n";
}

// A trigger renewing the revision with the changes logged by `body`.
std::string ownershipTrigger(const std::string& name, const std::string& event, const std::string& when,
                             const std::string& body) {
  return "CREATE TRIGGER " + name + " " + event + (when.empty() ? "" : "\nWHEN " + when) + "\nBEGIN\n" +
         body + "END";
}

}  // namespace

void createStreamOwnershipChanges(Connection& connection) {
  // Kept short: a reader more than this many renewals behind reads the
  // whole ownership again.
  connection.execute(R"sql(
CREATE TABLE stream_ownership_changes (
  seq INTEGER PRIMARY KEY,
  thing_id INTEGER,
  revision_before INTEGER NOT NULL,
  revision INTEGER NOT NULL
);
CREATE TRIGGER stream_ownership_changes_trim AFTER INSERT ON stream_ownership_changes
BEGIN DELETE FROM stream_ownership_changes WHERE seq <= NEW.seq - 4096; END;
)sql");
  const std::string always = "1";
  const std::string evidenceOfOld =
      "OLD.thing_id IS NOT NULL AND EXISTS (SELECT 1 FROM stream_membership_evidence\n"
      "  WHERE thing_id = OLD.thing_id AND interval_start = OLD.start_ts)";
  const std::string evidenceOfNew =
      "NEW.thing_id IS NOT NULL AND EXISTS (SELECT 1 FROM stream_membership_evidence\n"
      "  WHERE thing_id = NEW.thing_id AND interval_start = NEW.start_ts)";
  const std::string unlinkPins = "EXISTS (SELECT 1 FROM pins WHERE kind = 'unlink')";
  struct Trigger {
    std::string name, event, when, body;
  };
  const std::vector<Trigger> triggers = {
      {"membership_insert", "AFTER INSERT ON stream_membership", "", ownershipChange("NEW.thing_id", always)},
      {"membership_delete", "AFTER DELETE ON stream_membership", "", ownershipChange("OLD.thing_id", always)},
      {"membership_update", "AFTER UPDATE ON stream_membership", "",
       ownershipChange("NEW.thing_id", always) +
           ownershipChange("OLD.thing_id", "OLD.thing_id IS NOT NEW.thing_id")},
      {"evidence_insert", "AFTER INSERT ON stream_membership_evidence", "",
       ownershipChange("NEW.thing_id", always)},
      {"evidence_delete", "AFTER DELETE ON stream_membership_evidence", "",
       ownershipChange("OLD.thing_id", always)},
      {"evidence_update", "AFTER UPDATE ON stream_membership_evidence", "",
       ownershipChange("NEW.thing_id", always) +
           ownershipChange("OLD.thing_id", "OLD.thing_id IS NOT NEW.thing_id")},
      {"pins_insert", "AFTER INSERT ON pins", "NEW.kind = 'unlink'", ownershipChange("NULL", always)},
      {"pins_delete", "AFTER DELETE ON pins", "OLD.kind = 'unlink'", ownershipChange("NULL", always)},
      {"pins_update", "AFTER UPDATE ON pins", "OLD.kind = 'unlink' OR NEW.kind = 'unlink'",
       ownershipChange("NULL", always)},
      {"things_insert", "AFTER INSERT ON things", unlinkPins, ownershipChange("NEW.id", always)},
      {"things_delete", "AFTER DELETE ON things", unlinkPins, ownershipChange("OLD.id", always)},
      {"things_update", "AFTER UPDATE OF id, identity_key ON things",
       "(OLD.id IS NOT NEW.id OR OLD.identity_key IS NOT NEW.identity_key)\n  AND " + unlinkPins,
       ownershipChange("NEW.id", always) + ownershipChange("OLD.id", "OLD.id IS NOT NEW.id")},
      {"blocks_insert", "AFTER INSERT ON blocks", evidenceOfNew, ownershipChange("NEW.thing_id", always)},
      {"blocks_delete", "AFTER DELETE ON blocks", evidenceOfOld, ownershipChange("OLD.thing_id", always)},
      {"blocks_update", "AFTER UPDATE OF id, thing_id, start_ts, day ON blocks",
       "(OLD.id IS NOT NEW.id OR OLD.thing_id IS NOT NEW.thing_id OR OLD.start_ts IS NOT NEW.start_ts\n"
       "      OR OLD.day IS NOT NEW.day)\n"
       "  AND EXISTS (SELECT 1 FROM stream_membership_evidence\n"
       "              WHERE (thing_id = OLD.thing_id AND interval_start = OLD.start_ts)\n"
       "                 OR (thing_id = NEW.thing_id AND interval_start = NEW.start_ts))",
       ownershipChange("NEW.thing_id", "NEW.thing_id IS NOT NULL") +
           ownershipChange("OLD.thing_id", "OLD.thing_id IS NOT NULL AND OLD.thing_id IS NOT NEW.thing_id")},
  };
  for (const Trigger& trigger : triggers) {
    const std::string name = "stream_ownership_revisions_" + trigger.name;
    connection.execute("DROP TRIGGER IF EXISTS " + name);
    connection.execute(ownershipTrigger(name, trigger.event, trigger.when, trigger.body));
  }
}

void createDesignationOverrides(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE designation_overrides (
  kind TEXT NOT NULL CHECK (kind IN ('site', 'app', 'calendar')),
  key TEXT NOT NULL,
  designation TEXT NOT NULL CHECK (designation IN ('work', 'personal')),
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (kind, key)
);
)sql");
}

void createPurposeOverrides(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE purpose_overrides (
  kind TEXT NOT NULL CHECK (kind IN ('site', 'app')),
  key TEXT NOT NULL,
  purpose TEXT NOT NULL CHECK (purpose IN ('Work', 'Job search', 'Shopping', 'News', 'Games', 'School', 'Personal admin', 'Health', 'Travel', 'Unclassified')),
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (kind, key)
);
)sql");
}

void createPlanLabels(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE plan_labels (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL COLLATE NOCASE UNIQUE,
  work_type TEXT,
  category TEXT,
  stream_anchor TEXT,
  calendar_id TEXT UNIQUE,
  created_ts INTEGER NOT NULL
);
CREATE TABLE plan_label_assignments (
  block_key TEXT PRIMARY KEY,
  label_id INTEGER REFERENCES plan_labels(id) ON DELETE CASCADE,
  assigned_ts INTEGER NOT NULL
);
CREATE INDEX idx_plan_label_assignments_label ON plan_label_assignments(label_id);
)sql");
}

void foldPurposeOverrides(Connection& connection) {
  // The upsert clause ignores only (kind, key) collisions; any other
  // constraint failure still fails the migration.
  connection.execute(R"sql(
INSERT INTO designation_overrides (kind, key, designation, updated_at)
SELECT kind, key, CASE WHEN purpose = 'Work' THEN 'work' ELSE 'personal' END, updated_at
FROM purpose_overrides
WHERE purpose != 'Unclassified'
ON CONFLICT(kind, key) DO NOTHING;
DROP TABLE purpose_overrides;
)sql");
}

}  // namespace orlune::schema
