#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar_capability.h"
#include "database/records/calendar_status.h"

namespace orlune {

// One attendee of an event as far as identities go: the name, else the text
// of the attendee's address.
struct CalendarAttendeeIdentityData {
  std::string identity;
  bool isCurrentUser = false;
  bool operator==(const CalendarAttendeeIdentityData&) const = default;
};

// One calendar event as read from the user's calendars, ready to be stored
// as an `events` row.
struct CalendarEventData {
  std::string eventKey;  // event identifier "@" start in epoch ms
  std::string calendarID;
  std::string title;
  std::int64_t start = 0;  // epoch ms
  std::int64_t end = 0;
  bool isAllDay = false;
  std::optional<std::string> recurrenceID;  // series digest of a recurring event
  std::int64_t attendeeCount = 0;
  std::vector<std::string> attendeeIdentities;
  std::string availability;  // "busy", "free", "tentative", "unavailable" or "unknown"
  bool selfOrganized = false;
  std::optional<std::string> responseStatus;
  std::optional<std::int64_t> trustedIdentityVersion;
  std::optional<std::string> trustedIdentity;
  std::optional<std::string> occurrenceAnchor;
  std::string sourceID;
  std::int64_t otherAttendeeCount = 0;
  CalendarOrganizerStatus organizerStatus = CalendarOrganizerStatus::unknown;
  bool hasPhysicalLocation = false;
  bool hasVideoLink = false;
  std::optional<std::string> calendarColorHex;
  std::optional<std::string> calendarTitle;

  bool operator==(const CalendarEventData&) const = default;
};

// What a fetch of one window gave.
struct CalendarFetchOutcome {
  enum class Kind { events, stale, revoked, failed };
  Kind kind = Kind::failed;
  std::vector<CalendarEventData> events;     // only for `events`
  CalendarCapabilityKey defaultCalendarKey;  // only for `events`

  static CalendarFetchOutcome withEvents(std::vector<CalendarEventData> list, CalendarCapabilityKey key) {
    return {Kind::events, std::move(list), key};
  }
  static CalendarFetchOutcome of(Kind kind) { return {kind, {}, {}}; }
  bool operator==(const CalendarFetchOutcome&) const = default;
};

}  // namespace orlune
