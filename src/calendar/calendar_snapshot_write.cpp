#include "calendar/calendar_snapshot_write.h"

#include <algorithm>
#include <map>

#include "base/json_text.h"
#include "calendar/event_text_signals.h"
#include "calendar/meeting_span_linker.h"
#include "database/days/day_key.h"
#include "database/derived_day_writers.h"
#include "database/sql/connection.h"
#include "settings/meta_store.h"

namespace orlune {

namespace {

constexpr std::string_view kInsertEventSql =
    "INSERT INTO events (event_key, calendar_id, title, anchors, start_ts, end_ts, day, recurrence_id, "
    "attendee_count, attendee_identities, attendee_identity_signal_version, availability, self_organized, "
    "response_status, updated_at, trusted_identity_version, trusted_identity, occurrence_anchor, is_all_day, "
    "has_physical_location, source_id, other_attendee_count, organizer_status, has_video_link, "
    "last_seen_generation, calendar_designation, move_count, missing_generation) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, 0, NULL)";

constexpr std::string_view kUpdateEventSql =
    "UPDATE events SET calendar_id = ?, title = ?, anchors = ?, start_ts = ?, end_ts = ?, day = ?, "
    "recurrence_id = ?, attendee_count = ?, attendee_identities = ?, attendee_identity_signal_version = ?, "
    "availability = ?, self_organized = ?, response_status = ?, updated_at = ?, trusted_identity_version = "
    "?, "
    "trusted_identity = ?, occurrence_anchor = ?, is_all_day = ?, has_physical_location = ?, source_id = ?, "
    "other_attendee_count = ?, organizer_status = ?, has_video_link = ?, last_seen_generation = ?, "
    "missing_generation = NULL, deletion_state = 'active', deleted_at = NULL, "
    "move_count = move_count + CASE WHEN start_ts != ? THEN 1 ELSE 0 END, "
    "identity_promoted_from_legacy = CASE WHEN ? THEN 1 ELSE identity_promoted_from_legacy END "
    "WHERE id = ?";

std::string sqlQuotedText(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

std::string sqlQuotedValue(const SqlValue& value) {
  if (std::holds_alternative<std::nullptr_t>(value)) return "NULL";
  if (auto i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (auto s = std::get_if<std::string>(&value)) return sqlQuotedText(*s);
  if (auto d = std::get_if<double>(&value)) return std::to_string(*d);
  return "X''";
}

bool readPeopleEnabledForSnapshot(Connection& connection) {
  try {
    return MetaStore::value(MetaKey::peopleEnabled, connection) == std::optional<std::string>("1");
  } catch (const std::exception&) {
    return false;
  }
}

struct StoredEventMatch {
  std::int64_t id = 0;
  bool legacy = false;
};

std::optional<StoredEventMatch> findStoredEvent(Connection& connection, const CalendarEventData& event) {
  if (event.trustedIdentityVersion && event.trustedIdentity) {
    if (auto id =
            connection.queryInt64("SELECT id FROM events WHERE trusted_identity_version = ? AND "
                                  "trusted_identity = ? ORDER BY id LIMIT 1",
                                  sqlArguments(*event.trustedIdentityVersion, *event.trustedIdentity))) {
      return StoredEventMatch{*id, false};
    }
  }
  // event_key is unique: the one row with the key is the legacy match when it
  // has no trusted identity, the plain match otherwise.
  return connection.fetchOne<StoredEventMatch>(
      "SELECT id, trusted_identity IS NULL AS legacy FROM events WHERE event_key = ? ORDER BY id LIMIT 1",
      sqlArguments(event.eventKey), [](const Row& row) {
        return StoredEventMatch{row.int64("id"), row.int64("legacy") != 0};
      });
}

void storeCalendarColors(Connection& connection, const std::vector<CalendarEventData>& events,
                         std::int64_t observedAt) {
  std::map<std::string, std::optional<std::string>> firstColors;
  std::vector<std::string> order;
  for (const auto& event : events) {
    if (firstColors.emplace(event.calendarID, event.calendarColorHex).second)
      order.push_back(event.calendarID);
  }
  for (const auto& calendarID : order) {
    const auto& color = firstColors[calendarID];
    if (color) {
      connection.runWith(
          "INSERT INTO calendars (calendar_id, color_hex, updated_at) VALUES (?, ?, ?) "
          "ON CONFLICT(calendar_id) DO UPDATE SET color_hex = excluded.color_hex, updated_at = "
          "excluded.updated_at "
          "WHERE calendars.color_hex != excluded.color_hex",
          calendarID, *color, observedAt);
    } else {
      connection.runWith("DELETE FROM calendars WHERE calendar_id = ?", calendarID);
    }
  }
}

}  // namespace

std::int64_t insertCheckingGeneration(Connection& connection, std::int64_t coveredStart,
                                      std::int64_t coveredEnd, std::int64_t observedAt,
                                      std::int64_t matrixVersion) {
  return insertGeneration(connection, CalendarTruthStatus::checking, coveredStart, coveredEnd, observedAt,
                          matrixVersion);
}

std::int64_t insertGeneration(Connection& connection, CalendarTruthStatus status, std::int64_t coveredStart,
                              std::int64_t coveredEnd, std::int64_t observedAt, std::int64_t matrixVersion) {
  connection.runWith(
      "INSERT INTO calendar_snapshot_generations (state, covered_start, covered_end, observed_at, "
      "write_qualified, "
      "capability_matrix_version) VALUES (?, ?, ?, ?, 0, ?)",
      rawValue(status), coveredStart, coveredEnd, observedAt, matrixVersion);
  return connection.lastInsertRowId();
}

void updateGenerationState(Connection& connection, std::int64_t generation, CalendarTruthStatus status) {
  connection.runWith("UPDATE calendar_snapshot_generations SET state = ?, write_qualified = 0 WHERE id = ?",
                     rawValue(status), generation);
}

std::string eventsFingerprint(Connection& connection, std::int64_t windowStart, std::int64_t windowEnd) {
  std::string fingerprint;
  bool first = true;
  connection.forEach(
      "SELECT id, deletion_state, start_ts, end_ts, is_all_day, title, recurrence_id, "
      "attendee_identity_signal_version, attendee_identities FROM events "
      "WHERE start_ts < ? AND end_ts > ? ORDER BY id",
      sqlArguments(windowEnd, windowStart), [&](const Row& row) {
        if (!first) fingerprint += ';';
        first = false;
        for (int column = 0; column < 8; ++column) {
          fingerprint += sqlQuotedValue(row.value(column));
          fingerprint += ',';
        }
        std::vector<std::string> identities;
        if (auto json = row.optionalText("attendee_identities")) {
          identities = decodeStringArray(*json).value_or(std::vector<std::string>());
        }
        std::sort(identities.begin(), identities.end());
        std::string joined;
        for (std::size_t i = 0; i < identities.size(); ++i) {
          if (i != 0) joined += '\x1f';
          joined += identities[i];
        }
        fingerprint += sqlQuotedText(joined);
      });
  return fingerprint;
}

void writeCalendarSnapshot(Connection& connection, const CalendarSnapshotInput& input,
                           const Calendar& calendar, CalendarSnapshotFollowers followers) {
  static const std::vector<CalendarEventData> kNoEvents;
  const auto& events = input.events ? *input.events : kNoEvents;
  const bool peopleOn = readPeopleEnabledForSnapshot(connection);
  const std::string before = eventsFingerprint(connection, input.windowStart, input.windowEnd);

  for (const auto& event : events) {
    std::optional<std::string> identities;
    std::optional<std::int64_t> signalVersion;
    if (peopleOn) {
      identities = encodeCompactStringArray(event.attendeeIdentities);
      signalVersion = 1;
    }
    std::string anchors;
    try {
      anchors = encodeCompactStringArray(eventTitleAnchors(event.title));
    } catch (const std::exception&) {
      anchors = "[]";
    }
    const std::string day = dayKey(event.start, calendar);
    const auto organizer = rawValue(event.organizerStatus);
    const auto match = findStoredEvent(connection, event);
    if (!match) {
      connection.runWith(kInsertEventSql, event.eventKey, event.calendarID, event.title, anchors, event.start,
                         event.end, day, event.recurrenceID, event.attendeeCount, identities, signalVersion,
                         event.availability, event.selfOrganized, event.responseStatus, input.observedAt,
                         event.trustedIdentityVersion, event.trustedIdentity, event.occurrenceAnchor,
                         event.isAllDay, event.hasPhysicalLocation, event.sourceID, event.otherAttendeeCount,
                         organizer, event.hasVideoLink, input.generation);
      continue;
    }
    connection.runWith(kUpdateEventSql, event.calendarID, event.title, anchors, event.start, event.end, day,
                       event.recurrenceID, event.attendeeCount, identities, signalVersion, event.availability,
                       event.selfOrganized, event.responseStatus, input.observedAt,
                       event.trustedIdentityVersion, event.trustedIdentity, event.occurrenceAnchor,
                       event.isAllDay, event.hasPhysicalLocation, event.sourceID, event.otherAttendeeCount,
                       organizer, event.hasVideoLink, input.generation, event.start, match->legacy,
                       match->id);
  }

  storeCalendarColors(connection, events, input.observedAt);

  connection.runWith(
      "UPDATE events SET missing_generation = ?, "
      "deletion_state = CASE WHEN deletion_state = 'deleted' THEN 'deleted' ELSE 'missing' END "
      "WHERE start_ts < ? AND end_ts > ? AND (last_seen_generation IS NULL OR last_seen_generation != ?)",
      input.generation, input.windowEnd, input.windowStart, input.generation);

  connection.runWith(
      "UPDATE calendar_snapshot_generations SET state = 'ready', write_qualified = ? WHERE id = ?",
      input.qualification.qualified, input.generation);

  const auto changedLinks = followers.meetingSpans.linkMeetingSpansToEvents(connection);
  if (!changedLinks.empty()) {
    followers.derivedDays.rederiveOverlappingYouProfileDays(connection, changedLinks, input.observedAt,
                                                            calendar);
  }

  const std::string after = eventsFingerprint(connection, input.windowStart, input.windowEnd);
  if (after != before || !changedLinks.empty()) MetaStore::incrementAuthorityEpoch(connection);
}

}  // namespace orlune
