#pragma once

namespace orlune {

class Connection;

// DDL of the recorded-activity tables: blocks, things, copy edges, site and
// page identity and metadata, meeting spans, day events, day summaries, meta,
// the egress log, learned title suffixes and people. Each function is one
// schema step of a migration (named in its comment) and runs inside that
// migration's transaction.
namespace schema {

// "v1": blocks, things, site_identity, meeting_spans, day_events,
// day_summaries and meta, then their first six indexes.
void createRecordedActivityTables(Connection& connection);
// "v2": blocks.document_path.
void addBlockDocumentPath(Connection& connection);
// "v3": things.anchors, then things.project_root.
void addThingAnchorsAndProjectRoot(Connection& connection);
// "v6": copy_edges and idx_copy_edges_day.
void createCopyEdges(Connection& connection);
// "v7": egress_log and idx_egress_log_ts.
void createEgressLog(Connection& connection);
// "v9" (second half): meeting_spans.event_id.
void addMeetingSpanEventId(Connection& connection);
// "v11": people, then person_aliases.
void createPeople(Connection& connection);
// "v13": the four engagement counters of blocks.
void addBlockEngagementCounters(Connection& connection);
// "v14": learned_title_suffixes.
void createLearnedTitleSuffixes(Connection& connection);
// "v15": blocks.ended_pulled.
void addBlockEndedPulled(Connection& connection);
// "v19" (last step): the two triggers that refuse a block ending before it starts.
void createBlockDurationTriggers(Connection& connection);
// "v22" (first step): day_events.cause, when missing.
void ensureDayEventCauseColumn(Connection& connection);
// "v27-content-free-engagement": the four content-free engagement columns of blocks.
void addBlockContentFreeEngagementColumns(Connection& connection);
// "v34-named-evidence-range-indexes".
void createNamedEvidenceRangeIndexes(Connection& connection);
// "v45-interval-length-indexes": the (end_ts - start_ts) expression indexes.
void createIntervalLengthIndexes(Connection& connection);
// "v64-blocks-refile-index": the blocks the start-up refile of application
// categories looks at ("Other", no site), so that a consistent database is
// not read whole at every open.
void createRefileCandidatesIndex(Connection& connection);
// "v65-blocks-end-index": blocks by end, so that the latest stored end and the
// blocks still running at an instant are found without depending on the
// longest block ever stored.
void createBlockEndIndex(Connection& connection);
// "v66-narrow-refile-index": the refile index again, holding only the "Other"
// blocks without a site that the refile asks for.
void narrowRefileCandidatesIndex(Connection& connection);
// "v67-blocks-day-span-index": blocks by day with their start and end, so
// that the time recorded per day (the pending-summary check of every past
// day) is summed from the index alone.
void createBlockDaySpanIndex(Connection& connection);
// "v68-blocks-day-thing-span-index": blocks by day with their thing, start
// and end, so that the stream read models (observation history, totals per
// stream) walk a range of days from the index alone.
void createBlockDayThingSpanIndex(Connection& connection);
// "v69-blocks-focus-run-index": blocks by day with every column a focus run
// is cut from (start, end, application, site, work type), so that the
// planner's focus history of all past days is read from the index alone.
void createBlockFocusRunIndex(Connection& connection);
// "v70-blocks-start-span-index": the start index carries each block's end too,
// so that scans over blocks by start that read only their spans (the sustained
// work sweep of a whole period) never visit the table.
void widenBlockStartIndex(Connection& connection);
// "v71-block-focus-revisions": the focus revision of each day's blocks: renewed, inside the writing
// transaction, by triggers on every insert and delete of a block and every
// change of its id, day, times, application, site or work type. Readers
// that keep what they derived from a day's blocks reuse it while the day's
// revision stays the one they read it at.
void createBlockFocusRevisions(Connection& connection);
// "v80-thing-revisions": one revision of the things' rows, renewed inside
// the writing transaction by triggers on every insert and delete of a thing
// and every change of its id, key, label or kind. A reader that kept things'
// rows reuses them while the revision stays the one it read them at. An
// insert renews it too: a REPLACE that takes an existing row's place fires
// no delete trigger.
void createThingRevisions(Connection& connection);
// "v73-block-focus-runs": the focus runs cut from each finalized day's
// blocks, kept with the day's focus revision and the key of how they were cut
// (the calendar's zone and rules, the encoding), so that a reader need not cut
// them again after a restart. A derived cache: a trigger drops a day's row
// whenever its revision is renewed.
void createBlockFocusRuns(Connection& connection);
// "v75-other-block-totals": the length and count of the blocks filed under
// Other, per site or application group and per application, site, name
// and path within it, kept by triggers on every insert, delete and change
// of a block, so that the uncategorized list reads a few hundred rows, not
// every Other block of the history.
void createOtherBlockTotals(Connection& connection);
// "v74-block-day-totals": how many blocks each day holds and their recorded
// time (the sum of max(end - start, 0)), kept by triggers inside the writing
// transaction on every insert and delete of a block and every change of its
// day or times; a day without blocks has no row. The days to finalise are
// found from these rows without summing every block of the history. A later
// migration that rebuilds the blocks table must create the triggers again.
void createBlockDayTotals(Connection& connection);
// "v76-blocks-start-identity-index": the start index carries each block's
// site and application too, so that the totals of a recent window per site
// and application (the designation candidates) are read from the index alone.
void widenBlockStartIndexWithIdentity(Connection& connection);
// "v77-blocks-unclassified-indexes": the blocks still stored as
// "Unclassified", by site and, for those without a site, by application, so
// that re-filing a site or application looks at those few blocks instead of
// reading every block it owns.
void createUnclassifiedBlockIndexes(Connection& connection);
// "v78-blocks-thing-span-index": the thing index carries each block's start
// and end too, so that a thing's spans (every block of it, for its figures)
// are read from the index alone.
void widenBlockThingIndexWithSpan(Connection& connection);
// "v51-site-metadata".
void createSiteMetadata(Connection& connection);
// "v53-page-metadata".
void createPageMetadata(Connection& connection);
// "v55-site-metadata-fetch-attempts".
void addSiteMetadataFetchAttempts(Connection& connection);
// "v57-block-terminal-tool".
void addBlockTerminalTool(Connection& connection);
// "v62-block-terminal-program".
void addBlockTerminalProgram(Connection& connection);

}  // namespace schema
}  // namespace orlune
