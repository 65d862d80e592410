#include "database/records/meeting_span.h"

#include "database/sql/row.h"

namespace orlune {

MeetingSpan MeetingSpan::decode(const Row& row) {
  return MeetingSpan{row.optionalInt64("id"), row.text("source"), row.int64("start_ts"), row.int64("end_ts"),
                     row.text("day")};
}

RecordColumns MeetingSpan::encode() const {
  RecordColumns c;
  c.add("id", id).add("source", source).add("start_ts", start).add("end_ts", end).add("day", day);
  return c;
}

}  // namespace orlune
