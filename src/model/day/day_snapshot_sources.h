#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/block.h"
#include "database/records/thing.h"
#include "model/streams/designation.h"
#include "model/streams/designation_overrides.h"
#include "settings/settings.h"

namespace orlune {

class Connection;
class DayThingsCache;
class Row;

// A detected meeting span of the day with the calendar event it is linked to.
struct DaySnapshotMeetingSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::optional<std::string> eventTitle;  // absent when no event is linked
  std::vector<std::string> attendees;     // display names; empty when unknown
  std::optional<std::string> calendarID;

  bool operator==(const DaySnapshotMeetingSpan&) const = default;

  // One row of the day's span query. Attendees are read only from an event
  // whose attendee signal version is 1, and only from a JSON array of
  // strings; anything else gives none. Never fails.
  static DaySnapshotMeetingSpan fromRow(const Row& row);
};

// Everything besides the blocks that turning one day's blocks into snapshot
// segments needs, loaded in one read.
struct DaySnapshotSources {
  std::map<std::int64_t, Thing> things;              // the things the blocks point at
  std::vector<DaySnapshotMeetingSpan> meetingSpans;  // by start, then span id
  Settings settings;
  std::map<std::int64_t, Designation> streamDesignations;
  DesignationOverrides designations;

  bool operator==(const DaySnapshotSources&) const = default;

  // What a store holds before its first load: nothing, default settings.
  static const DaySnapshotSources& empty();

  // The things of the blocks, the day's meeting spans, the settings, the
  // stream designations and the designation overrides, on the caller's
  // connection inside its read; the things from `keptThings` where it holds
  // them, when given. Throws the first database error.
  static DaySnapshotSources load(std::string_view day, const std::vector<Block>& blocks, Connection& db,
                                 DayThingsCache* keptThings = nullptr);
  // The things of `ids` that exist, by id.
  static std::map<std::int64_t, Thing> loadThings(Connection& db, const std::vector<std::int64_t>& ids);
  static std::vector<DaySnapshotMeetingSpan> loadMeetingSpans(std::string_view day, Connection& db);
  // The streams designated work or personal; unknown stored values are
  // skipped.
  static std::map<std::int64_t, Designation> loadStreamDesignations(Connection& db);
};

// The name to show for an attendee identity: an e-mail-like identity (with
// "@" and no space) becomes its local part with "." and "_" as spaces, each
// word capitalised; anything else comes back unchanged.
std::string attendeeDisplayName(std::string_view identity);

}  // namespace orlune
