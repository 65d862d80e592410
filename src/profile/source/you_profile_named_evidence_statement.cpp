#include "profile/source/you_profile_named_evidence_statement.h"

#include "database/records/terminal_agent.h"

namespace orlune {

namespace {

// The sustained work around each meeting case comes in as a parameter: one
// sweep over the period's blocks, meeting cases, unobserved gaps and day
// boundaries finds the sustained stretches before the statement runs
// (loadYouProfileSustainedStretches), many times faster than the same sweep in
// window functions over a year of blocks. Each case carries the greatest
// active time of the stretches ending within the tolerance before it and
// starting within it after it, and where the first stretch after it starts;
// the recovery is that stretch when it starts before the case's boundary.
constexpr std::string_view kNamedEvidenceCore = R"sql(WITH RECURSIVE
clipped_spans AS (
  SELECT id, max(start_ts, :periodStart) AS span_start, min(end_ts, :periodEnd) AS span_end, source, event_id
  FROM meeting_spans
  WHERE start_ts >= :spanSearchStart
    AND start_ts < :periodEnd AND end_ts > :periodStart
),
span_frontiers AS (
  SELECT id, span_start, span_end, source, event_id,
    max(span_end) OVER (ORDER BY span_start, span_end, id ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING) AS prior_end
  FROM clipped_spans
),
span_marks AS (
  SELECT id, span_start, span_end, source, event_id,
    CASE WHEN prior_end IS NULL OR span_start > prior_end THEN 1 ELSE 0 END AS starts_case
  FROM span_frontiers
),
grouped_spans AS (
  SELECT id, span_start, span_end, source, event_id,
    sum(starts_case) OVER (ORDER BY span_start, span_end, id ROWS UNBOUNDED PRECEDING) AS case_id
  FROM span_marks
),
meeting_cases AS MATERIALIZED (
  SELECT case_id, min(span_start) AS start_ts, max(span_end) AS end_ts,
    max(CASE WHEN source = :zoomSource THEN 1 ELSE 0 END) AS has_zoom
  FROM grouped_spans
  GROUP BY case_id
),
case_stretch_edges AS MATERIALIZED (
  SELECT json_extract(item.value, '$[0]') AS start_ts,
    json_extract(item.value, '$[1]') AS end_ts,
    json_extract(item.value, '$[2]') AS before_ms,
    json_extract(item.value, '$[3]') AS after_ms,
    json_extract(item.value, '$[4]') AS next_stretch_start
  FROM json_each(:caseStretchEdgesJSON) item
),
adjacent_work AS (
  SELECT meeting.case_id, edges.before_ms, edges.after_ms
  FROM meeting_cases meeting
  LEFT JOIN case_stretch_edges edges
    ON edges.start_ts = meeting.start_ts
    AND edges.end_ts = meeting.end_ts
),
placements AS MATERIALIZED (
  SELECT case_id,
    CASE WHEN before_ms + after_ms >= :deepWorkMinimumMs THEN 'split'
         WHEN before_ms IS NOT NULL OR after_ms IS NOT NULL THEN 'edge'
         ELSE NULL END AS placement
  FROM adjacent_work
),
schedule_intervals AS MATERIALIZED (
  SELECT json_extract(item.value, '$.dayStart') AS day_start,
    json_extract(item.value, '$.dayEnd') AS day_end,
    json_extract(item.value, '$.start') AS start_ts,
    json_extract(item.value, '$.end') AS end_ts
  FROM json_each(:scheduleJSON) item
),
case_schedule AS (
  SELECT meeting.case_id, meeting.start_ts, meeting.end_ts,
    (SELECT interval.end_ts FROM schedule_intervals interval
      WHERE interval.day_start <= meeting.start_ts
        AND meeting.start_ts < interval.day_end
        AND interval.start_ts <= meeting.end_ts
        AND meeting.end_ts <= interval.end_ts
      ORDER BY interval.start_ts
      LIMIT 1) AS schedule_end,
    lead(meeting.start_ts) OVER (ORDER BY meeting.case_id) AS next_meeting_start
  FROM meeting_cases meeting
),
provisional_boundaries AS (
  SELECT case_id, start_ts, end_ts, schedule_end,
    CASE WHEN next_meeting_start < schedule_end THEN max(end_ts, next_meeting_start)
         ELSE schedule_end END AS provisional_boundary
  FROM case_schedule
),
case_boundaries AS MATERIALIZED (
  SELECT meeting.case_id, meeting.start_ts, meeting.end_ts, meeting.schedule_end, meeting.provisional_boundary,
    (SELECT gap.start_ts FROM day_events gap
      WHERE gap.kind = 'unobserved'
        AND gap.start_ts >= meeting.end_ts - (:periodStart - :gapSearchStart)
        AND gap.end_ts > meeting.end_ts
        AND gap.start_ts < meeting.provisional_boundary
      ORDER BY gap.start_ts, gap.id
      LIMIT 1) AS gap_start
  FROM provisional_boundaries meeting
),
effective_boundaries AS (
  SELECT case_id, start_ts, end_ts, schedule_end,
    min(provisional_boundary,
        coalesce(gap_start, provisional_boundary)) AS effective_boundary
  FROM case_boundaries
),
recovery_points AS MATERIALIZED (
  SELECT meeting.case_id, meeting.start_ts, meeting.end_ts, meeting.schedule_end, meeting.effective_boundary,
    CASE WHEN edges.next_stretch_start < meeting.effective_boundary
         THEN edges.next_stretch_start END AS recovery_start
  FROM effective_boundaries meeting
  LEFT JOIN case_stretch_edges edges
    ON edges.start_ts = meeting.start_ts
    AND edges.end_ts = meeting.end_ts
),
impacts AS MATERIALIZED (
  SELECT meeting.case_id,
    CASE WHEN meeting.schedule_end IS NOT NULL THEN placements.placement END AS placement,
    CASE WHEN meeting.schedule_end IS NOT NULL
         THEN max(0, meeting.effective_boundary - meeting.end_ts) END AS following_free_ms,
    CASE WHEN meeting.schedule_end IS NOT NULL AND meeting.recovery_start IS NOT NULL
         THEN max(0, meeting.recovery_start - meeting.end_ts) END AS recovery_ms,
    CASE WHEN meeting.schedule_end IS NOT NULL AND meeting.recovery_start IS NULL THEN 1 ELSE 0 END
      AS recovery_censored
  FROM recovery_points meeting
  LEFT JOIN placements USING (case_id)
)
)sql";

constexpr std::string_view kNamedEvidenceZoomHead = R"sql(,
zoom_spans AS (
  SELECT id, span_start, span_end, case_id FROM grouped_spans WHERE source = :zoomSource
),
zoom_frontiers AS (
  SELECT id, span_start, span_end, case_id,
    max(span_end) OVER (ORDER BY span_start, span_end, id ROWS BETWEEN UNBOUNDED PRECEDING AND 1 PRECEDING)
      AS prior_zoom_end
  FROM zoom_spans
),
zoom_marks AS (
  SELECT id, span_start, span_end, case_id,
    CASE WHEN prior_zoom_end IS NULL OR span_start > prior_zoom_end THEN 1 ELSE 0 END AS starts_interval
  FROM zoom_frontiers
),
grouped_zoom AS (
  SELECT span_start, span_end, case_id,
    sum(starts_interval) OVER (ORDER BY span_start, span_end, id ROWS UNBOUNDED PRECEDING) AS interval_id
  FROM zoom_marks
),
zoom_intervals AS MATERIALIZED (
  SELECT interval_id, min(span_start) AS start_ts, max(span_end) AS end_ts, min(case_id) AS case_id
  FROM grouped_zoom
  GROUP BY interval_id
),
zoom_cases AS (
  SELECT case_id, start_ts, end_ts FROM meeting_cases WHERE has_zoom = 1
),
zoom_effect_days AS (
  SELECT orlune_day_key(meeting.start_ts) AS day,
    COUNT(DISTINCT meeting.case_id) AS cases,
    COALESCE(SUM(max(0,
      min(overlap.overlap_end, meeting.end_ts) - max(overlap.overlap_start, meeting.start_ts))), 0) AS other_app_ms
  FROM zoom_cases meeting
  LEFT JOIN block_zoom_overlap overlap
    ON overlap.overlap_start < meeting.end_ts
    AND overlap.overlap_end > meeting.start_ts
    AND overlap.case_id = meeting.case_id
  GROUP BY orlune_day_key(meeting.start_ts)
),
block_zoom_overlap AS MATERIALIZED (
  SELECT block.id AS block_id, block.start_ts AS block_start, interval.case_id,
    )sql";

// The period's bounds on blocks carry a unary plus so that the start_ts index
// is searched by each Zoom interval's own bounds, not by the whole period.
//
// Each Zoom interval lies inside one meeting case (the case of its spans:
// spans that overlap or touch are one case whatever their source), and so
// does each overlap row, inside its interval. An overlap row therefore meets
// exactly the case of its interval, and the joins of overlap rows with Zoom
// cases also ask for that case by its number, which lets them look rows up
// by it instead of comparing every row with every case.
constexpr std::string_view kNamedEvidenceZoomTail = R"sql(,
    block.bundle_id,
    CASE WHEN trim(coalesce(block.site_domain, '')) <> '' THEN trim(block.site_domain) END AS site_domain,
    max(block.start_ts, interval.start_ts) AS overlap_start,
    min(block.end_ts, interval.end_ts) AS overlap_end
  FROM zoom_intervals interval
  JOIN blocks block
    ON block.start_ts < interval.end_ts
    AND block.end_ts > interval.start_ts
    AND block.start_ts >= interval.start_ts - :longestBlockMs
  WHERE +block.start_ts >= :blockSearchStart
    AND +block.start_ts < :periodEnd
    AND block.end_ts > :periodStart
    AND block.bundle_id <> :zoomBundleID
),
ranked_tool_overlap AS (
  SELECT tool_key, overlap_start, overlap_end,
    first_value(name) OVER first_block AS name,
    first_value(bundle_id) OVER first_block AS bundle_id,
    first_value(site_domain) OVER first_block AS site_domain
  FROM block_zoom_overlap
  WINDOW first_block AS (
    PARTITION BY tool_key ORDER BY block_start, block_id)
),
tool_totals AS (
  SELECT tool_key, max(name) AS name, max(bundle_id) AS bundle_id, max(site_domain) AS site_domain,
    SUM(overlap_end - overlap_start) AS active_ms
  FROM ranked_tool_overlap
  GROUP BY tool_key
),
tool_meetings AS (
  SELECT DISTINCT overlap.tool_key, meeting.case_id
  FROM block_zoom_overlap overlap
  JOIN zoom_cases meeting
    ON overlap.overlap_start < meeting.end_ts
    AND overlap.overlap_end > meeting.start_ts
    AND overlap.case_id = meeting.case_id
))sql";

