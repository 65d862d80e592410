#include "golden_schema.h"

namespace orlune::testing {

// The schema that the full migration list must produce, written from the
// table definitions (not dumped from a migrated file), in the normalised form
// of dumpSchema().
std::string_view goldenSchema() {
  return R"golden(
table block_day_totals without_rowid
  column day TEXT notnull=1 default=- pk=1
  column blocks INTEGER notnull=1 default=- pk=0
  column recorded_ms INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (day)
table block_focus_revisions without_rowid
  column day TEXT notnull=1 default=- pk=1
  column revision INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (day)
  trigger block_focus_runs_gone
  trigger block_focus_runs_stale
table block_focus_runs
  column day TEXT notnull=1 default=- pk=1
  column revision INTEGER notnull=1 default=- pk=0
  column cut_key TEXT notnull=1 default=- pk=0
  column runs BLOB notnull=1 default=- pk=0
  constraint_index pk unique=1 (day)
table blocks autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column start_ts INTEGER notnull=1 default=- pk=0
  column end_ts INTEGER notnull=1 default=- pk=0
  column app_name TEXT notnull=1 default=- pk=0
  column bundle_id TEXT notnull=1 default=- pk=0
  column window_title TEXT notnull=0 default=- pk=0
  column url TEXT notnull=0 default=- pk=0
  column app_path TEXT notnull=0 default=- pk=0
  column entity TEXT notnull=0 default=- pk=0
  column category TEXT notnull=1 default=- pk=0
  column activity_type TEXT notnull=1 default=- pk=0
  column day TEXT notnull=1 default=- pk=0
  column thing_id INTEGER notnull=0 default=- pk=0
  column site_domain TEXT notnull=0 default=- pk=0
  column work_type TEXT notnull=0 default=- pk=0
  column document_path TEXT notnull=0 default=- pk=0
  column typing_seconds INTEGER notnull=1 default=0 pk=0
  column active_seconds INTEGER notnull=1 default=0 pk=0
  column media_seconds INTEGER notnull=1 default=0 pk=0
  column video_seconds INTEGER notnull=1 default=0 pk=0
  column ended_pulled INTEGER notnull=1 default=0 pk=0
  column engagement_signal_version INTEGER notnull=0 default=- pk=0
  column first_typing_offset_ms INTEGER notnull=0 default=- pk=0
  column brief_departure_count INTEGER notnull=0 default=- pk=0
  column brief_departure_duration_ms INTEGER notnull=0 default=- pk=0
  column terminal_tool TEXT notnull=0 default=- pk=0
  column terminal_program TEXT notnull=0 default=- pk=0
  index idx_blocks_day unique=0 (day)
  index idx_blocks_day_span unique=0 (day, start_ts, end_ts)
  index idx_blocks_day_thing_span unique=0 (day, thing_id, start_ts, end_ts)
  index idx_blocks_end unique=0 (end_ts)
  index idx_blocks_focus_run unique=0 (day, start_ts, end_ts, bundle_id, site_domain, work_type)
  index idx_blocks_length unique=0 (<expr>) sql=CREATE INDEX idx_blocks_length ON blocks((end_ts - start_ts))
  index idx_blocks_refile unique=0 (app_name, bundle_id) sql=CREATE INDEX idx_blocks_refile ON blocks(app_name, bundle_id) WHERE category = 'Other' AND site_domain IS NULL
  index idx_blocks_site_domain unique=0 (site_domain)
  index idx_blocks_start unique=0 (start_ts, end_ts, site_domain, bundle_id)
  index idx_blocks_thing unique=0 (thing_id, start_ts, end_ts)
  index idx_blocks_unclassified_app unique=0 (app_name) sql=CREATE INDEX idx_blocks_unclassified_app ON blocks(app_name) WHERE work_type = 'Unclassified' AND site_domain IS NULL
  index idx_blocks_unclassified_site unique=0 (site_domain) sql=CREATE INDEX idx_blocks_unclassified_site ON blocks(site_domain) WHERE work_type = 'Unclassified' AND site_domain IS NOT NULL
  trigger block_day_totals_delete
  trigger block_day_totals_insert
  trigger block_day_totals_update
  trigger block_focus_revisions_delete
  trigger block_focus_revisions_insert
  trigger block_focus_revisions_thing
  trigger block_focus_revisions_update
  trigger blocks_nonnegative_duration_insert
  trigger blocks_nonnegative_duration_update
  trigger other_block_totals_delete
  trigger other_block_totals_insert
  trigger other_block_totals_update
  trigger stream_linker_blocks_update
  trigger stream_ownership_revisions_blocks_delete
  trigger stream_ownership_revisions_blocks_insert
  trigger stream_ownership_revisions_blocks_update
table calendar_identity_cutover
  column version INTEGER notnull=0 default=- pk=1
  column generation_id INTEGER notnull=1 default=- pk=0
  column state TEXT notnull=1 default=- pk=0
  column legacy_rows INTEGER notnull=1 default=- pk=0
  column promoted_rows INTEGER notnull=1 default=- pk=0
  column retired_rows INTEGER notnull=1 default=- pk=0
  column detached_span_rows INTEGER notnull=1 default=- pk=0
  column detached_attainment_rows INTEGER notnull=1 default=- pk=0
  column completed_at INTEGER notnull=1 default=- pk=0
  foreign_key (generation_id) -> calendar_snapshot_generations(id) on_delete=RESTRICT on_update=NO ACTION
  constraint_index u unique=1 (generation_id)
table calendar_snapshot_generations autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column state TEXT notnull=1 default=- pk=0
  column covered_start INTEGER notnull=0 default=- pk=0
  column covered_end INTEGER notnull=0 default=- pk=0
  column observed_at INTEGER notnull=1 default=- pk=0
  column write_qualified INTEGER notnull=1 default=0 pk=0
  column capability_matrix_version INTEGER notnull=1 default=- pk=0
  index idx_calendar_snapshots_observed unique=0 (observed_at)
table calendars
  column calendar_id TEXT notnull=0 default=- pk=1
  column color_hex TEXT notnull=1 default=- pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (calendar_id)
table civil_time_eras
  column id INTEGER notnull=0 default=- pk=1
  column zone_id TEXT notnull=1 default=- pk=0
  column from_ts INTEGER notnull=1 default=- pk=0
  column assumed INTEGER notnull=1 default=0 pk=0
table copy_edges autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column ts INTEGER notnull=1 default=- pk=0
  column day TEXT notnull=1 default=- pk=0
  column from_key TEXT notnull=1 default=- pk=0
  column to_key TEXT notnull=1 default=- pk=0
  index idx_copy_edges_day unique=0 (day)
  trigger stream_linker_copy_edges_update
table craft_attainment_seeds
  column source_key TEXT notnull=0 default=- pk=1
  column day TEXT notnull=1 default=- pk=0
  column planned_start_ts INTEGER notnull=1 default=- pk=0
  column planned_end_ts INTEGER notnull=1 default=- pk=0
  column intended_stream_id INTEGER notnull=0 default=- pk=0
  column state TEXT notnull=1 default=- pk=0
  column created_at INTEGER notnull=1 default=- pk=0
  column finalized_at INTEGER notnull=0 default=- pk=0
  constraint_index pk unique=1 (source_key)
  index idx_craft_seeds_day unique=0 (day, state)
table craft_day_outcomes
  column day TEXT notnull=0 default=- pk=1
  column week_start TEXT notnull=1 default=- pk=0
  column scheduled_usable_ms INTEGER notnull=1 default=- pk=0
  column accepted_usable_ms INTEGER notnull=1 default=- pk=0
  column realized_usable_ms INTEGER notnull=1 default=- pk=0
  column evidence_revision INTEGER notnull=1 default=- pk=0
  column finalized_at INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (day)
  index idx_craft_outcomes_week unique=0 (week_start, day)
table craft_day_plans
  column day TEXT notnull=0 default=- pk=1
  column generation_id INTEGER notnull=1 default=- pk=0
  column week_start TEXT notnull=1 default=- pk=0
  column envelope_start_ts INTEGER notnull=1 default=- pk=0
  column envelope_end_ts INTEGER notnull=1 default=- pk=0
  column scheduled_usable_ms INTEGER notnull=1 default=- pk=0
  column accepted_usable_ms INTEGER notnull=1 default=- pk=0
  column threshold_ms INTEGER notnull=1 default=- pk=0
  column evidence_revision INTEGER notnull=1 default=- pk=0
  column committed_at INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (day)
  index idx_craft_day_plans_week unique=0 (week_start, day)
table craft_draft_generations autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column target_week_start TEXT notnull=1 default=- pk=0
  column target_week_end TEXT notnull=1 default=- pk=0
  column timezone_id TEXT notnull=1 default=- pk=0
  column generator_version INTEGER notnull=1 default=- pk=0
  column evidence_revision INTEGER notnull=1 default=- pk=0
  column snapshot_generation INTEGER notnull=0 default=- pk=0
  column commit_snapshot_generation INTEGER notnull=0 default=- pk=0
  column threshold_ms INTEGER notnull=0 default=- pk=0
  column phase TEXT notnull=1 default=- pk=0
  column cursor INTEGER notnull=1 default=0 pk=0
  column is_active INTEGER notnull=1 default=1 pk=0
  column supersedes_id INTEGER notnull=0 default=- pk=0
  column version INTEGER notnull=1 default=0 pk=0
  column created_at INTEGER notnull=1 default=- pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
  foreign_key (commit_snapshot_generation) -> calendar_snapshot_generations(id) on_delete=RESTRICT on_update=NO ACTION
  foreign_key (snapshot_generation) -> calendar_snapshot_generations(id) on_delete=RESTRICT on_update=NO ACTION
  foreign_key (supersedes_id) -> craft_draft_generations(id) on_delete=SET NULL on_update=NO ACTION
  index idx_craft_active_week unique=1 (target_week_start) sql=CREATE UNIQUE INDEX idx_craft_active_week ON craft_draft_generations(target_week_start) WHERE is_active = 1
  index idx_craft_drafts_week unique=0 (target_week_start, created_at)
table craft_evidence_state
  column id INTEGER notnull=0 default=- pk=1
  column revision INTEGER notnull=1 default=- pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
table craft_hold_writes autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column generation_id INTEGER notnull=1 default=- pk=0
  column proposal_id INTEGER notnull=1 default=- pk=0
  column state TEXT notnull=1 default=- pk=0
  column version INTEGER notnull=1 default=0 pk=0
  column lifecycle_epoch INTEGER notnull=1 default=- pk=0
  column marker_version INTEGER notnull=0 default=- pk=0
  column marker_nonce TEXT notnull=0 default=- pk=0
  column calendar_id TEXT notnull=0 default=- pk=0
  column source_id TEXT notnull=0 default=- pk=0
  column start_ts INTEGER notnull=0 default=- pk=0
  column end_ts INTEGER notnull=0 default=- pk=0
  column deadline_ts INTEGER notnull=0 default=- pk=0
  column receipt TEXT notnull=0 default=- pk=0
  column attempt_count INTEGER notnull=1 default=0 pk=0
  column attempted_at INTEGER notnull=0 default=- pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
  foreign_key (generation_id, proposal_id) -> craft_proposals(generation_id, id) on_delete=CASCADE on_update=NO ACTION
  constraint_index u unique=1 (generation_id, proposal_id)
  index idx_craft_hold_writes_state unique=0 (state, updated_at)
table craft_lifecycle_state
  column id INTEGER notnull=0 default=- pk=1
  column epoch INTEGER notnull=1 default=- pk=0
  column cleanup_state TEXT notnull=1 default=- pk=0
  column version INTEGER notnull=1 default=- pk=0
table craft_proposal_dependencies
  column generation_id INTEGER notnull=1 default=- pk=1
  column proposal_id INTEGER notnull=1 default=- pk=2
  column prerequisite_proposal_id INTEGER notnull=1 default=- pk=3
  foreign_key (generation_id, prerequisite_proposal_id) -> craft_proposals(generation_id, id) on_delete=CASCADE on_update=NO ACTION
  foreign_key (generation_id, proposal_id) -> craft_proposals(generation_id, id) on_delete=CASCADE on_update=NO ACTION
  constraint_index pk unique=1 (generation_id, proposal_id, prerequisite_proposal_id)
table craft_proposals autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column generation_id INTEGER notnull=1 default=- pk=0
  column stable_key TEXT notnull=1 default=- pk=0
  column kind TEXT notnull=1 default=- pk=0
  column group_index INTEGER notnull=0 default=- pk=0
  column sort_index INTEGER notnull=1 default=- pk=0
  column source_event_id INTEGER notnull=0 default=- pk=0
  column source_start INTEGER notnull=0 default=- pk=0
  column source_end INTEGER notnull=0 default=- pk=0
  column destination_start INTEGER notnull=0 default=- pk=0
  column destination_end INTEGER notnull=0 default=- pk=0
  column hold_start INTEGER notnull=0 default=- pk=0
  column hold_end INTEGER notnull=0 default=- pk=0
  column intended_stream_id INTEGER notnull=0 default=- pk=0
  column choice TEXT notnull=1 default='pending' pk=0
  column version INTEGER notnull=1 default=0 pk=0
  column created_at INTEGER notnull=1 default=- pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
  foreign_key (generation_id) -> craft_draft_generations(id) on_delete=CASCADE on_update=NO ACTION
  foreign_key (source_event_id) -> events(id) on_delete=RESTRICT on_update=NO ACTION
  constraint_index u unique=1 (generation_id, id)
  constraint_index u unique=1 (generation_id, stable_key)
  index idx_craft_proposals_generation unique=0 (generation_id, sort_index)
table craft_suppressions
  column generation_id INTEGER notnull=1 default=- pk=1
  column occurrence_identity_version INTEGER notnull=1 default=- pk=2
  column occurrence_identity TEXT notnull=1 default=- pk=3
  column reason TEXT notnull=1 default=- pk=0
  column created_at INTEGER notnull=1 default=- pk=0
  foreign_key (generation_id) -> craft_draft_generations(id) on_delete=CASCADE on_update=NO ACTION
  constraint_index pk unique=1 (generation_id, occurrence_identity_version, occurrence_identity)
  index idx_craft_suppressions_generation unique=0 (generation_id)
table craft_unknown_recovery_capsules
  column marker_nonce TEXT notnull=0 default=- pk=1
  column marker_version INTEGER notnull=1 default=- pk=0
  column calendar_id TEXT notnull=1 default=- pk=0
  column source_id TEXT notnull=1 default=- pk=0
  column start_ts INTEGER notnull=1 default=- pk=0
  column end_ts INTEGER notnull=1 default=- pk=0
  column duration_ms INTEGER notnull=1 default=- pk=0
  column attempt_day TEXT notnull=1 default=- pk=0
  column attempted_at INTEGER notnull=1 default=- pk=0
  column lifecycle_epoch INTEGER notnull=1 default=- pk=0
  column state TEXT notnull=1 default=- pk=0
  column receipt TEXT notnull=0 default=- pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (marker_nonce)
  index idx_craft_recovery_attempt_day unique=0 (attempt_day)
table day_events autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column day TEXT notnull=1 default=- pk=0
  column kind TEXT notnull=1 default=- pk=0
  column start_ts INTEGER notnull=1 default=- pk=0
  column end_ts INTEGER notnull=1 default=- pk=0
  column cause TEXT notnull=0 default=- pk=0
  index idx_day_events_day unique=0 (day)
  index idx_day_events_kind_start_end unique=0 (kind, start_ts, end_ts)
table day_rollups
  column day TEXT notnull=0 default=- pk=1
  column total_active_ms INTEGER notnull=1 default=- pk=0
  column first_ts INTEGER notnull=0 default=- pk=0
  column last_ts INTEGER notnull=0 default=- pk=0
  column deep_work_ms INTEGER notnull=1 default=- pk=0
  column deep_buckets TEXT notnull=1 default=- pk=0
  column focus_run_count INTEGER notnull=1 default=- pk=0
  column context_switches INTEGER notnull=1 default=- pk=0
  column switch_hourly TEXT notnull=1 default=- pk=0
  column meeting_count INTEGER notnull=1 default=- pk=0
  column meeting_ms INTEGER notnull=1 default=- pk=0
  column longest_clear_gap_ms INTEGER notnull=0 default=- pk=0
  column mix_meetings_ms INTEGER notnull=1 default=- pk=0
  column mix_messaging_ms INTEGER notnull=1 default=- pk=0
  column mix_output_ms INTEGER notnull=1 default=- pk=0
  column mix_intake_ms INTEGER notnull=1 default=- pk=0
  column top_streams TEXT notnull=0 default=- pk=0
  column break_count INTEGER notnull=1 default=- pk=0
  column break_ms INTEGER notnull=1 default=- pk=0
  column after_hours_ms INTEGER notnull=0 default=- pk=0
  column finalized_ts INTEGER notnull=1 default=- pk=0
  column observed_ms INTEGER notnull=0 default=- pk=0
  column credited_ms INTEGER notnull=0 default=- pk=0
  column uncredited_ms INTEGER notnull=0 default=- pk=0
  constraint_index pk unique=1 (day)
table day_summaries
  column day TEXT notnull=0 default=- pk=1
  column tense TEXT notnull=1 default=- pk=0
  column source TEXT notnull=1 default=- pk=0
  column blocked TEXT notnull=0 default=- pk=0
  column segments TEXT notnull=1 default=- pk=0
  column signature TEXT notnull=1 default=- pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (day)
table designation_overrides
  column kind TEXT notnull=1 default=- pk=1
  column key TEXT notnull=1 default=- pk=2
  column designation TEXT notnull=1 default=- pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (kind, key)
table egress_log autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column ts INTEGER notnull=1 default=- pk=0
  column purpose TEXT notnull=1 default=- pk=0
  column host TEXT notnull=1 default=- pk=0
  column bytes_received INTEGER notnull=1 default=- pk=0
  index idx_egress_log_ts unique=0 (ts)
table events autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column event_key TEXT notnull=1 default=- pk=0
  column calendar_id TEXT notnull=1 default=- pk=0
  column calendar_designation TEXT notnull=0 default=- pk=0
  column title TEXT notnull=1 default=- pk=0
  column anchors TEXT notnull=1 default=- pk=0
  column start_ts INTEGER notnull=1 default=- pk=0
  column end_ts INTEGER notnull=1 default=- pk=0
  column day TEXT notnull=1 default=- pk=0
  column recurrence_id TEXT notnull=0 default=- pk=0
  column attendee_count INTEGER notnull=1 default=- pk=0
  column attendee_identities TEXT notnull=0 default=- pk=0
  column availability TEXT notnull=1 default=- pk=0
  column self_organized INTEGER notnull=1 default=- pk=0
  column response_status TEXT notnull=0 default=- pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
  column trusted_identity_version INTEGER notnull=0 default=- pk=0
  column trusted_identity TEXT notnull=0 default=- pk=0
  column occurrence_anchor TEXT notnull=0 default=- pk=0
  column is_all_day INTEGER notnull=1 default=0 pk=0
  column move_count INTEGER notnull=1 default=0 pk=0
  column has_physical_location INTEGER notnull=1 default=0 pk=0
  column source_id TEXT notnull=0 default=- pk=0
  column other_attendee_count INTEGER notnull=1 default=0 pk=0
  column organizer_status TEXT notnull=1 default='unknown' pk=0
  column last_seen_generation INTEGER notnull=0 default=- pk=0
  column missing_generation INTEGER notnull=0 default=- pk=0
  column deletion_state TEXT notnull=1 default='active' pk=0
  column deleted_at INTEGER notnull=0 default=- pk=0
  column identity_promoted_from_legacy INTEGER notnull=1 default=0 pk=0
  column attendee_identity_signal_version INTEGER notnull=0 default=- pk=0
  column has_video_link INTEGER notnull=1 default=0 pk=0
  constraint_index u unique=1 (event_key)
  index idx_events_day unique=0 (day)
  index idx_events_end unique=0 (end_ts)
  index idx_events_missing_generation unique=0 (missing_generation)
  index idx_events_recurrence_start unique=0 (recurrence_id, start_ts)
  index idx_events_start unique=0 (start_ts)
  index idx_events_trusted_identity unique=1 (trusted_identity_version, trusted_identity) sql=CREATE UNIQUE INDEX idx_events_trusted_identity ON events(trusted_identity_version, trusted_identity) WHERE trusted_identity_version IS NOT NULL AND trusted_identity IS NOT NULL
table hold_attainment autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column event_id INTEGER notnull=0 default=- pk=0
  column source_key TEXT notnull=1 default=- pk=0
  column day TEXT notnull=1 default=- pk=0
  column planned_start_ts INTEGER notnull=1 default=- pk=0
  column intended_stream_id INTEGER notnull=0 default=- pk=0
  column hold_ms INTEGER notnull=1 default=- pk=0
  column active_ms INTEGER notnull=1 default=- pk=0
  column on_intended_ms INTEGER notnull=1 default=- pk=0
  column on_work_ms INTEGER notnull=1 default=- pk=0
  column elsewhere_ms INTEGER notnull=1 default=- pk=0
  column session_ms INTEGER notnull=1 default=- pk=0
  column displaced_by TEXT notnull=0 default=- pk=0
  column computed_at INTEGER notnull=1 default=- pk=0
  column deletion_observed INTEGER notnull=1 default=0 pk=0
  column outcome_finalized INTEGER notnull=1 default=0 pk=0
  constraint_index u unique=1 (event_id)
  constraint_index u unique=1 (source_key)
  index idx_hold_attainment_day unique=0 (day)
  index idx_hold_attainment_source_key unique=1 (source_key)
table learned_title_suffixes
  column bundle_id TEXT notnull=0 default=- pk=1
  column suffix TEXT notnull=1 default=- pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (bundle_id)
table meeting_spans autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column source TEXT notnull=1 default=- pk=0
  column start_ts INTEGER notnull=1 default=- pk=0
  column end_ts INTEGER notnull=1 default=- pk=0
  column day TEXT notnull=1 default=- pk=0
  column event_id INTEGER notnull=0 default=- pk=0
  index idx_meeting_spans_day unique=0 (day)
  index idx_meeting_spans_length unique=0 (<expr>) sql=CREATE INDEX idx_meeting_spans_length ON meeting_spans((end_ts - start_ts))
  index idx_meeting_spans_start_end unique=0 (start_ts, end_ts)
table meta
  column key TEXT notnull=0 default=- pk=1
  column value TEXT notnull=1 default=- pk=0
  constraint_index pk unique=1 (key)
table other_block_totals without_rowid
  column grp TEXT notnull=1 default=- pk=1
  column bundle_id TEXT notnull=1 default=- pk=2
  column site_domain TEXT notnull=1 default=- pk=3
  column app_name TEXT notnull=1 default=- pk=4
  column app_path TEXT notnull=1 default=- pk=5
  column length_ms INTEGER notnull=1 default=- pk=0
  column block_count INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (grp, bundle_id, site_domain, app_name, app_path)
table page_metadata
  column domain TEXT notnull=1 default=- pk=1
  column path TEXT notnull=1 default=- pk=2
  column title TEXT notnull=1 default=- pk=0
  column description TEXT notnull=1 default=- pk=0
  column keywords TEXT notnull=1 default=- pk=0
  column og_type TEXT notnull=1 default=- pk=0
  column og_site_name TEXT notnull=1 default=- pk=0
  column application_name TEXT notnull=1 default=- pk=0
  column structured_data_types TEXT notnull=1 default=- pk=0
  column fetch_succeeded INTEGER notnull=1 default=- pk=0
  column category TEXT notnull=0 default=- pk=0
  column category_source TEXT notnull=0 default=- pk=0
  column fetched_at INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (domain, path)
table people autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column kind TEXT notnull=1 default=- pk=0
  column canonical TEXT notnull=1 default=- pk=0
  column display_name TEXT notnull=1 default=- pk=0
  column email TEXT notnull=0 default=- pk=0
  column avatar_path TEXT notnull=0 default=- pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
  constraint_index u unique=1 (canonical)
table person_aliases
  column person_id INTEGER notnull=1 default=- pk=1
  column alias TEXT notnull=1 default=- pk=2
  constraint_index pk unique=1 (person_id, alias)
table pins autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column kind TEXT notnull=1 default=- pk=0
  column stream_id INTEGER notnull=0 default=- pk=0
  column payload TEXT notnull=1 default=- pk=0
  column created_ts INTEGER notnull=1 default=- pk=0
  trigger stream_linker_topology_pins_update
  trigger stream_ownership_revisions_pins_delete
  trigger stream_ownership_revisions_pins_insert
  trigger stream_ownership_revisions_pins_update
table plan_label_assignments
  column block_key TEXT notnull=0 default=- pk=1
  column label_id INTEGER notnull=0 default=- pk=0
  column assigned_ts INTEGER notnull=1 default=- pk=0
  foreign_key (label_id) -> plan_labels(id) on_delete=CASCADE on_update=NO ACTION
  constraint_index pk unique=1 (block_key)
  index idx_plan_label_assignments_label unique=0 (label_id)
table plan_labels autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column name TEXT notnull=1 default=- pk=0
  column work_type TEXT notnull=0 default=- pk=0
  column category TEXT notnull=0 default=- pk=0
  column stream_anchor TEXT notnull=0 default=- pk=0
  column calendar_id TEXT notnull=0 default=- pk=0
  column created_ts INTEGER notnull=1 default=- pk=0
  constraint_index u unique=1 (calendar_id)
  constraint_index u unique=1 (name COLLATE NOCASE)
table site_identity
  column domain TEXT notnull=0 default=- pk=1
  column name TEXT notnull=0 default=- pk=0
  column icon_path TEXT notnull=0 default=- pk=0
  column icon_source TEXT notnull=0 default=- pk=0
  column category TEXT notnull=0 default=- pk=0
  column category_source TEXT notnull=0 default=- pk=0
  column category_resolved INTEGER notnull=1 default=0 pk=0
  column resolved INTEGER notnull=1 default=0 pk=0
  column updated_at INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (domain)
  trigger stream_linker_site_identity_delete
  trigger stream_linker_site_identity_insert
  trigger stream_linker_site_identity_update
table site_metadata
  column domain TEXT notnull=0 default=- pk=1
  column title TEXT notnull=1 default=- pk=0
  column description TEXT notnull=1 default=- pk=0
  column keywords TEXT notnull=1 default=- pk=0
  column og_type TEXT notnull=1 default=- pk=0
  column og_site_name TEXT notnull=1 default=- pk=0
  column application_name TEXT notnull=1 default=- pk=0
  column structured_data_types TEXT notnull=1 default=- pk=0
  column fetch_succeeded INTEGER notnull=1 default=- pk=0
  column fetched_at INTEGER notnull=1 default=- pk=0
  column fetch_attempts INTEGER notnull=1 default=1 pk=0
  constraint_index pk unique=1 (domain)
table stream_edits autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column stream_id INTEGER notnull=1 default=- pk=0
  column anchor_key TEXT notnull=1 default=- pk=0
  column kind TEXT notnull=1 default=- pk=0
  column previous_value TEXT notnull=0 default=- pk=0
  column next_value TEXT notnull=0 default=- pk=0
  column counterpart_anchor_key TEXT notnull=0 default=- pk=0
  column created_ts INTEGER notnull=1 default=- pk=0
  index idx_stream_edits_anchor unique=0 (anchor_key)
  index idx_stream_edits_stream unique=0 (stream_id)
table stream_membership
  column stream_id INTEGER notnull=1 default=- pk=1
  column thing_id INTEGER notnull=1 default=- pk=2
  column weight REAL notnull=1 default=1.0 pk=0
  column evidence TEXT notnull=1 default=- pk=0
  column last_supported_ts INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (stream_id, thing_id)
  index idx_membership_thing unique=0 (thing_id)
  trigger stream_ownership_revisions_membership_delete
  trigger stream_ownership_revisions_membership_insert
  trigger stream_ownership_revisions_membership_update
table stream_membership_evidence autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column stream_id INTEGER notnull=1 default=- pk=0
  column thing_id INTEGER notnull=1 default=- pk=0
  column method TEXT notnull=1 default=- pk=0
  column interval_start INTEGER notnull=0 default=- pk=0
  column interval_end INTEGER notnull=0 default=- pk=0
  column evidence TEXT notnull=1 default=- pk=0
  column ts INTEGER notnull=1 default=- pk=0
  index idx_membership_evidence_pair unique=0 (stream_id, thing_id)
  index idx_membership_evidence_thing unique=0 (thing_id)
  trigger stream_ownership_revisions_evidence_delete
  trigger stream_ownership_revisions_evidence_insert
  trigger stream_ownership_revisions_evidence_update
table stream_ownership_changes
  column seq INTEGER notnull=0 default=- pk=1
  column thing_id INTEGER notnull=0 default=- pk=0
  column revision_before INTEGER notnull=1 default=- pk=0
  column revision INTEGER notnull=1 default=- pk=0
  trigger stream_ownership_changes_trim
table stream_ownership_revisions
  column id INTEGER notnull=0 default=- pk=1
  column revision INTEGER notnull=1 default=- pk=0
table stream_profile
  column stream_id INTEGER notnull=1 default=- pk=1
  column hour_of_week INTEGER notnull=1 default=- pk=2
  column weight REAL notnull=1 default=0 pk=0
  constraint_index pk unique=1 (stream_id, hour_of_week)
table streams autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column anchor_key TEXT notnull=1 default=- pk=0
  column name TEXT notnull=1 default=- pk=0
  column named_by TEXT notnull=1 default='auto' pk=0
  column designation TEXT notnull=0 default=- pk=0
  column status TEXT notnull=1 default='active' pk=0
  column created_ts INTEGER notnull=1 default=- pk=0
  column last_evidence_ts INTEGER notnull=1 default=- pk=0
  column observation_days INTEGER notnull=1 default=0 pk=0
  column name_rung TEXT notnull=0 default=- pk=0
  column summary_override TEXT notnull=0 default=- pk=0
  constraint_index u unique=1 (anchor_key)
table task_group_aliases
  column alias_key TEXT notnull=0 default=- pk=1
  column task_group_id INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (alias_key)
  index idx_task_group_aliases_group unique=0 (task_group_id)
table task_group_episodes autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column task_group_id INTEGER notnull=1 default=- pk=0
  column episode_index INTEGER notnull=1 default=- pk=0
  column start_ts INTEGER notnull=1 default=- pk=0
  column end_ts INTEGER notnull=1 default=- pk=0
  column active_ms INTEGER notnull=1 default=- pk=0
  column join_method TEXT notnull=1 default=- pk=0
  column boundary_reason TEXT notnull=0 default=- pk=0
  constraint_index u unique=1 (task_group_id, episode_index)
  index idx_task_group_episodes_group unique=0 (task_group_id)
table task_group_membership
  column block_id INTEGER notnull=0 default=- pk=1
  column task_group_id INTEGER notnull=1 default=- pk=0
  column episode_id INTEGER notnull=1 default=- pk=0
  column join_method TEXT notnull=1 default=- pk=0
  column boundary_reason TEXT notnull=0 default=- pk=0
  index idx_task_group_membership_episode unique=0 (episode_id)
  index idx_task_group_membership_group unique=0 (task_group_id)
table task_group_pins autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column kind TEXT notnull=1 default=- pk=0
  column left_alias TEXT notnull=1 default=- pk=0
  column right_alias TEXT notnull=1 default=- pk=0
  column created_ts INTEGER notnull=1 default=- pk=0
  constraint_index u unique=1 (kind, left_alias, right_alias)
table task_groups autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column stable_key TEXT notnull=1 default=- pk=0
  column day TEXT notnull=1 default=- pk=0
  column seed_block_id INTEGER notnull=1 default=- pk=0
  column created_ts INTEGER notnull=1 default=- pk=0
  column last_derived_ts INTEGER notnull=1 default=- pk=0
  constraint_index u unique=1 (stable_key)
  index idx_task_groups_day unique=0 (day)
table thing_revisions
  column id INTEGER notnull=0 default=- pk=1
  column revision INTEGER notnull=1 default=- pk=0
table things autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column identity_key TEXT notnull=1 default=- pk=0
  column label TEXT notnull=1 default=- pk=0
  column kind TEXT notnull=1 default=- pk=0
  column anchors TEXT notnull=0 default=- pk=0
  column project_root TEXT notnull=0 default=- pk=0
  constraint_index u unique=1 (identity_key)
  trigger stream_linker_things_update
  trigger stream_ownership_revisions_things_delete
  trigger stream_ownership_revisions_things_insert
  trigger stream_ownership_revisions_things_update
  trigger thing_revisions_delete
  trigger thing_revisions_insert
  trigger thing_revisions_update
table you_engagement_events autoincrement
  column id INTEGER notnull=0 default=- pk=1
  column ts INTEGER notnull=1 default=- pk=0
  column day TEXT notnull=1 default=- pk=0
  column kind TEXT notnull=1 default=- pk=0
  column claim_scope TEXT notnull=0 default=- pk=0
  column section TEXT notnull=0 default=- pk=0
  column tier TEXT notnull=0 default=- pk=0
  column recent_claims INTEGER notnull=0 default=- pk=0
  column recurring_claims INTEGER notnull=0 default=- pk=0
  index idx_you_engagement_events_day unique=0 (day)
table you_profile_attribution_days
  column day TEXT notnull=0 default=- pk=1
  column projection_version INTEGER notnull=1 default=- pk=0
  column derivation_version INTEGER notnull=1 default=- pk=0
  column schedule_revision INTEGER notnull=0 default=- pk=0
  column availability TEXT notnull=1 default=- pk=0
  constraint_index pk unique=1 (day)
table you_profile_attributions without_rowid
  column day TEXT notnull=1 default=- pk=1
  column family TEXT notnull=1 default=- pk=2
  column arm TEXT notnull=1 default=- pk=3
  column case_role TEXT notnull=1 default=- pk=4
  column case_key INTEGER notnull=1 default=- pk=5
  column identity_key TEXT notnull=1 default=- pk=6
  column display_name TEXT notnull=1 default=- pk=0
  column contribution_count INTEGER notnull=1 default=- pk=0
  column contribution_ms INTEGER notnull=1 default=- pk=0
  constraint_index pk unique=1 (day, family, arm, case_role, case_key, identity_key)
  index idx_you_profile_attributions_identity unique=0 (family, arm, day, identity_key)
table you_profile_chapter_facts without_rowid
  column day TEXT notnull=1 default=- pk=1
  column version INTEGER notnull=1 default=- pk=0
  column facts_json TEXT notnull=1 default=- pk=0
  constraint_index pk unique=1 (day)
table you_profile_claim_history without_rowid
  column claim_id TEXT notnull=1 default=- pk=1
  column family_version INTEGER notnull=1 default=- pk=2
  column family TEXT notnull=1 default=- pk=0
  column section TEXT notnull=1 default=- pk=0
  column state TEXT notnull=1 default=- pk=0
  column held_since TEXT notnull=1 default=- pk=0
  column held_through TEXT notnull=1 default=- pk=0
  column first_week TEXT notnull=1 default=- pk=0
  column last_week TEXT notnull=1 default=- pk=0
  column weeks_held INTEGER notnull=1 default=- pk=0
  column template_key TEXT notnull=1 default=- pk=0
  column template_values TEXT notnull=1 default=- pk=0
  constraint_index pk unique=1 (claim_id, family_version)
table you_profile_day_facts
  column day TEXT notnull=0 default=- pk=1
  column derivation_version INTEGER notnull=1 default=- pk=0
  column finalized_ts INTEGER notnull=1 default=- pk=0
  column schedule_revision INTEGER notnull=0 default=- pk=0
  column coverage_state TEXT notnull=1 default=- pk=0
  column expected_ms INTEGER notnull=0 default=- pk=0
  column covered_ms INTEGER notnull=0 default=- pk=0
  column meeting_free_ms INTEGER notnull=0 default=- pk=0
  column active_meeting_free_ms INTEGER notnull=0 default=- pk=0
  column work_modes_json TEXT notnull=0 default=- pk=0
  column stream_support_json TEXT notnull=0 default=- pk=0
  column focus_support_json TEXT notnull=0 default=- pk=0
  column meeting_placement_json TEXT notnull=1 default='{}' pk=0
  column meeting_recovery_json TEXT notnull=1 default='{}' pk=0
  column ordinary_recovery_json TEXT notnull=1 default='{}' pk=0
  column browser_fragmentation_json TEXT notnull=1 default='{}' pk=0
  column research_creation_json TEXT notnull=1 default='{}' pk=0
  column off_schedule_json TEXT notnull=0 default=- pk=0
  column civil_time_discontinuity INTEGER notnull=1 default=0 pk=0
  column zone_assumed INTEGER notnull=1 default=1 pk=0
  column recorded_ms INTEGER notnull=0 default=- pk=0
  column active_recorded_ms INTEGER notnull=0 default=- pk=0
  constraint_index pk unique=1 (day)
)golden";
}

}  // namespace orlune::testing
