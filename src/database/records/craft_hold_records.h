#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/craft_interval.h"
#include "database/records/raw_value_table.h"
#include "database/records/record_columns.h"

namespace orlune {

class Connection;
class Row;

// The state of one hold write (craft_hold_writes.state; recovery capsules
// accept only unknown, written and conflict).
enum class CraftHoldWriteState {
  staged,
  pending,
  writing,
  written,
  failed,
  unknown,
  conflict,
  unavailable,
  missing,
  deletionObserved,
  outcomeFinalized,
  honored,
  expired,
};
inline constexpr RawValueTable<CraftHoldWriteState, 13> kCraftHoldWriteStateTexts{{{
    {CraftHoldWriteState::staged, "staged"},
    {CraftHoldWriteState::pending, "pending"},
    {CraftHoldWriteState::writing, "writing"},
    {CraftHoldWriteState::written, "written"},
    {CraftHoldWriteState::failed, "failed"},
    {CraftHoldWriteState::unknown, "unknown"},
    {CraftHoldWriteState::conflict, "conflict"},
    {CraftHoldWriteState::unavailable, "unavailable"},
    {CraftHoldWriteState::missing, "missing"},
    {CraftHoldWriteState::deletionObserved, "deletion_observed"},
    {CraftHoldWriteState::outcomeFinalized, "outcome_finalized"},
    {CraftHoldWriteState::honored, "honored"},
    {CraftHoldWriteState::expired, "expired"},
}}};
constexpr std::string_view rawValue(CraftHoldWriteState v) { return kCraftHoldWriteStateTexts.raw(v); }
constexpr std::optional<CraftHoldWriteState> craftHoldWriteStateFromRaw(std::string_view raw) {
  return kCraftHoldWriteStateTexts.parse(raw);
}

// Whether a planning cleanup runs (craft_lifecycle_state.cleanup_state).
enum class CraftCleanupState { open, quiescing };
inline constexpr RawValueTable<CraftCleanupState, 2> kCraftCleanupStateTexts{{{
    {CraftCleanupState::open, "open"},
    {CraftCleanupState::quiescing, "quiescing"},
}}};
constexpr std::string_view rawValue(CraftCleanupState v) { return kCraftCleanupStateTexts.raw(v); }
constexpr std::optional<CraftCleanupState> craftCleanupStateFromRaw(std::string_view raw) {
  return kCraftCleanupStateTexts.parse(raw);
}

// One row of craft_hold_writes. Fields markerVersion…end are present together
// or absent together (the table enforces it).
struct CraftHoldWriteRow {
  static constexpr std::string_view databaseTableName = "craft_hold_writes";

  std::int64_t id = 0;
  std::int64_t generationID = 0;
  std::int64_t proposalID = 0;
  CraftHoldWriteState state = CraftHoldWriteState::staged;
  std::int64_t version = 0;
  std::int64_t lifecycleEpoch = 0;
  std::optional<std::int64_t> markerVersion;
  std::optional<std::string> markerNonce;
  std::optional<std::string> calendarID;
  std::optional<std::string> sourceID;
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> end;
  std::optional<std::int64_t> deadline;
  std::optional<std::string> receipt;
  std::int64_t attemptCount = 0;
  std::optional<std::int64_t> attemptedAt;
  std::int64_t updatedAt = 0;

  bool operator==(const CraftHoldWriteRow&) const = default;

  static CraftHoldWriteRow decode(const Row& row);
  RecordColumns encode() const;
  // The row with that id, or nothing.
  static std::optional<CraftHoldWriteRow> fetch(Connection& connection, std::int64_t id);
};

// One row of craft_unknown_recovery_capsules, keyed by its marker nonce.
struct CraftUnknownRecoveryCapsuleRow {
  static constexpr std::string_view databaseTableName = "craft_unknown_recovery_capsules";

  std::string markerNonce;
  std::int64_t markerVersion = 0;
  std::string calendarID;
  std::string sourceID;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t durationMs = 0;
  std::string attemptDay;
  std::int64_t attemptedAt = 0;
  std::int64_t lifecycleEpoch = 0;
  CraftHoldWriteState state = CraftHoldWriteState::unknown;
  std::optional<std::string> receipt;
  std::int64_t updatedAt = 0;

  bool operator==(const CraftUnknownRecoveryCapsuleRow&) const = default;

  static CraftUnknownRecoveryCapsuleRow decode(const Row& row);
  RecordColumns encode() const;
  static std::optional<CraftUnknownRecoveryCapsuleRow> fetch(Connection& connection,
                                                             std::string_view markerNonce);
};

// The single row of craft_lifecycle_state (id 1).
struct CraftLifecycleStateRow {
  static constexpr std::string_view databaseTableName = "craft_lifecycle_state";

  std::int64_t id = 1;
  std::int64_t epoch = 0;
  CraftCleanupState cleanupState = CraftCleanupState::open;
  std::int64_t version = 0;

  bool operator==(const CraftLifecycleStateRow&) const = default;

  static CraftLifecycleStateRow decode(const Row& row);
  RecordColumns encode() const;
  static std::optional<CraftLifecycleStateRow> fetch(Connection& connection, std::int64_t id);
};

// One row of craft_day_plans: the committed plan of one day.
struct CraftDayPlanRow {
  static constexpr std::string_view databaseTableName = "craft_day_plans";

  std::string day;
  std::int64_t generationID = 0;
  std::string weekStart;
  std::int64_t envelopeStart = 0;
  std::int64_t envelopeEnd = 0;
  std::int64_t scheduledUsableMs = 0;
  std::int64_t acceptedUsableMs = 0;
  std::int64_t thresholdMs = 0;
  std::int64_t evidenceRevision = 0;
  std::int64_t committedAt = 0;

  bool operator==(const CraftDayPlanRow&) const = default;

  static CraftDayPlanRow decode(const Row& row);
  RecordColumns encode() const;
};

// A day plan as the commit receives it.
struct CraftDayPlanSeed {
  std::string day;
  std::string weekStart;
  CraftInterval envelope;
  std::int64_t scheduledUsableMs = 0;
  std::int64_t acceptedUsableMs = 0;
  std::int64_t thresholdMs = 0;
  std::int64_t evidenceRevision = 0;

  bool operator==(const CraftDayPlanSeed&) const = default;

  // The row the seed becomes, with the commit's generation and instant.
  CraftDayPlanRow row(std::int64_t generationID, std::int64_t committedAt) const;
};

// What the Finish action hands to the commit.
struct CraftFinishCommitRequest {
  std::int64_t draftID = 0;
  std::int64_t expectedDraftVersion = 0;
  std::int64_t snapshotGeneration = 0;
  std::string timezoneID;
  std::int64_t evidenceRevision = 0;
  std::int64_t lifecycleEpoch = 0;
  std::int64_t committedAt = 0;
  std::vector<CraftDayPlanSeed> dayPlans;

  bool operator==(const CraftFinishCommitRequest&) const = default;
};

// A written hold whose calendar event is marked missing: the write, read from
// the hold-write columns of the row, and the matching event's id from
// "matched_event_id".
struct CraftMissingHoldCandidate {
  CraftHoldWriteRow write;
  std::int64_t eventID = 0;

  bool operator==(const CraftMissingHoldCandidate&) const = default;

  static CraftMissingHoldCandidate decode(const Row& row);
};

// What the planning subsystem reports after seeing a written hold's event deleted.
struct CraftDeletionSeedResult {
  std::string day;
  bool dayWasFinalized = false;
  bool insertedSeed = false;
  bool operator==(const CraftDeletionSeedResult&) const = default;
};

}  // namespace orlune