constexpr std::string_view kNamedEvidenceMeetingPart = R"sql(,
case_enrichment AS MATERIALIZED (
  SELECT meeting.case_id, meeting.start_ts, meeting.end_ts,
    orlune_week_key(meeting.start_ts) AS week_key
  FROM meeting_cases meeting
),
event_series AS (
  SELECT DISTINCT span.case_id, event.id AS event_id, event.recurrence_id,
    orlune_trimmed_title(event.title) AS title
  FROM grouped_spans span
  JOIN events event
    ON event.id = span.event_id
    AND event.start_ts < span.span_end
    AND event.end_ts > span.span_start
  WHERE event.recurrence_id IS NOT NULL
    AND orlune_trimmed_title(event.title) <> ''
),
valid_case_series AS (
  SELECT case_id, min(recurrence_id) AS recurrence_id, min(title) AS title
  FROM event_series
  GROUP BY case_id
  HAVING COUNT(DISTINCT recurrence_id) = 1
),
series_titles AS MATERIALIZED (
  SELECT recurrence_id, title FROM (
    SELECT event.recurrence_id, orlune_trimmed_title(event.title) AS title,
      row_number() OVER (PARTITION BY event.recurrence_id ORDER BY event.start_ts DESC, event.id DESC) AS recency
    FROM events event
    WHERE event.recurrence_id IN (SELECT recurrence_id FROM valid_case_series)
      AND deletion_state = 'active'
  )
  WHERE recency = 1
),
series_cases AS (
  SELECT series.case_id, series.recurrence_id, series.title,
    meeting.start_ts, meeting.end_ts, meeting.week_key,
    impact.placement, impact.recovery_ms, impact.recovery_censored,
    row_number() OVER (
      PARTITION BY series.recurrence_id ORDER BY series.case_id) AS series_order,
    titles.title AS series_title
  FROM valid_case_series series
  JOIN case_enrichment meeting ON meeting.case_id = series.case_id
  LEFT JOIN impacts impact ON impact.case_id = series.case_id
  LEFT JOIN series_titles titles ON titles.recurrence_id = series.recurrence_id
),
meeting_aggregates AS (
  SELECT recurrence_id,
    COALESCE(
      max(series_title), max(CASE WHEN series_order = 1 THEN title END)) AS title,
    COUNT(*) AS detected_count,
    COUNT(DISTINCT week_key) AS detected_weeks,
    SUM(end_ts - start_ts) AS detected_ms,
    SUM(CASE WHEN placement = 'split' THEN 1 ELSE 0 END) AS split_count,
    COUNT(DISTINCT CASE WHEN placement = 'split' THEN week_key END) AS split_weeks,
    SUM(CASE WHEN placement = 'edge' THEN 1 ELSE 0 END) AS edge_count,
    COUNT(recovery_ms) AS recovered_count,
    COUNT(DISTINCT CASE WHEN recovery_ms IS NOT NULL THEN week_key END) AS recovery_weeks,
    SUM(CASE WHEN recovery_censored = 1 THEN 1 ELSE 0 END) AS censored_count,
    CASE WHEN COUNT(recovery_ms) > 0 THEN SUM(recovery_ms) / COUNT(recovery_ms) END AS mean_recovery_ms
  FROM series_cases
  GROUP BY recurrence_id
),
meeting_rows AS MATERIALIZED (
  SELECT recurrence_id, title, detected_count, detected_weeks, detected_ms, split_count, split_weeks,
    edge_count, recovered_count, recovery_weeks, censored_count, mean_recovery_ms,
    row_number() OVER (ORDER BY split_count DESC, detected_count DESC, detected_ms DESC, title,
      recurrence_id) AS ordinal
  FROM meeting_aggregates
  WHERE title <> ''
),
meeting_effect_days AS (
  SELECT recurrence_id, orlune_day_key(start_ts) AS day,
    SUM(CASE WHEN placement = 'split' THEN 1 ELSE 0 END) AS split_count,
    0 AS free_count,
    0 AS free_ms,
    COUNT(recovery_ms) AS recovered_count,
    COALESCE(SUM(recovery_ms), 0) AS recovery_ms
  FROM series_cases
  GROUP BY recurrence_id, orlune_day_key(start_ts)
))sql";

