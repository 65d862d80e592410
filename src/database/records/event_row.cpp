#include "database/records/event_row.h"

#include "database/sql/row.h"

namespace orlune {

EventRow EventRow::decode(const Row& row) {
  EventRow e;
  e.id = row.optionalInt64("id");
  e.eventKey = row.text("event_key");
  e.calendarID = row.text("calendar_id");
  e.calendarDesignation = row.optionalText("calendar_designation");
  e.title = row.text("title");
  e.anchors = row.text("anchors");
  e.start = row.int64("start_ts");
  e.end = row.int64("end_ts");
  e.day = row.text("day");
  e.recurrenceID = row.optionalText("recurrence_id");
  e.attendeeCount = row.int64("attendee_count");
  e.attendeeIdentities = row.optionalText("attendee_identities");
  e.attendeeIdentitySignalVersion = row.optionalInt64("attendee_identity_signal_version");
  e.availability = row.text("availability");
  e.selfOrganized = row.boolean("self_organized");
  e.responseStatus = row.optionalText("response_status");
  e.updatedAt = row.int64("updated_at");
  e.trustedIdentityVersion = row.optionalInt64("trusted_identity_version");
  e.trustedIdentity = row.optionalText("trusted_identity");
  e.occurrenceAnchor = row.optionalText("occurrence_anchor");
  e.isAllDay = row.boolean("is_all_day");
  e.moveCount = row.int64("move_count");
  e.hasPhysicalLocation = row.boolean("has_physical_location");
  e.sourceID = row.optionalText("source_id");
  e.otherAttendeeCount = row.int64("other_attendee_count");
  e.organizerStatus = row.text("organizer_status");
  e.lastSeenGeneration = row.optionalInt64("last_seen_generation");
  e.missingGeneration = row.optionalInt64("missing_generation");
  e.deletionState = row.text("deletion_state");
  e.deletedAt = row.optionalInt64("deleted_at");
  e.identityPromotedFromLegacy = row.boolean("identity_promoted_from_legacy");
  e.hasVideoLink = row.boolean("has_video_link");
  return e;
}

RecordColumns EventRow::encode() const {
  RecordColumns c;
  c.add("id", id)
      .add("event_key", eventKey)
      .add("calendar_id", calendarID)
      .add("calendar_designation", calendarDesignation)
      .add("title", title)
      .add("anchors", anchors)
      .add("start_ts", start)
      .add("end_ts", end)
      .add("day", day)
      .add("recurrence_id", recurrenceID)
      .add("attendee_count", attendeeCount)
      .add("attendee_identities", attendeeIdentities)
      .add("attendee_identity_signal_version", attendeeIdentitySignalVersion)
      .add("availability", availability)
      .add("self_organized", selfOrganized)
      .add("response_status", responseStatus)
      .add("updated_at", updatedAt)
      .add("trusted_identity_version", trustedIdentityVersion)
      .add("trusted_identity", trustedIdentity)
      .add("occurrence_anchor", occurrenceAnchor)
      .add("is_all_day", isAllDay)
      .add("move_count", moveCount)
      .add("has_physical_location", hasPhysicalLocation)
      .add("source_id", sourceID)
      .add("other_attendee_count", otherAttendeeCount)
      .add("organizer_status", organizerStatus)
      .add("last_seen_generation", lastSeenGeneration)
      .add("missing_generation", missingGeneration)
      .add("deletion_state", deletionState)
      .add("deleted_at", deletedAt)
      .add("identity_promoted_from_legacy", identityPromotedFromLegacy)
      .add("has_video_link", hasVideoLink);
  return c;
}

CalendarSnapshotGenerationRow CalendarSnapshotGenerationRow::decode(const Row& row) {
  CalendarSnapshotGenerationRow g;
  g.id = row.int64("id");
  g.state = row.text("state");
  g.coveredStart = row.optionalInt64("covered_start");
  g.coveredEnd = row.optionalInt64("covered_end");
  g.observedAt = row.int64("observed_at");
  g.writeQualified = row.boolean("write_qualified");
  g.capabilityMatrixVersion = row.int64("capability_matrix_version");
  return g;
}

}  // namespace orlune
