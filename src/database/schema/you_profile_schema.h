#pragma once

namespace orlune {

class Connection;

// DDL of the You-profile tables and of the civil-time eras. Each function is
// one schema step of the migration named in its comment.
namespace schema {

// "v31-you-profile-day-facts" (table only; the migration also stamps the
// adoption time in meta).
void createYouProfileDayFacts(Connection& connection);
// "v36-you-engagement-events": the table with claim scopes "synthesis",
// "section" and "bullet", and its day index.
void createYouEngagementEvents(Connection& connection);
// "v37-you-engagement-variant-scope": rebuilds you_engagement_events so that
// claim_scope also accepts "variant", keeping every row and its id.
void rebuildYouEngagementEventsWithVariantScope(Connection& connection);
// "v47-you-profile-attributions".
void createYouProfileAttributions(Connection& connection);
// "v56-you-profile-claim-history".
void createYouProfileClaimHistory(Connection& connection);
// "v58-you-profile-chapter-facts".
void createYouProfileChapterFacts(Connection& connection);

// Guarded steps, safe to run again on a file that already has what they add.
// civil_time_eras (only when it does not exist), then
// you_profile_day_facts.zone_assumed (only when that table exists and lacks it).
void ensureCivilTimeSchema(Connection& connection);
// you_profile_day_facts.recorded_ms, then active_recorded_ms.
void ensureYouProfileRecordedColumns(Connection& connection);

}  // namespace schema
}  // namespace orlune