constexpr std::string_view kNamedEvidenceCollaboratorPart = R"sql(,
candidate_people AS MATERIALIZED (
  SELECT canonical, display_name FROM people
  WHERE kind = 'person'
  ORDER BY id
  LIMIT 129
),
eligible_people AS (
  SELECT canonical, display_name FROM candidate_people
  WHERE (SELECT COUNT(*) FROM candidate_people) <= 128
),
case_identities AS (
  SELECT DISTINCT span.case_id, orlune_person_key(identity.value) AS canonical
  FROM grouped_spans span
  JOIN events event
    ON event.id = span.event_id
    AND event.start_ts < span.span_end
    AND event.end_ts > span.span_start
  JOIN json_each(
    CASE WHEN json_valid(event.attendee_identities)
    THEN event.attendee_identities ELSE '[]' END) identity
  WHERE event.attendee_identity_signal_version = :identitySignalVersion
    AND event.attendee_identities IS NOT NULL
),
case_people AS (
  SELECT DISTINCT identities.case_id, identities.canonical, eligible.display_name
  FROM case_identities identities
  JOIN eligible_people eligible USING (canonical)
),
collaborator_aggregates AS (
  SELECT person.canonical, person.display_name,
    COUNT(*) AS detected_count,
    COUNT(DISTINCT meeting.week_key) AS detected_weeks,
    SUM(meeting.end_ts - meeting.start_ts) AS detected_ms,
    SUM(CASE WHEN impact.placement = 'split' THEN 1 ELSE 0 END) AS split_count,
    COUNT(DISTINCT CASE WHEN impact.placement = 'split' THEN meeting.week_key END) AS split_weeks,
    COUNT(impact.following_free_ms) AS free_count,
    COUNT(DISTINCT CASE WHEN impact.following_free_ms IS NOT NULL THEN meeting.week_key END) AS free_weeks,
    CASE WHEN COUNT(impact.following_free_ms) > 0
         THEN SUM(impact.following_free_ms) / COUNT(impact.following_free_ms) END AS mean_free_ms,
    COUNT(impact.recovery_ms) AS recovered_count,
    COUNT(DISTINCT CASE WHEN impact.recovery_ms IS NOT NULL THEN meeting.week_key END) AS recovery_weeks,
    SUM(CASE WHEN impact.recovery_censored = 1 THEN 1 ELSE 0 END) AS censored_count,
    CASE WHEN COUNT(impact.recovery_ms) > 0
         THEN SUM(impact.recovery_ms) / COUNT(impact.recovery_ms) END AS mean_recovery_ms
  FROM case_people person
  JOIN case_enrichment meeting ON meeting.case_id = person.case_id
  LEFT JOIN impacts impact ON impact.case_id = person.case_id
  GROUP BY person.canonical, person.display_name
),
collaborator_rows AS MATERIALIZED (
  SELECT canonical, display_name, detected_count, detected_weeks, detected_ms, split_count, split_weeks,
    free_count, free_weeks, mean_free_ms, recovered_count, recovery_weeks, censored_count, mean_recovery_ms,
    row_number() OVER (ORDER BY detected_count DESC, detected_ms DESC, display_name, canonical) AS ordinal
  FROM collaborator_aggregates
),
collaborator_effect_days AS (
  SELECT person.canonical, orlune_day_key(meeting.start_ts) AS day,
    SUM(CASE WHEN impact.placement = 'split' THEN 1 ELSE 0 END) AS split_count,
    COUNT(impact.following_free_ms) AS free_count,
    COALESCE(SUM(impact.following_free_ms), 0) AS free_ms,
    COUNT(impact.recovery_ms) AS recovered_count,
    COALESCE(SUM(impact.recovery_ms), 0) AS recovery_ms
  FROM case_people person
  JOIN case_enrichment meeting ON meeting.case_id = person.case_id
  LEFT JOIN impacts impact ON impact.case_id = person.case_id
  GROUP BY person.canonical, orlune_day_key(meeting.start_ts)
))sql";

