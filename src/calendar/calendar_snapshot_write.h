#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "calendar/calendar_capability.h"
#include "calendar/calendar_event_data.h"
#include "database/records/calendar_status.h"

namespace orlune {

class Connection;
class DerivedDayWriters;
class MeetingSpanLinker;

// The generation rows of calendar snapshots and the fold of one fetched
// snapshot into `events` and `calendars`. Everything runs inside the write
// transaction the caller opened and throws the database's errors.

// A new "checking" row (write_qualified 0); returns its id.
std::int64_t insertCheckingGeneration(Connection& connection, std::int64_t coveredStart,
                                      std::int64_t coveredEnd, std::int64_t observedAt,
                                      std::int64_t matrixVersion);
// A new row in the status's state (write_qualified 0); returns its id.
std::int64_t insertGeneration(Connection& connection, CalendarTruthStatus status, std::int64_t coveredStart,
                              std::int64_t coveredEnd, std::int64_t observedAt, std::int64_t matrixVersion);
// Moves a row to the status's state with write_qualified 0.
void updateGenerationState(Connection& connection, std::int64_t generation, CalendarTruthStatus status);

// A text that changes whenever a stored event overlapping the window changes
// in a way the You profile cares about; empty for an empty window.
std::string eventsFingerprint(Connection& connection, std::int64_t windowStart, std::int64_t windowEnd);

// What the snapshot write hands on to the subsystems after it.
struct CalendarSnapshotFollowers {
  MeetingSpanLinker& meetingSpans;
  DerivedDayWriters& derivedDays;
};

struct CalendarSnapshotInput {
  std::int64_t windowStart = 0;
  std::int64_t windowEnd = 0;
  const std::vector<CalendarEventData>* events = nullptr;
  std::int64_t observedAt = 0;
  std::int64_t generation = 0;
  CalendarWriteQualification qualification;
};

// Stores one fetched snapshot: every event inserted or updated, calendar
// colours, missing marks for the unseen events of the window, the generation
// made "ready", meeting spans linked, the You-profile days of changed links
// re-derived and the authority epoch advanced when the window's events or a
// link changed. Any error leaves the caller's transaction to roll it all back.
void writeCalendarSnapshot(Connection& connection, const CalendarSnapshotInput& input,
                           const Calendar& calendar, CalendarSnapshotFollowers followers);

}  // namespace orlune
