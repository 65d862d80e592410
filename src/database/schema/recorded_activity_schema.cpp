#include "database/schema/recorded_activity_schema.h"

#include "database/schema/column_guard.h"
#include "database/sql/connection.h"

namespace orlune::schema {

void createRecordedActivityTables(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE blocks (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  start_ts INTEGER NOT NULL,
  end_ts INTEGER NOT NULL,
  app_name TEXT NOT NULL,
  bundle_id TEXT NOT NULL,
  window_title TEXT,
  url TEXT,
  app_path TEXT,
  entity TEXT,
  category TEXT NOT NULL,
  activity_type TEXT NOT NULL,
  day TEXT NOT NULL,
  thing_id INTEGER,
  site_domain TEXT,
  work_type TEXT,
  CHECK (end_ts >= start_ts)
);
CREATE TABLE things (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  identity_key TEXT NOT NULL UNIQUE,
  label TEXT NOT NULL,
  kind TEXT NOT NULL
);
CREATE TABLE site_identity (
  domain TEXT PRIMARY KEY,
  name TEXT,
  icon_path TEXT,
  icon_source TEXT,
  category TEXT,
  category_source TEXT,
  category_resolved INTEGER NOT NULL DEFAULT 0,
  resolved INTEGER NOT NULL DEFAULT 0,
  updated_at INTEGER NOT NULL
);
CREATE TABLE meeting_spans (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  source TEXT NOT NULL,
  start_ts INTEGER NOT NULL,
  end_ts INTEGER NOT NULL,
  day TEXT NOT NULL
);
CREATE TABLE day_events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  day TEXT NOT NULL,
  kind TEXT NOT NULL,
  start_ts INTEGER NOT NULL,
  end_ts INTEGER NOT NULL
);
CREATE TABLE day_summaries (
  day TEXT PRIMARY KEY,
  tense TEXT NOT NULL,
  source TEXT NOT NULL,
  blocked TEXT,
  segments TEXT NOT NULL,
  signature TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE TABLE meta (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE INDEX idx_blocks_day ON blocks(day);
CREATE INDEX idx_blocks_start ON blocks(start_ts);
CREATE INDEX idx_blocks_thing ON blocks(thing_id);
CREATE INDEX idx_blocks_site_domain ON blocks(site_domain);
CREATE INDEX idx_meeting_spans_day ON meeting_spans(day);
CREATE INDEX idx_day_events_day ON day_events(day);
)sql");
}

void addBlockDocumentPath(Connection& connection) {
  connection.execute("ALTER TABLE blocks ADD COLUMN document_path TEXT");
}

void addThingAnchorsAndProjectRoot(Connection& connection) {
  connection.execute("ALTER TABLE things ADD COLUMN anchors TEXT");
  connection.execute("ALTER TABLE things ADD COLUMN project_root TEXT");
}

void createCopyEdges(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE copy_edges (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  ts INTEGER NOT NULL,
  day TEXT NOT NULL,
  from_key TEXT NOT NULL,
  to_key TEXT NOT NULL
);
CREATE INDEX idx_copy_edges_day ON copy_edges(day);
)sql");
}

void createEgressLog(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE egress_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  ts INTEGER NOT NULL,
  purpose TEXT NOT NULL,
  host TEXT NOT NULL,
  bytes_received INTEGER NOT NULL
);
CREATE INDEX idx_egress_log_ts ON egress_log(ts);
)sql");
}

void addMeetingSpanEventId(Connection& connection) {
  connection.execute("ALTER TABLE meeting_spans ADD COLUMN event_id INTEGER");
}

void createPeople(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE people (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  canonical TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL,
  email TEXT,
  avatar_path TEXT,
  updated_at INTEGER NOT NULL
);
CREATE TABLE person_aliases (
  person_id INTEGER NOT NULL,
  alias TEXT NOT NULL,
  PRIMARY KEY (person_id, alias)
);
)sql");
}

void addBlockEngagementCounters(Connection& connection) {
  connection.execute("ALTER TABLE blocks ADD COLUMN typing_seconds INTEGER NOT NULL DEFAULT 0");
  connection.execute("ALTER TABLE blocks ADD COLUMN active_seconds INTEGER NOT NULL DEFAULT 0");
  connection.execute("ALTER TABLE blocks ADD COLUMN media_seconds INTEGER NOT NULL DEFAULT 0");
  connection.execute("ALTER TABLE blocks ADD COLUMN video_seconds INTEGER NOT NULL DEFAULT 0");
}

