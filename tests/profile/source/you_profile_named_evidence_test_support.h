#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "database/sql/connection.h"

namespace orlune::named_evidence_testing {

// Rows of the tables the named evidence reads, written with only the columns
// it needs (the rest take fixed values).
inline void addNamedBlock(Connection& c, std::int64_t start, std::int64_t end,
                          const std::string& bundleID = "com.apple.dt.Xcode",
                          const std::string& appName = "Xcode",
                          std::optional<std::string> siteDomain = std::nullopt,
                          std::optional<std::string> terminalTool = std::nullopt) {
  c.runWith(
      "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, site_domain, "
      "terminal_tool) VALUES (?, ?, ?, ?, 'Development', 'app', '2024-03-04', ?, ?)",
      start, end, appName, bundleID, siteDomain, terminalTool);
}

inline std::int64_t addNamedSpan(Connection& c, std::int64_t start, std::int64_t end,
                                 const std::string& source = "calendar",
                                 std::optional<std::int64_t> eventID = std::nullopt) {
  c.runWith(
      "INSERT INTO meeting_spans (source, start_ts, end_ts, day, event_id) VALUES (?, ?, ?, '2024-03-04', ?)",
      source, start, end, eventID);
  return c.lastInsertRowId();
}

inline void addNamedGap(Connection& c, std::int64_t start, std::int64_t end,
                        const std::string& kind = "unobserved") {
  c.runWith("INSERT INTO day_events (day, kind, start_ts, end_ts) VALUES ('2024-03-04', ?, ?, ?)", kind,
            start, end);
}

struct NamedEventRow {
  std::string title = "Standup";
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<std::string> recurrenceID;
  std::optional<std::string> identities;
  std::optional<std::int64_t> signalVersion = 1;
  std::string deletionState = "active";
  int otherAttendees = 1;
  bool allDay = false;
};

inline std::int64_t addNamedEvent(Connection& c, const NamedEventRow& event) {
  static int counter = 0;
  c.runWith(
      "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, recurrence_id, "
      "attendee_count, attendee_identities, availability, self_organized, updated_at, "
      "attendee_identity_signal_version, deletion_state, other_attendee_count, is_all_day) "
      "VALUES (?, 'work', ?, '[]', ?, ?, '2024-03-04', ?, 2, ?, 'busy', 0, 0, ?, ?, ?, ?)",
      "named-event-" + std::to_string(++counter), event.title, event.start, event.end, event.recurrenceID,
      event.identities, event.signalVersion, event.deletionState, event.otherAttendees, event.allDay ? 1 : 0);
  return c.lastInsertRowId();
}

inline void addNamedPerson(Connection& c, const std::string& canonical, const std::string& displayName,
                           const std::string& kind = "person") {
  c.runWith("INSERT INTO people (kind, canonical, display_name, updated_at) VALUES (?, ?, ?, 0)", kind,
            canonical, displayName);
}

inline void setNamedMeta(Connection& c, const std::string& key, const std::string& value) {
  c.runWith("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)", key, value);
}

}  // namespace orlune::named_evidence_testing