// The tool ranking adds the tool key as a last tie-break so that equal
// counts, times and names still give one order.
constexpr std::string_view kNamedEvidenceToolRows = R"sql(,
zoom_tool_rows AS (
  SELECT totals.tool_key, totals.name, totals.bundle_id, totals.site_domain,
    COUNT(DISTINCT meetings.case_id) AS meeting_count,
    totals.active_ms,
    row_number() OVER (ORDER BY COUNT(DISTINCT meetings.case_id) DESC,
      totals.active_ms DESC,
      totals.name COLLATE NOCASE,
      totals.tool_key) AS ordinal
  FROM tool_totals totals
  LEFT JOIN tool_meetings meetings USING (tool_key)
  GROUP BY totals.tool_key
)
)sql";

constexpr std::string_view kNamedEvidenceSummarySelect =
    R"sql(SELECT 0 AS section_order, 0 AS ordinal, 'summary' AS section,
  json_object(
    'genericDetectedMeetingCount', (SELECT COUNT(*) FROM meeting_cases),
    'zoomEligibleCount', (SELECT COUNT(*) FROM zoom_cases),
    'meetingsWithOtherApps', (SELECT COUNT(DISTINCT case_id) FROM tool_meetings),
    'zoomEligibleMs', (SELECT COALESCE(SUM(end_ts - start_ts), 0) FROM zoom_intervals),
    'otherAppMs', (SELECT COALESCE(SUM(active_ms), 0) FROM tool_totals)) AS payload
)sql";