void createLearnedTitleSuffixes(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE learned_title_suffixes (
  bundle_id TEXT PRIMARY KEY,
  suffix TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
)sql");
}

void addBlockEndedPulled(Connection& connection) {
  connection.execute("ALTER TABLE blocks ADD COLUMN ended_pulled INTEGER NOT NULL DEFAULT 0");
}

void createBlockDurationTriggers(Connection& connection) {
  connection.execute(R"sql(
CREATE TRIGGER blocks_nonnegative_duration_insert
BEFORE INSERT ON blocks
WHEN NEW.end_ts < NEW.start_ts
BEGIN SELECT RAISE(ABORT, 'block end precedes start'); END;
CREATE TRIGGER blocks_nonnegative_duration_update
BEFORE UPDATE OF start_ts, end_ts ON blocks
WHEN NEW.end_ts < NEW.start_ts
BEGIN SELECT RAISE(ABORT, 'block end precedes start'); END;
)sql");
}

void ensureDayEventCauseColumn(Connection& connection) {
  addColumnIfMissing(connection, "day_events", "cause", "ALTER TABLE day_events ADD COLUMN cause TEXT");
}

void addBlockContentFreeEngagementColumns(Connection& connection) {
  connection.execute("ALTER TABLE blocks ADD COLUMN engagement_signal_version INTEGER");
  connection.execute("ALTER TABLE blocks ADD COLUMN first_typing_offset_ms INTEGER");
  connection.execute("ALTER TABLE blocks ADD COLUMN brief_departure_count INTEGER");
  connection.execute("ALTER TABLE blocks ADD COLUMN brief_departure_duration_ms INTEGER");
}

void createNamedEvidenceRangeIndexes(Connection& connection) {
  connection.execute(R"sql(
CREATE INDEX idx_meeting_spans_start_end ON meeting_spans(start_ts, end_ts);
CREATE INDEX idx_day_events_kind_start_end ON day_events(kind, start_ts, end_ts);
)sql");
}

void createIntervalLengthIndexes(Connection& connection) {
  connection.execute(R"sql(
CREATE INDEX IF NOT EXISTS idx_blocks_length ON blocks((end_ts - start_ts));
CREATE INDEX IF NOT EXISTS idx_meeting_spans_length ON meeting_spans((end_ts - start_ts));
)sql");
}

void createRefileCandidatesIndex(Connection& connection) {
  connection.execute(
      "CREATE INDEX IF NOT EXISTS idx_blocks_refile ON blocks(category, app_name, bundle_id) "
      "WHERE site_domain IS NULL");
}

void createBlockEndIndex(Connection& connection) {
  connection.execute("CREATE INDEX IF NOT EXISTS idx_blocks_end ON blocks(end_ts)");
}

void createBlockDaySpanIndex(Connection& connection) {
  connection.execute("CREATE INDEX IF NOT EXISTS idx_blocks_day_span ON blocks(day, start_ts, end_ts)");
}

void createBlockDayThingSpanIndex(Connection& connection) {
  connection.execute(
      "CREATE INDEX IF NOT EXISTS idx_blocks_day_thing_span ON blocks(day, thing_id, start_ts, end_ts)");
}

void createBlockFocusRunIndex(Connection& connection) {
  connection.execute(
      "CREATE INDEX IF NOT EXISTS idx_blocks_focus_run ON blocks(day, start_ts, end_ts, bundle_id, "
      "site_domain, work_type)");
}

void widenBlockStartIndex(Connection& connection) {
  connection.execute("DROP INDEX IF EXISTS idx_blocks_start");
  connection.execute("CREATE INDEX idx_blocks_start ON blocks(start_ts, end_ts)");
}

void widenBlockStartIndexWithIdentity(Connection& connection) {
  connection.execute("DROP INDEX IF EXISTS idx_blocks_start");
  connection.execute("CREATE INDEX idx_blocks_start ON blocks(start_ts, end_ts, site_domain, bundle_id)");
}

void widenBlockThingIndexWithSpan(Connection& connection) {
  connection.execute("DROP INDEX IF EXISTS idx_blocks_thing");
  connection.execute("CREATE INDEX idx_blocks_thing ON blocks(thing_id, start_ts, end_ts)");
}

