#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/records/record_columns.h"

namespace orlune {

class Row;

// One row of `events`: a calendar event as last synchronised.
struct EventRow {
  static constexpr std::string_view databaseTableName = "events";

  std::optional<std::int64_t> id;
  std::string eventKey;
  std::string calendarID;
  std::optional<std::string> calendarDesignation;
  std::string title;
  std::string anchors;  // JSON array text; "[]" when none
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string day;
  std::optional<std::string> recurrenceID;
  std::int64_t attendeeCount = 0;
  std::optional<std::string> attendeeIdentities;
  std::optional<std::int64_t> attendeeIdentitySignalVersion;
  std::string availability;
  bool selfOrganized = false;
  std::optional<std::string> responseStatus;
  std::int64_t updatedAt = 0;
  std::optional<std::int64_t> trustedIdentityVersion;
  std::optional<std::string> trustedIdentity;
  std::optional<std::string> occurrenceAnchor;
  bool isAllDay = false;
  std::int64_t moveCount = 0;
  bool hasPhysicalLocation = false;
  std::optional<std::string> sourceID;
  std::int64_t otherAttendeeCount = 0;
  std::string organizerStatus;  // raw value of CalendarOrganizerStatus
  std::optional<std::int64_t> lastSeenGeneration;
  std::optional<std::int64_t> missingGeneration;
  std::string deletionState;  // "active", "missing" or "deleted"
  std::optional<std::int64_t> deletedAt;
  bool identityPromotedFromLegacy = false;
  bool hasVideoLink = false;

  bool operator==(const EventRow&) const = default;

  static EventRow decode(const Row& row);
  RecordColumns encode() const;
};

// One row of `calendar_snapshot_generations`. Read only: the calendar sync
// writes generations with its own SQL.
struct CalendarSnapshotGenerationRow {
  static constexpr std::string_view databaseTableName = "calendar_snapshot_generations";

  std::int64_t id = 0;
  std::string state;  // "checking", "ready", "stale", "revoked" or "failed"
  std::optional<std::int64_t> coveredStart;
  std::optional<std::int64_t> coveredEnd;
  std::int64_t observedAt = 0;
  bool writeQualified = false;
  std::int64_t capabilityMatrixVersion = 0;

  bool operator==(const CalendarSnapshotGenerationRow&) const = default;

  static CalendarSnapshotGenerationRow decode(const Row& row);
};

}  // namespace orlune
