#include "database/records/craft_hold_records.h"

#include "database/sql/connection.h"
#include "database/sql/row.h"

namespace orlune {

namespace {

CraftHoldWriteState decodeState(const Row& row) {
  return row.enumeration<CraftHoldWriteState>(
      "state", [](std::string_view raw) { return craftHoldWriteStateFromRaw(raw); });
}

}  // namespace

CraftHoldWriteRow CraftHoldWriteRow::decode(const Row& row) {
  CraftHoldWriteRow w;
  w.id = row.int64("id");
  w.generationID = row.int64("generation_id");
  w.proposalID = row.int64("proposal_id");
  w.state = decodeState(row);
  w.version = row.int64("version");
  w.lifecycleEpoch = row.int64("lifecycle_epoch");
  w.markerVersion = row.optionalInt64("marker_version");
  w.markerNonce = row.optionalText("marker_nonce");
  w.calendarID = row.optionalText("calendar_id");
  w.sourceID = row.optionalText("source_id");
  w.start = row.optionalInt64("start_ts");
  w.end = row.optionalInt64("end_ts");
  w.deadline = row.optionalInt64("deadline_ts");
  w.receipt = row.optionalText("receipt");
  w.attemptCount = row.int64("attempt_count");
  w.attemptedAt = row.optionalInt64("attempted_at");
  w.updatedAt = row.int64("updated_at");
  return w;
}

RecordColumns CraftHoldWriteRow::encode() const {
  RecordColumns c;
  c.add("id", id)
      .add("generation_id", generationID)
      .add("proposal_id", proposalID)
      .add("state", rawValue(state))
      .add("version", version)
      .add("lifecycle_epoch", lifecycleEpoch)
      .add("marker_version", markerVersion)
      .add("marker_nonce", markerNonce)
      .add("calendar_id", calendarID)
      .add("source_id", sourceID)
      .add("start_ts", start)
      .add("end_ts", end)
      .add("deadline_ts", deadline)
      .add("receipt", receipt)
      .add("attempt_count", attemptCount)
      .add("attempted_at", attemptedAt)
      .add("updated_at", updatedAt);
  return c;
}

std::optional<CraftHoldWriteRow> CraftHoldWriteRow::fetch(Connection& connection, std::int64_t id) {
  return connection.fetchOne<CraftHoldWriteRow>("SELECT * FROM craft_hold_writes WHERE id = ?",
                                                sqlArguments(id), &CraftHoldWriteRow::decode);
}

CraftUnknownRecoveryCapsuleRow CraftUnknownRecoveryCapsuleRow::decode(const Row& row) {
  CraftUnknownRecoveryCapsuleRow c;
  c.markerNonce = row.text("marker_nonce");
  c.markerVersion = row.int64("marker_version");
  c.calendarID = row.text("calendar_id");
  c.sourceID = row.text("source_id");
  c.start = row.int64("start_ts");
  c.end = row.int64("end_ts");
  c.durationMs = row.int64("duration_ms");
  c.attemptDay = row.text("attempt_day");
  c.attemptedAt = row.int64("attempted_at");
  c.lifecycleEpoch = row.int64("lifecycle_epoch");
  c.state = decodeState(row);
  c.receipt = row.optionalText("receipt");
  c.updatedAt = row.int64("updated_at");
  return c;
}

RecordColumns CraftUnknownRecoveryCapsuleRow::encode() const {
  RecordColumns c;
  c.add("marker_nonce", markerNonce)
      .add("marker_version", markerVersion)
      .add("calendar_id", calendarID)
      .add("source_id", sourceID)
      .add("start_ts", start)
      .add("end_ts", end)
      .add("duration_ms", durationMs)
      .add("attempt_day", attemptDay)
      .add("attempted_at", attemptedAt)
      .add("lifecycle_epoch", lifecycleEpoch)
      .add("state", rawValue(state))
      .add("receipt", receipt)
      .add("updated_at", updatedAt);
  return c;
}

std::optional<CraftUnknownRecoveryCapsuleRow> CraftUnknownRecoveryCapsuleRow::fetch(
    Connection& connection, std::string_view markerNonce) {
  return connection.fetchOne<CraftUnknownRecoveryCapsuleRow>(
      "SELECT * FROM craft_unknown_recovery_capsules WHERE marker_nonce = ?", sqlArguments(markerNonce),
      &CraftUnknownRecoveryCapsuleRow::decode);
}

CraftLifecycleStateRow CraftLifecycleStateRow::decode(const Row& row) {
  return CraftLifecycleStateRow{
      row.int64("id"), row.int64("epoch"),
      row.enumeration<CraftCleanupState>("cleanup_state",
                                         [](std::string_view raw) { return craftCleanupStateFromRaw(raw); }),
      row.int64("version")};
}

RecordColumns CraftLifecycleStateRow::encode() const {
  RecordColumns c;
  c.add("id", id).add("epoch", epoch).add("cleanup_state", rawValue(cleanupState)).add("version", version);
  return c;
}

std::optional<CraftLifecycleStateRow> CraftLifecycleStateRow::fetch(Connection& connection, std::int64_t id) {
  return connection.fetchOne<CraftLifecycleStateRow>("SELECT * FROM craft_lifecycle_state WHERE id = ?",
                                                     sqlArguments(id), &CraftLifecycleStateRow::decode);
}

CraftDayPlanRow CraftDayPlanRow::decode(const Row& row) {
  CraftDayPlanRow p;
  p.day = row.text("day");
  p.generationID = row.int64("generation_id");
  p.weekStart = row.text("week_start");
  p.envelopeStart = row.int64("envelope_start_ts");
  p.envelopeEnd = row.int64("envelope_end_ts");
  p.scheduledUsableMs = row.int64("scheduled_usable_ms");
  p.acceptedUsableMs = row.int64("accepted_usable_ms");
  p.thresholdMs = row.int64("threshold_ms");
  p.evidenceRevision = row.int64("evidence_revision");
  p.committedAt = row.int64("committed_at");
  return p;
}

RecordColumns CraftDayPlanRow::encode() const {
  RecordColumns c;
  c.add("day", day)
      .add("generation_id", generationID)
      .add("week_start", weekStart)
      .add("envelope_start_ts", envelopeStart)
      .add("envelope_end_ts", envelopeEnd)
      .add("scheduled_usable_ms", scheduledUsableMs)
      .add("accepted_usable_ms", acceptedUsableMs)
      .add("threshold_ms", thresholdMs)
      .add("evidence_revision", evidenceRevision)
      .add("committed_at", committedAt);
  return c;
}

CraftDayPlanRow CraftDayPlanSeed::row(std::int64_t generationID, std::int64_t committedAt) const {
  return CraftDayPlanRow{day,
                         generationID,
                         weekStart,
                         envelope.start,
                         envelope.end,
                         scheduledUsableMs,
                         acceptedUsableMs,
                         thresholdMs,
                         evidenceRevision,
                         committedAt};
}

CraftMissingHoldCandidate CraftMissingHoldCandidate::decode(const Row& row) {
  return CraftMissingHoldCandidate{CraftHoldWriteRow::decode(row), row.int64("matched_event_id")};
}

}  // namespace orlune
