#pragma once

namespace orlune {

class Connection;

// DDL of the calendar and planning tables: calendar events and snapshot
// generations, calendar colours, the weekly planning ("craft") tables, hold
// attainment and the per-day rollups. Each function is one schema step of the
// migration named in its comment.
namespace schema {

// "v8": day_rollups.
void createDayRollups(Connection& connection);
// "v9" (first half): events, idx_events_day and idx_events_start.
void createEvents(Connection& connection);
// "v10": the first layout of hold_attainment and idx_hold_attainment_day.
void createInitialHoldAttainment(Connection& connection);
// "v28-authoritative-calendar-truth": the eleven events columns (each only
// when missing), two events indexes, calendar_snapshot_generations and its
// index (all "IF NOT EXISTS").
void addAuthoritativeCalendarTruth(Connection& connection);
// "v29-craft-persistence", first step: the three events columns, each only
// when missing.
void ensureEventCraftColumns(Connection& connection);
// "v29-craft-persistence", second step: hold_attainment rebuilt in its
// current layout, every old row kept and counted as a final outcome.
void rebuildHoldAttainment(Connection& connection);
// "v29-craft-persistence", last step: the planning tables, their indexes and
// the two single-row seeds.
void createCraftPlanningTables(Connection& connection);
// "v30-craft-day-plans".
void createCraftDayPlans(Connection& connection);
// "v32-attendee-identity-signal-version".
void addEventAttendeeIdentitySignalVersion(Connection& connection);
// "v43-events-range-indexes".
void createEventRangeIndexes(Connection& connection);
// "v44-craft-calendar-presentation", first step: events.has_video_link, when missing.
void ensureEventVideoLinkColumn(Connection& connection);
// "v44-craft-calendar-presentation", second step: calendars ("IF NOT EXISTS").
void createCalendars(Connection& connection);
// "v46-craft-working-hours-window": moves the planning evidence revision on
// when an active provisional draft exists, so that draft becomes out of date.
void bumpEvidenceRevisionForActiveProvisionalDraft(Connection& connection);

// Guarded steps, safe to run again on a file that already has their columns.
// day_rollups.observed_ms.
void ensureDayRollupObservedColumn(Connection& connection);
// day_rollups.credited_ms, then day_rollups.uncredited_ms.
void ensureDayRollupAttributionColumns(Connection& connection);

}  // namespace schema
}  // namespace orlune
