#include "database/sql/connection.h"
#include "database/sql/row.h"
#include "model/planning/craft_persistence.h"

namespace orlune {

namespace {

// The hold write, its proposal and the reported event, read together.
struct CraftDeletionEvidence {
  std::int64_t generationID = 0;
  std::string state;
  std::optional<std::string> markerNonce;
  std::optional<std::int64_t> writeStart, writeEnd;
  std::optional<std::string> writeCalendarID, writeSourceID;
  std::optional<std::int64_t> intendedStreamID;
  std::optional<std::string> day;
  std::optional<std::int64_t> eventStart, eventEnd;
  std::optional<std::string> eventCalendarID, eventSourceID;
  std::optional<std::int64_t> trustedIdentityVersion;
  std::optional<std::string> trustedIdentity;

  static CraftDeletionEvidence decode(const Row& row) {
    return {row.int64("generation_id"),
            row.text("state"),
            row.optionalText("marker_nonce"),
            row.optionalInt64("write_start_ts"),
            row.optionalInt64("write_end_ts"),
            row.optionalText("write_calendar_id"),
            row.optionalText("write_source_id"),
            row.optionalInt64("intended_stream_id"),
            row.optionalText("day"),
            row.optionalInt64("event_start_ts"),
            row.optionalInt64("event_end_ts"),
            row.optionalText("event_calendar_id"),
            row.optionalText("event_source_id"),
            row.optionalInt64("trusted_identity_version"),
            row.optionalText("trusted_identity")};
  }