void createUnclassifiedBlockIndexes(Connection& connection) {
  connection.execute(
      "CREATE INDEX IF NOT EXISTS idx_blocks_unclassified_site ON blocks(site_domain) "
      "WHERE work_type = 'Unclassified' AND site_domain IS NOT NULL");
  connection.execute(
      "CREATE INDEX IF NOT EXISTS idx_blocks_unclassified_app ON blocks(app_name) "
      "WHERE work_type = 'Unclassified' AND site_domain IS NULL");
}

void createBlockFocusRevisions(Connection& connection) {
  // Each change gives the day a fresh random revision, so a value never names
  // two states of a day: not after a rollback, nor after the rows were
  // erased. No trigger statement can conflict, so the OR-algorithm of the
  // statement that fired it changes nothing.
  connection.execute(R"sql(
CREATE TABLE block_focus_revisions (
  day TEXT NOT NULL PRIMARY KEY,
  revision INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO block_focus_revisions (day, revision) SELECT day, random() FROM (SELECT DISTINCT day FROM blocks);
CREATE TRIGGER block_focus_revisions_insert AFTER INSERT ON blocks
BEGIN
  UPDATE block_focus_revisions SET revision = random() WHERE day = NEW.day;
  INSERT INTO block_focus_revisions (day, revision)
    SELECT NEW.day, random() WHERE NOT EXISTS (SELECT 1 FROM block_focus_revisions WHERE day = NEW.day);
END;
CREATE TRIGGER block_focus_revisions_delete AFTER DELETE ON blocks
BEGIN
  UPDATE block_focus_revisions SET revision = random() WHERE day = OLD.day;
END;
CREATE TRIGGER block_focus_revisions_update
AFTER UPDATE OF id, day, start_ts, end_ts, bundle_id, site_domain, work_type ON blocks
WHEN OLD.id IS NOT NEW.id OR OLD.day IS NOT NEW.day OR OLD.start_ts IS NOT NEW.start_ts
  OR OLD.end_ts IS NOT NEW.end_ts OR OLD.bundle_id IS NOT NEW.bundle_id
  OR OLD.site_domain IS NOT NEW.site_domain OR OLD.work_type IS NOT NEW.work_type
BEGIN
  UPDATE block_focus_revisions SET revision = random() WHERE day IN (OLD.day, NEW.day);
  INSERT INTO block_focus_revisions (day, revision)
    SELECT NEW.day, random() WHERE NOT EXISTS (SELECT 1 FROM block_focus_revisions WHERE day = NEW.day);
END;
)sql");
}

void createThingRevisions(Connection& connection) {
  // A fresh random revision per change, as the days' focus revisions: a
  // value never names two states of the things, not after a rollback either.
  connection.execute(R"sql(
CREATE TABLE thing_revisions (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  revision INTEGER NOT NULL
);
INSERT INTO thing_revisions (id, revision) VALUES (1, random());
CREATE TRIGGER thing_revisions_insert AFTER INSERT ON things
BEGIN UPDATE thing_revisions SET revision = random(); END;
CREATE TRIGGER thing_revisions_delete AFTER DELETE ON things
BEGIN UPDATE thing_revisions SET revision = random(); END;
CREATE TRIGGER thing_revisions_update AFTER UPDATE OF id, identity_key, label, kind ON things
WHEN OLD.id IS NOT NEW.id OR OLD.identity_key IS NOT NEW.identity_key OR OLD.label IS NOT NEW.label
  OR OLD.kind IS NOT NEW.kind
BEGIN UPDATE thing_revisions SET revision = random(); END;
)sql");
}

void createBlockFocusRuns(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE block_focus_runs (
  day TEXT NOT NULL PRIMARY KEY,
  revision INTEGER NOT NULL,
  cut_key TEXT NOT NULL,
  runs BLOB NOT NULL
);
CREATE TRIGGER block_focus_runs_stale AFTER UPDATE OF revision ON block_focus_revisions
BEGIN
  DELETE FROM block_focus_runs WHERE day = NEW.day;
END;
CREATE TRIGGER block_focus_runs_gone AFTER DELETE ON block_focus_revisions
BEGIN
  DELETE FROM block_focus_runs WHERE day = OLD.day;
END;
)sql");
}

