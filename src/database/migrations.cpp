#include "database/migrations.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "database/meta_table.h"
#include "database/migration_repairs.h"
#include "database/schema/calendar_planning_schema.h"
#include "database/schema/recorded_activity_schema.h"
#include "database/schema/work_model_schema.h"
#include "database/schema/you_profile_schema.h"
#include "database/sql/connection.h"

namespace orlune {

namespace {

// Runs the three guarded steps that the derived-day writers of the early
// repair migrations need before those later migrations have run.
void ensureDerivedDaySchema(Connection& c) {
  schema::ensureDayRollupObservedColumn(c);
  schema::ensureDayRollupAttributionColumns(c);
  schema::ensureCivilTimeSchema(c);
}

bool holdsRecordedData(Connection& c) {
  return c.queryExists(
      "SELECT 1 WHERE EXISTS (SELECT 1 FROM blocks) OR EXISTS (SELECT 1 FROM day_rollups)"
      " OR EXISTS (SELECT 1 FROM you_profile_day_facts)");
}

}  // namespace

Migrator orluneMigrator(const MigrationContext& context) {
  if (context.repairs == nullptr || !context.nowMs || !context.currentCalendar) {
    throw std::invalid_argument("MigrationContext needs repairs, a clock and a calendar source");
  }
  // Copied into every body that needs it, so the migrator owns its context.
  const MigrationContext ctx = context;
  const MigrationRepairs& repairs = *ctx.repairs;

  Migrator m;
  m.add("v1", [](Connection& c) { schema::createRecordedActivityTables(c); });
  m.add("v2", [](Connection& c) { schema::addBlockDocumentPath(c); });
  m.add("v3", [](Connection& c) { schema::addThingAnchorsAndProjectRoot(c); });
  m.add("v4", [](Connection& c) { schema::createStreams(c); });
  m.add("v5", [](Connection& c) { schema::createPinsAndStreamProfile(c); });
  m.add("v6", [](Connection& c) { schema::createCopyEdges(c); });
  m.add("v7", [](Connection& c) { schema::createEgressLog(c); });
  m.add("v8", [](Connection& c) { schema::createDayRollups(c); });
  m.add("v9", [](Connection& c) {
    schema::createEvents(c);
    schema::addMeetingSpanEventId(c);
  });
  m.add("v10", [](Connection& c) { schema::createInitialHoldAttainment(c); });
  m.add("v11", [](Connection& c) { schema::createPeople(c); });
  // The weekly stream-model update runs whenever this value differs from the
  // current week; removing it makes the update run at its next check.
  m.add("v12", [](Connection& c) { deleteMetaValue(c, "modelUpdatedWeek"); });
  m.add("v13", [](Connection& c) { schema::addBlockEngagementCounters(c); });
  m.add("v14", [](Connection& c) { schema::createLearnedTitleSuffixes(c); });
  m.add("v15", [](Connection& c) { schema::addBlockEndedPulled(c); });
  m.add("v16", [&repairs](Connection& c) { repairs.sanitizeStoredURLs(c); });
  m.add("v17", [&repairs](Connection& c) { repairs.closeStoredBrackets(c); });
  m.add("v18", [](Connection& c) { schema::createStreamMembershipEvidence(c); });
  m.add("v19", [ctx, &repairs](Connection& c) {
    ensureDerivedDaySchema(c);
    const std::int64_t now = ctx.nowMs();
    repairs.repairBlockTimeline(c, ctx.currentCalendar(), now);
    schema::createBlockDurationTriggers(c);
  });
  m.add("v20", [&repairs](Connection& c) { repairs.rederiveTerminalDocThings(c); });
  m.add("v22", [ctx](Connection& c) {
    schema::ensureDayEventCauseColumn(c);
    upsertMetaValue(c, "observationRecordSince", std::to_string(ctx.nowMs()));
  });
  m.add("v25-repair-streams-name-rung", [](Connection& c) { schema::ensureStreamNameRungColumn(c); });
  m.add("v26-rederive-browser-identities", [&repairs](Connection& c) {
    repairs.backfillBrowserIdentities(c, {"page:", "site:"});
  });
  m.add("v27-content-free-engagement",
        [](Connection& c) { schema::addBlockContentFreeEngagementColumns(c); });
  m.add("v27-add-task-group-model", [](Connection& c) { schema::createTaskGroupModel(c); });
  m.add("v28-authoritative-calendar-truth", [](Connection& c) { schema::addAuthoritativeCalendarTruth(c); });
  m.add("v29-craft-persistence", [](Connection& c) {
    schema::ensureEventCraftColumns(c);
    schema::rebuildHoldAttainment(c);
    schema::createCraftPlanningTables(c);
  });
  m.add("v30-craft-day-plans", [](Connection& c) { schema::createCraftDayPlans(c); });
  m.add("v31-you-profile-day-facts", [ctx](Connection& c) {
    schema::createYouProfileDayFacts(c);
    // Bound as an integer; the text column stores it as decimal text. An
    // existing adoption time stays.
    c.runWith("INSERT OR IGNORE INTO meta (key, value) VALUES (?, ?)", "youProfileFeatureAdoptedAt",
              static_cast<long long>(ctx.nowMs()));
  });
  m.add("v32-attendee-identity-signal-version",
        [](Connection& c) { schema::addEventAttendeeIdentitySignalVersion(c); });
  m.add("v33-repair-classified-work-types", [ctx, &repairs](Connection& c) {
    ensureDerivedDaySchema(c);
    schema::ensureYouProfileRecordedColumns(c);
    const std::int64_t now = ctx.nowMs();
    const Calendar calendar = ctx.currentCalendar();
    if (holdsRecordedData(c)) repairs.recordCurrentCivilTimeZone(c, calendar, now);
    repairs.reclassifyBlockWorkTypes(c, now, calendar);
  });
  m.add("v34-named-evidence-range-indexes",
        [](Connection& c) { schema::createNamedEvidenceRangeIndexes(c); });
  m.add("v35-stream-summary-override", [](Connection& c) { schema::addStreamSummaryOverride(c); });
  m.add("v36-you-engagement-events", [](Connection& c) { schema::createYouEngagementEvents(c); });
  m.add("v37-you-engagement-variant-scope",
        [](Connection& c) { schema::rebuildYouEngagementEventsWithVariantScope(c); });
  m.add("v38-you-profile-recorded-day", [](Connection& c) { schema::ensureYouProfileRecordedColumns(c); });
  m.add("v39-stream-edit-history", [](Connection& c) { schema::createStreamEdits(c); });
  m.add("v40-stream-linker-input-dirty", [](Connection& c) { schema::createStreamLinkerDirtyTriggers(c); });
  m.add("v41-day-rollup-observed-ms", [](Connection& c) { schema::ensureDayRollupObservedColumn(c); });
  m.add("v42-civil-time-eras", [](Connection& c) { schema::ensureCivilTimeSchema(c); });
  m.add("v43-events-range-indexes", [](Connection& c) { schema::createEventRangeIndexes(c); });
  m.add("v44-craft-calendar-presentation", [](Connection& c) {
    schema::ensureEventVideoLinkColumn(c);
    schema::createCalendars(c);
  });
  m.add("v45-interval-length-indexes", [](Connection& c) { schema::createIntervalLengthIndexes(c); });
  m.add("v46-craft-working-hours-window",
        [](Connection& c) { schema::bumpEvidenceRevisionForActiveProvisionalDraft(c); });
  m.add("v47-you-profile-attributions", [](Connection& c) { schema::createYouProfileAttributions(c); });
  m.add("v48-day-rollup-work-attribution",
        [](Connection& c) { schema::ensureDayRollupAttributionColumns(c); });
  m.add("v49-unlink-pins-dirty-linker", [](Connection& c) { schema::recreateTopologyPinsDirtyTrigger(c); });
  m.add("v50-browser-writing-surfaces", [ctx, &repairs](Connection& c) {
    const std::int64_t now = ctx.nowMs();
    repairs.repairBrowserWritingWorkTypes(c, now, ctx.currentCalendar());
  });
  m.add("v51-site-metadata", [](Connection& c) { schema::createSiteMetadata(c); });
  m.add("v52-designation-overrides", [](Connection& c) { schema::createDesignationOverrides(c); });
  m.add("v53-page-metadata", [](Connection& c) { schema::createPageMetadata(c); });
  m.add("v54-purpose-overrides", [](Connection& c) { schema::createPurposeOverrides(c); });
  m.add("v55-site-metadata-fetch-attempts", [](Connection& c) { schema::addSiteMetadataFetchAttempts(c); });
  m.add("v56-you-profile-claim-history", [](Connection& c) { schema::createYouProfileClaimHistory(c); });
  m.add("v57-block-terminal-tool", [](Connection& c) { schema::addBlockTerminalTool(c); });
  m.add("v58-you-profile-chapter-facts", [](Connection& c) { schema::createYouProfileChapterFacts(c); });
  m.add("v59-split-repository-pages",
        [&repairs](Connection& c) { repairs.backfillBrowserIdentities(c, {"repo:"}); });
  m.add("v60-name-whole-site-items", [&repairs](Connection& c) { repairs.nameWholeSiteItems(c); });
  m.add("v61-plan-labels", [](Connection& c) { schema::createPlanLabels(c); });
  m.add("v62-block-terminal-program", [](Connection& c) { schema::addBlockTerminalProgram(c); });
  m.add("v63-fold-purpose-overrides", [](Connection& c) { schema::foldPurposeOverrides(c); });
  m.add("v64-blocks-refile-index", [](Connection& c) { schema::createRefileCandidatesIndex(c); });
  m.add("v65-blocks-end-index", [](Connection& c) { schema::createBlockEndIndex(c); });
  m.add("v66-narrow-refile-index", [](Connection& c) { schema::narrowRefileCandidatesIndex(c); });
  m.add("v67-blocks-day-span-index", [](Connection& c) { schema::createBlockDaySpanIndex(c); });
  m.add("v68-blocks-day-thing-span-index", [](Connection& c) { schema::createBlockDayThingSpanIndex(c); });
  m.add("v69-blocks-focus-run-index", [](Connection& c) { schema::createBlockFocusRunIndex(c); });
  m.add("v70-blocks-start-span-index", [](Connection& c) { schema::widenBlockStartIndex(c); });
  m.add("v71-block-focus-revisions", [](Connection& c) { schema::createBlockFocusRevisions(c); });
  m.add("v72-stream-history-revisions", [](Connection& c) { schema::createStreamHistoryRevisions(c); });
  m.add("v73-block-focus-runs", [](Connection& c) { schema::createBlockFocusRuns(c); });
  m.add("v74-block-day-totals", [](Connection& c) { schema::createBlockDayTotals(c); });
  m.add("v75-other-block-totals", [](Connection& c) { schema::createOtherBlockTotals(c); });
  m.add("v76-blocks-start-identity-index",
        [](Connection& c) { schema::widenBlockStartIndexWithIdentity(c); });
  m.add("v77-blocks-unclassified-indexes", [](Connection& c) { schema::createUnclassifiedBlockIndexes(c); });
  m.add("v78-blocks-thing-span-index", [](Connection& c) { schema::widenBlockThingIndexWithSpan(c); });
  m.add("v79-stream-ownership-changes", [](Connection& c) { schema::createStreamOwnershipChanges(c); });
  m.add("v80-thing-revisions", [](Connection& c) { schema::createThingRevisions(c); });
  return m;
}

}  // namespace orlune