  bool provesTheHold() const {
    const bool stateAllows = state == "written" || state == "missing" || state == "deletion_observed" ||
                             state == "outcome_finalized";
    const bool complete = markerNonce && writeStart && writeEnd && writeCalendarID && writeSourceID &&
                          eventStart && eventEnd && eventCalendarID && eventSourceID && day &&
                          trustedIdentityVersion && trustedIdentity;
    return stateAllows && complete && *writeStart == *eventStart && *writeEnd == *eventEnd &&
           *writeCalendarID == *eventCalendarID && *writeSourceID == *eventSourceID;
  }
};

}  // namespace

bool CraftPersistence::markWriteUnknown(std::int64_t holdWriteID, std::int64_t version,
                                        std::string_view attemptDay, std::int64_t now) const {
  CraftLifecycleGuard::requireOpen(database);
  const auto row = database.fetchOne<CraftHoldWriteRow>(
      "SELECT * FROM craft_hold_writes WHERE id = ? AND version = ? AND state = 'writing'",
      sqlArguments(holdWriteID, version), &CraftHoldWriteRow::decode);
  if (!row || !row->markerNonce || !row->markerVersion || !row->calendarID || !row->sourceID || !row->start ||
      !row->end || !row->attemptedAt)
    return false;

  const CraftUnknownRecoveryCapsuleRow capsule{*row->markerNonce,
                                               *row->markerVersion,
                                               *row->calendarID,
                                               *row->sourceID,
                                               *row->start,
                                               *row->end,
                                               *row->end - *row->start,
                                               std::string(attemptDay),
                                               *row->attemptedAt,
                                               row->lifecycleEpoch,
                                               CraftHoldWriteState::unknown,
                                               std::nullopt,
                                               now};
  database.run(
      "INSERT INTO craft_unknown_recovery_capsules (marker_nonce, marker_version, calendar_id, source_id, "
      "start_ts, "
      "end_ts, duration_ms, attempt_day, attempted_at, lifecycle_epoch, state, receipt, updated_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'unknown', NULL, ?) ON CONFLICT(marker_nonce) DO NOTHING",
      sqlArguments(capsule.markerNonce, capsule.markerVersion, capsule.calendarID, capsule.sourceID,
                   capsule.start, capsule.end, capsule.durationMs, capsule.attemptDay, capsule.attemptedAt,
                   capsule.lifecycleEpoch, now));
  if (database.changes() != 1) {
    const auto existing = CraftUnknownRecoveryCapsuleRow::fetch(database, capsule.markerNonce);
    const bool same =
        existing && existing->markerVersion == capsule.markerVersion &&
        existing->calendarID == capsule.calendarID && existing->sourceID == capsule.sourceID &&
        existing->start == capsule.start && existing->end == capsule.end &&
        existing->durationMs == capsule.durationMs && existing->attemptDay == capsule.attemptDay &&
        existing->attemptedAt == capsule.attemptedAt && existing->lifecycleEpoch == capsule.lifecycleEpoch;
    if (!same) throw CraftPersistenceFailure(CraftPersistenceError::invalidWriteState);
  }
  database.run(
      "UPDATE craft_hold_writes SET state = 'unknown', version = version + 1, updated_at = ? "
      "WHERE id = ? AND version = ? AND state = 'writing'",
      sqlArguments(now, holdWriteID, version));
  return database.changes() == 1;
}

std::vector<CraftUnknownRecoveryCapsuleRow> CraftPersistence::unknownRecoveryCapsules() const {
  return database.fetchAll<CraftUnknownRecoveryCapsuleRow>(
      "SELECT * FROM craft_unknown_recovery_capsules WHERE state = 'unknown' ORDER BY attempted_at, "
      "marker_nonce",
      {}, &CraftUnknownRecoveryCapsuleRow::decode);
}

bool CraftPersistence::resolveUnknownWrite(CraftHoldWriteState state,
                                           const std::optional<std::string>& receipt, std::int64_t now,
                                           std::string_view markerNonce) const {
  database.run(
      "UPDATE craft_unknown_recovery_capsules SET state = ?, receipt = ?, updated_at = ? "
      "WHERE marker_nonce = ? AND state = 'unknown'",
      sqlArguments(rawValue(state), receipt, now, markerNonce));
  if (database.changes() != 1) return false;
  // The capsule may outlive its hold write: how many rows change is not checked.
  database.run(
      "UPDATE craft_hold_writes SET state = ?, receipt = ?, version = version + 1, updated_at = ? "
      "WHERE marker_nonce = ? AND state = 'unknown'",
      sqlArguments(rawValue(state), receipt, now, markerNonce));
  return true;
}

std::vector<CraftMissingHoldCandidate> CraftPersistence::missingHoldCandidates() const {
  std::vector<CraftMissingHoldCandidate> candidates;
  database.forEach(
      "SELECT w.*, e.id AS matched_event_id FROM craft_hold_writes w JOIN events e "
      "ON e.event_key = w.receipt || '@' || w.start_ts AND e.calendar_id = w.calendar_id "
      "AND e.source_id = w.source_id AND e.start_ts = w.start_ts AND e.end_ts = w.end_ts "
      "WHERE w.state = 'written' AND e.deletion_state = 'missing' ORDER BY w.id",
      {}, [&](const Row& row) {
        if (row.isNull("matched_event_id")) return;
        try {
          candidates.push_back({CraftHoldWriteRow::decode(row), row.int64("matched_event_id")});
        } catch (const std::exception&) {
          // A row that does not decode is left for a later pass.
        }
      });
  return candidates;
}

bool CraftPersistence::reviveMissingHold(std::int64_t holdWriteID, std::int64_t version, std::int64_t eventID,
                                         std::string_view receipt, std::int64_t now) const {
  CraftLifecycleGuard::requireOpen(database);
  const bool revivable =
      database.queryInt64(
          "SELECT EXISTS (SELECT 1 FROM craft_hold_writes w, events e WHERE w.id = ? AND w.version = ? "
          "AND w.state = 'written' AND e.id = ? AND e.deletion_state = 'missing')",
          sqlArguments(holdWriteID, version, eventID)) == 1;
  if (!revivable) return false;
  database.run(
      "UPDATE craft_hold_writes SET state = 'written', receipt = ?, version = version + 1, updated_at = ? "
      "WHERE id = ? AND version = ? AND state = 'written'",
      sqlArguments(receipt, now, holdWriteID, version));
  if (database.changes() == 1) {
    database.run(
        "UPDATE events SET deletion_state = 'active', missing_generation = NULL, deleted_at = NULL "
        "WHERE id = ? AND deletion_state = 'missing'",
        sqlArguments(eventID));
    if (database.changes() == 1) return true;
  }
  throw CraftPersistenceFailure(CraftPersistenceError::invalidWriteState);
}

CraftDeletionSeedResult CraftPersistence::observeHoldDeletion(std::int64_t eventID, std::int64_t holdWriteID,
                                                              std::int64_t now) const {
  CraftLifecycleGuard::requireOpen(database);
  const auto evidence = database.fetchOne<CraftDeletionEvidence>(
      "SELECT w.generation_id, w.state, w.marker_nonce, w.start_ts AS write_start_ts, w.end_ts AS "
      "write_end_ts, "
      "w.calendar_id AS write_calendar_id, w.source_id AS write_source_id, p.intended_stream_id, e.day, "
      "e.start_ts AS event_start_ts, e.end_ts AS event_end_ts, e.calendar_id AS event_calendar_id, "
      "e.source_id AS event_source_id, e.trusted_identity_version, e.trusted_identity "
      "FROM craft_hold_writes w JOIN craft_proposals p ON p.generation_id = w.generation_id AND p.id = "
      "w.proposal_id "
      "JOIN events e ON e.id = ? WHERE w.id = ?",
      sqlArguments(eventID, holdWriteID), &CraftDeletionEvidence::decode);
  if (!evidence || !evidence->provesTheHold())
    throw CraftPersistenceFailure(CraftPersistenceError::deletionNotProvable);

  const std::string sourceKey = "craft-hold:" + *evidence->markerNonce;
  database.run(
      "INSERT INTO craft_suppressions (generation_id, occurrence_identity_version, occurrence_identity, "
      "reason, "
      "created_at) VALUES (?, ?, ?, 'deleted', ?) "
      "ON CONFLICT(generation_id, occurrence_identity_version, occurrence_identity) DO UPDATE SET reason = "
      "'deleted'",
      sqlArguments(evidence->generationID, evidence->trustedIdentityVersion, evidence->trustedIdentity, now));
  database.run(
      "INSERT OR IGNORE INTO craft_attainment_seeds (source_key, day, planned_start_ts, planned_end_ts, "
      "intended_stream_id, state, created_at, finalized_at) VALUES (?, ?, ?, ?, ?, 'pending', ?, NULL)",
      sqlArguments(sourceKey, evidence->day, evidence->writeStart, evidence->writeEnd,
                   evidence->intendedStreamID, now));
  const bool insertedSeed = database.changes() == 1;
  database.run("UPDATE meeting_spans SET event_id = NULL WHERE event_id = ?", sqlArguments(eventID));
  database.run(
      "UPDATE hold_attainment SET event_id = NULL, source_key = ?, deletion_observed = 1 WHERE event_id = ?",
      sqlArguments(sourceKey, eventID));
  database.run(
      "UPDATE events SET deletion_state = 'deleted', deleted_at = ?, title = '', anchors = '[]', "
      "attendee_identities = NULL, attendee_count = 0, other_attendee_count = 0, response_status = NULL, "
      "has_physical_location = 0 WHERE id = ? AND deletion_state != 'deleted'",
      sqlArguments(now, eventID));
  database.run(
      "UPDATE craft_hold_writes SET state = 'deletion_observed', version = version + 1, updated_at = ? "
      "WHERE id = ? AND state IN ('written', 'missing')",
      sqlArguments(now, holdWriteID));
  if (insertedSeed) bumpCraftEvidenceRevision(database, now);
  const bool dayWasFinalized = database.queryInt64(
                                   "SELECT EXISTS (SELECT 1 FROM day_summaries WHERE day = ? AND tense = "
                                   "'past' AND signature = 'final')",
                                   sqlArguments(evidence->day)) == 1;
  return {*evidence->day, dayWasFinalized, insertedSeed};
}

}  // namespace orlune