void createOtherBlockTotals(Connection& connection) {
  // One row per distinct (group, application, site, name, path) of the
  // blocks filed under Other, with their summed length and count; an absent
  // site or path is stored as the empty text, which sorts below every other
  // text, so the greatest of each column is what the blocks' greatest is.
  connection.execute(R"sql(
CREATE TABLE other_block_totals (
  grp TEXT NOT NULL,
  bundle_id TEXT NOT NULL,
  site_domain TEXT NOT NULL,
  app_name TEXT NOT NULL,
  app_path TEXT NOT NULL,
  length_ms INTEGER NOT NULL,
  block_count INTEGER NOT NULL,
  PRIMARY KEY (grp, bundle_id, site_domain, app_name, app_path)
) WITHOUT ROWID;
INSERT INTO other_block_totals (grp, bundle_id, site_domain, app_name, app_path, length_ms, block_count)
  SELECT COALESCE(site_domain, app_name), bundle_id, IFNULL(site_domain, ''), app_name, IFNULL(app_path, ''),
         SUM(end_ts - start_ts), COUNT(*)
  FROM blocks WHERE category = 'Other'
  GROUP BY 1, 2, 3, 4, 5;
CREATE TRIGGER other_block_totals_insert AFTER INSERT ON blocks WHEN NEW.category = 'Other'
BEGIN
  INSERT INTO other_block_totals (grp, bundle_id, site_domain, app_name, app_path, length_ms, block_count)
  VALUES (COALESCE(NEW.site_domain, NEW.app_name), NEW.bundle_id, IFNULL(NEW.site_domain, ''), NEW.app_name,
          IFNULL(NEW.app_path, ''), NEW.end_ts - NEW.start_ts, 1)
  ON CONFLICT DO UPDATE SET length_ms = length_ms + excluded.length_ms, block_count = block_count + 1;
END;
CREATE TRIGGER other_block_totals_delete AFTER DELETE ON blocks WHEN OLD.category = 'Other'
BEGIN
  UPDATE other_block_totals SET length_ms = length_ms - (OLD.end_ts - OLD.start_ts), block_count = block_count - 1
  WHERE grp = COALESCE(OLD.site_domain, OLD.app_name) AND bundle_id = OLD.bundle_id
    AND site_domain = IFNULL(OLD.site_domain, '') AND app_name = OLD.app_name AND app_path = IFNULL(OLD.app_path, '');
  DELETE FROM other_block_totals
  WHERE grp = COALESCE(OLD.site_domain, OLD.app_name) AND bundle_id = OLD.bundle_id
    AND site_domain = IFNULL(OLD.site_domain, '') AND app_name = OLD.app_name AND app_path = IFNULL(OLD.app_path, '')
    AND block_count <= 0;
END;
CREATE TRIGGER other_block_totals_update
AFTER UPDATE OF category, site_domain, app_name, bundle_id, app_path, start_ts, end_ts ON blocks
WHEN (OLD.category = 'Other' OR NEW.category = 'Other')
  AND (OLD.category IS NOT NEW.category OR OLD.site_domain IS NOT NEW.site_domain OR OLD.app_name IS NOT NEW.app_name
       OR OLD.bundle_id IS NOT NEW.bundle_id OR OLD.app_path IS NOT NEW.app_path OR OLD.start_ts IS NOT NEW.start_ts
       OR OLD.end_ts IS NOT NEW.end_ts)
BEGIN
  UPDATE other_block_totals SET length_ms = length_ms - (OLD.end_ts - OLD.start_ts), block_count = block_count - 1
  WHERE OLD.category = 'Other' AND grp = COALESCE(OLD.site_domain, OLD.app_name) AND bundle_id = OLD.bundle_id
    AND site_domain = IFNULL(OLD.site_domain, '') AND app_name = OLD.app_name AND app_path = IFNULL(OLD.app_path, '');
  DELETE FROM other_block_totals
  WHERE OLD.category = 'Other' AND grp = COALESCE(OLD.site_domain, OLD.app_name) AND bundle_id = OLD.bundle_id
    AND site_domain = IFNULL(OLD.site_domain, '') AND app_name = OLD.app_name AND app_path = IFNULL(OLD.app_path, '')
    AND block_count <= 0;
  INSERT INTO other_block_totals (grp, bundle_id, site_domain, app_name, app_path, length_ms, block_count)
  SELECT COALESCE(NEW.site_domain, NEW.app_name), NEW.bundle_id, IFNULL(NEW.site_domain, ''), NEW.app_name,
         IFNULL(NEW.app_path, ''), NEW.end_ts - NEW.start_ts, 1
  WHERE NEW.category = 'Other'
  ON CONFLICT DO UPDATE SET length_ms = length_ms + excluded.length_ms, block_count = block_count + 1;
END;
)sql");
}

