#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/calendar.h"
#include "database/derived_day_writers.h"
#include "database/records/day_event.h"
#include "database/records/observation_slice.h"

namespace orlune {

class Clock;
class Connection;
class DatabaseQueue;

// The day-event writes keep spans consistent with each other: an unobserved
// span always wins, so breaks and degraded spans are cut where one covers
// them, whichever is written first. Spans are half-open; touching is no
// overlap. Every operation throws the database error, and the write it runs
// in rolls back.

// Inner operations, inside the caller's write.
struct DayEventWrites {
  // The parts of [start, end) that no "unobserved" row covers, ascending.
  static std::vector<MillisecondInterval> uncoveredSpans(Connection& connection, std::int64_t start,
                                                         std::int64_t end);
  // Removes [start, end) from every row of the kind, keeping the remainders
  // (without a cause; a remainder after the interval takes the day key of
  // the interval's end). Returns the day keys of every row deleted or written.
  static std::set<std::string> carveOut(Connection& connection, DayEvent::Kind kind, std::int64_t start,
                                        std::int64_t end, const Calendar& calendar);
  // Leaves the day exactly one "logout" row, at the instant.
  static void replaceLogout(Connection& connection, std::string_view day, std::int64_t instantMs);
};

// Records unobserved slices in one write: cuts breaks and degraded spans
// under them, stores each slice with its cause, then brings every touched day
// in line (rollup rewritten where the day has a rollup and blocks, with the
// planning evidence revision bumped when it changed; the other days' derived
// facts invalidated). Slices whose start is not before their end store
// nothing but still touch their day. An empty list opens no write.
void recordUnobservedIntervals(DatabaseQueue& database, const std::vector<ObservationSlice>& slices,
                               const Calendar& calendar, const Clock& clock, DerivedDayWriters& derived);

// Records degraded slices in one write, around the unobserved rows: one row
// per uncovered piece, without a cause. An empty list opens no write.
void recordDegradedIntervals(DatabaseQueue& database, const std::vector<ObservationSlice>& slices,
                             const Calendar& calendar);

// Records a break (isBreak, one row per piece not covered by unobserved rows)
// or a login mark (start and end as given) in one write.
void recordPresenceEvent(DatabaseQueue& database, std::string_view day, bool isBreak, std::int64_t start,
                         std::int64_t end, const Calendar& calendar);

}  // namespace orlune
