#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/calendar.h"

namespace orlune {

class Connection;
class DerivedDayWriters;

struct MeetingSpanWriteResult {
  std::int64_t spanID = 0;
  std::optional<std::int64_t> eventID;  // the calendar event the span was linked to
  // The days of blocks whose work type became "Meeting" by this span; their
  // derived data were refreshed.
  std::set<std::string> restampedDays;
  bool operator==(const MeetingSpanWriteResult&) const = default;
};

// Stores a detected meeting inside the caller's write: links it to the
// calendar event it overlaps most, sets the work type "Meeting" on every
// block it overlaps, re-derives the You-profile days it touches and refreshes
// the days whose blocks changed work type, so their rollups and summaries do
// not keep the old work types. A span whose end precedes its start is refused
// with DatabaseWriteFailure(meetingSpanEndsBeforeStart) before anything is
// written. Throws the database error.
MeetingSpanWriteResult insertMeetingSpan(Connection& connection, std::string_view source, std::int64_t start,
                                         std::int64_t end, const Calendar& calendar, std::int64_t nowMs,
                                         DerivedDayWriters& derived);

namespace meeting_span_write_sql {
// The blocks a span overlaps, bound with the span's start and end. The unary
// plus keeps SQLite from reading them through idx_blocks_start (every block
// that starts before the span's end, the whole history).
inline constexpr std::string_view kRestampedDays =
    "SELECT DISTINCT day FROM blocks WHERE end_ts > ? AND +start_ts < ? AND work_type IS NOT 'Meeting'";
inline constexpr std::string_view kRestampBlocks =
    "UPDATE blocks SET work_type = 'Meeting' WHERE end_ts > ? AND +start_ts < ?";
}  // namespace meeting_span_write_sql

}  // namespace orlune
