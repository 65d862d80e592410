#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/sql/connection.h"

namespace orlune::testing {

// One `events` row for the plan-label tests.
struct PlanTestEvent {
  std::int64_t id = 0;
  std::string eventKey;
  std::string calendarID = "work";
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::string day = "2025-01-06";
  std::optional<std::string> recurrenceID;
  std::optional<std::string> trustedIdentity;
  std::string deletionState = "active";
  bool isAllDay = false;
  std::optional<std::string> responseStatus = "accepted";
};

inline void insertPlanTestEvent(Connection& db, const PlanTestEvent& event) {
  db.run(
      "INSERT INTO events (id, event_key, calendar_id, source_id, title, anchors, start_ts, end_ts, day, "
      "recurrence_id, attendee_count, availability, self_organized, response_status, updated_at, "
      "trusted_identity_version, trusted_identity, deletion_state, is_all_day) "
      "VALUES (?, ?, ?, 'src', 'Planned', '[]', ?, ?, ?, ?, 1, 'busy', 1, ?, 0, ?, ?, ?, ?)",
      sqlArguments(event.id, event.eventKey.empty() ? "k" + std::to_string(event.id) : event.eventKey,
                   event.calendarID, event.start, event.end, event.day, event.recurrenceID,
                   event.responseStatus,
                   event.trustedIdentity && !event.trustedIdentity->empty() ? std::optional<std::int64_t>(1)
                                                                            : std::nullopt,
                   event.trustedIdentity, event.deletionState, event.isAllDay));
}

inline std::int64_t insertPlanTestStream(Connection& db, std::string_view anchor, std::string_view name) {
  db.run("INSERT INTO streams (anchor_key, name, created_ts, last_evidence_ts) VALUES (?, ?, 1, 1)",
         sqlArguments(anchor, name));
  return db.lastInsertRowId();
}

}  // namespace orlune::testing