constexpr std::string_view kNamedEvidenceMeetingSelect = R"sql(UNION ALL
SELECT 1, ordinal, 'meeting',
  json_object('title', title, 'detectedMeetingCount', detected_count, 'detectedWeekCount', detected_weeks,
    'detectedMeetingMs', detected_ms, 'splitCount', split_count, 'splitWeekCount', split_weeks,
    'edgeCount', edge_count, 'recoveredCount', recovered_count, 'recoveryWeekCount', recovery_weeks,
    'censoredRecoveryCount', censored_count, 'meanRecoveryMs', mean_recovery_ms)
FROM meeting_rows
WHERE ordinal <= :namedLimit
)sql";

constexpr std::string_view kNamedEvidenceCollaboratorSelect = R"sql(UNION ALL
SELECT 2, ordinal, 'collaborator',
  json_object('displayName', display_name, 'detectedMeetingCount', detected_count,
    'detectedWeekCount', detected_weeks, 'detectedMeetingMs', detected_ms, 'splitCount', split_count,
    'splitWeekCount', split_weeks, 'followingFreeCount', free_count, 'followingFreeWeekCount', free_weeks,
    'meanFollowingFreeMs', mean_free_ms, 'recoveredCount', recovered_count,
    'recoveryWeekCount', recovery_weeks, 'censoredRecoveryCount', censored_count,
    'meanRecoveryMs', mean_recovery_ms)
