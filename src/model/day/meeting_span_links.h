#pragma once

#include <vector>

#include "calendar/meeting_span_linker.h"
#include "database/derived_day_writers.h"

namespace orlune {

class Connection;

// Links every stored meeting span to the calendar event it belongs to: the
// active, timed event that overlaps it the most (touching is no overlap);
// on equal overlap the earlier start, then the smaller id; none unlinks the
// span. The same choice eventIDOverlapping makes for one interval, made for
// all spans against one read of the events.
//
// Writes only the spans whose link changes, on the caller's connection
// inside its write transaction, and returns their intervals in span order
// (start, then id). A span stored with its end before its start is
// reported as the empty interval at its start. Throws the database error;
// the writes made before it stand or fall with the caller's transaction.
std::vector<MillisecondInterval> linkMeetingSpansToEvents(Connection& connection);

// The linker calendar sync runs after each completed calendar snapshot.
class DayMeetingSpanLinker final : public MeetingSpanLinker {
 public:
  std::vector<MillisecondInterval> linkMeetingSpansToEvents(Connection& connection) override;
};

}  // namespace orlune