void createBlockDayTotals(Connection& connection) {
  // The update-then-insert form never conflicts, so the OR-algorithm of the
  // statement that fired a trigger changes nothing here either.
  connection.execute(R"sql(
CREATE TABLE block_day_totals (
  day TEXT NOT NULL PRIMARY KEY,
  blocks INTEGER NOT NULL,
  recorded_ms INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO block_day_totals (day, blocks, recorded_ms)
  SELECT day, COUNT(*), SUM(MAX(end_ts - start_ts, 0)) FROM blocks GROUP BY day;
CREATE TRIGGER block_day_totals_insert AFTER INSERT ON blocks
BEGIN
  UPDATE block_day_totals SET blocks = blocks + 1, recorded_ms = recorded_ms + MAX(NEW.end_ts - NEW.start_ts, 0)
    WHERE day = NEW.day;
  INSERT INTO block_day_totals (day, blocks, recorded_ms)
    SELECT NEW.day, 1, MAX(NEW.end_ts - NEW.start_ts, 0)
    WHERE NOT EXISTS (SELECT 1 FROM block_day_totals WHERE day = NEW.day);
END;
CREATE TRIGGER block_day_totals_delete AFTER DELETE ON blocks
BEGIN
  UPDATE block_day_totals SET blocks = blocks - 1, recorded_ms = recorded_ms - MAX(OLD.end_ts - OLD.start_ts, 0)
    WHERE day = OLD.day;
  DELETE FROM block_day_totals WHERE day = OLD.day AND blocks <= 0;
END;
CREATE TRIGGER block_day_totals_update AFTER UPDATE OF day, start_ts, end_ts ON blocks
WHEN OLD.day IS NOT NEW.day OR OLD.start_ts IS NOT NEW.start_ts OR OLD.end_ts IS NOT NEW.end_ts
BEGIN
  UPDATE block_day_totals SET blocks = blocks - 1, recorded_ms = recorded_ms - MAX(OLD.end_ts - OLD.start_ts, 0)
    WHERE day = OLD.day;
  DELETE FROM block_day_totals WHERE day = OLD.day AND blocks <= 0;
  UPDATE block_day_totals SET blocks = blocks + 1, recorded_ms = recorded_ms + MAX(NEW.end_ts - NEW.start_ts, 0)
    WHERE day = NEW.day;
  INSERT INTO block_day_totals (day, blocks, recorded_ms)
    SELECT NEW.day, 1, MAX(NEW.end_ts - NEW.start_ts, 0)
    WHERE NOT EXISTS (SELECT 1 FROM block_day_totals WHERE day = NEW.day);
END;
)sql");
}

void narrowRefileCandidatesIndex(Connection& connection) {
  connection.execute("DROP INDEX IF EXISTS idx_blocks_refile");
  connection.execute(
      "CREATE INDEX idx_blocks_refile ON blocks(app_name, bundle_id) WHERE category = 'Other' AND "
      "site_domain IS NULL");
}

void createSiteMetadata(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE site_metadata (
  domain TEXT PRIMARY KEY,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  keywords TEXT NOT NULL,
  og_type TEXT NOT NULL,
  og_site_name TEXT NOT NULL,
  application_name TEXT NOT NULL,
  structured_data_types TEXT NOT NULL,
  fetch_succeeded INTEGER NOT NULL,
  fetched_at INTEGER NOT NULL
);
)sql");
}

void createPageMetadata(Connection& connection) {
  connection.execute(R"sql(
CREATE TABLE page_metadata (
  domain TEXT NOT NULL,
  path TEXT NOT NULL,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  keywords TEXT NOT NULL,
  og_type TEXT NOT NULL,
  og_site_name TEXT NOT NULL,
  application_name TEXT NOT NULL,
  structured_data_types TEXT NOT NULL,
  fetch_succeeded INTEGER NOT NULL,
  category TEXT,
  category_source TEXT,
  fetched_at INTEGER NOT NULL,
  PRIMARY KEY (domain, path)
);
)sql");
}

void addSiteMetadataFetchAttempts(Connection& connection) {
  connection.execute("ALTER TABLE site_metadata ADD COLUMN fetch_attempts INTEGER NOT NULL DEFAULT 1");
}

void addBlockTerminalTool(Connection& connection) {
  connection.execute("ALTER TABLE blocks ADD COLUMN terminal_tool TEXT");
}

void addBlockTerminalProgram(Connection& connection) {
  connection.execute("ALTER TABLE blocks ADD COLUMN terminal_program TEXT");
}

}  // namespace orlune::schema