FROM collaborator_rows
WHERE ordinal <= :namedLimit
)sql";

constexpr std::string_view kNamedEvidenceMeetingDaySelect = R"sql(UNION ALL
SELECT 4, named.ordinal, 'meeting-day',
  json_object('day', effect.day, 'splitCount', effect.split_count, 'followingFreeCount', effect.free_count,
    'followingFreeMs', effect.free_ms, 'recoveredCount', effect.recovered_count,
    'recoveryMs', effect.recovery_ms)
FROM meeting_rows named
JOIN meeting_effect_days effect USING (recurrence_id)
WHERE named.ordinal <= :namedLimit
)sql";

constexpr std::string_view kNamedEvidenceCollaboratorDaySelect = R"sql(UNION ALL
SELECT 5, person.ordinal, 'collaborator-day',
  json_object('day', effect.day, 'splitCount', effect.split_count, 'followingFreeCount', effect.free_count,
    'followingFreeMs', effect.free_ms, 'recoveredCount', effect.recovered_count,
    'recoveryMs', effect.recovery_ms)
FROM collaborator_rows person
JOIN collaborator_effect_days effect USING (canonical)
WHERE person.ordinal <= :namedLimit
)sql";

constexpr std::string_view kNamedEvidenceZoomSelects = R"sql(UNION ALL
SELECT 3, ordinal, 'zoom-tool',
  json_object('toolKey', tool_key, 'name', name, 'bundleID', bundle_id, 'siteDomain', site_domain,
    'meetingCount', meeting_count, 'activeMs', active_ms)
FROM zoom_tool_rows
WHERE ordinal <= :toolLimit
UNION ALL
SELECT 6, 0, 'zoom-day', json_object('day', day, 'cases', cases, 'otherAppMs', other_app_ms)
FROM zoom_effect_days
ORDER BY section_order, ordinal)sql";

std::string namedEvidenceToolExpression(bool keys) {
  std::string expression = keys ? "CASE WHEN trim(coalesce(block.site_domain, '')) <> '' "
                                  "THEN 'site:' || trim(block.site_domain)"
                                : "CASE WHEN trim(coalesce(block.site_domain, '')) <> '' "
                                  "THEN trim(block.site_domain)";
  for (TerminalAgent agent : allTerminalAgents()) {
    const std::string raw(rawValue(agent));
    expression += "\n    WHEN block.terminal_tool = " + youProfileSqlTextLiteral(raw) + " THEN " +
                  youProfileSqlTextLiteral(keys ? "agent:" + raw : std::string(displayName(agent)));
  }
  expression += keys ? "\n    ELSE 'app:' || block.bundle_id END" : "\n    ELSE block.app_name END";
  return expression;
}

}  // namespace

std::string youProfileSqlTextLiteral(std::string_view text) {
  std::string literal = "'";
  for (char c : text) {
    literal += c;
    if (c == '\'') literal += '\'';
  }
  literal += '\'';
  return literal;
}

const std::string& youProfileZoomToolKeyExpression() {
  static const std::string expression = namedEvidenceToolExpression(true);
  return expression;
}

const std::string& youProfileZoomToolNameExpression() {
  static const std::string expression = namedEvidenceToolExpression(false);
  return expression;
}

std::string_view youProfileNamedEvidenceCore() { return kNamedEvidenceCore; }

std::string youProfileNamedEvidenceStatement(bool calendarOn, bool peopleOn) {
  const bool collaborators = calendarOn && peopleOn;
  std::string sql(kNamedEvidenceCore);
  sql += kNamedEvidenceZoomHead;
  sql += youProfileZoomToolKeyExpression() + " AS tool_key,\n    ";
  sql += youProfileZoomToolNameExpression() + " AS name";
  sql += kNamedEvidenceZoomTail;
  if (calendarOn) sql += kNamedEvidenceMeetingPart;
  if (collaborators) sql += kNamedEvidenceCollaboratorPart;
  sql += kNamedEvidenceToolRows;
  sql += kNamedEvidenceSummarySelect;
  if (calendarOn) {
    sql += kNamedEvidenceMeetingSelect;
    if (collaborators) sql += kNamedEvidenceCollaboratorSelect;
    sql += kNamedEvidenceMeetingDaySelect;
    if (collaborators) sql += kNamedEvidenceCollaboratorDaySelect;
  }
  sql += kNamedEvidenceZoomSelects;
  return sql;
}

}  // namespace orlune
