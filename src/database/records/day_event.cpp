#include "database/records/day_event.h"

#include "database/sql/row.h"

namespace orlune {

DayEvent DayEvent::decode(const Row& row) {
  DayEvent e;
  e.id = row.optionalInt64("id");
  e.day = row.text("day");
  e.kind = row.enumeration<Kind>("kind", [](std::string_view raw) { return dayEventKindFromRaw(raw); });
  e.start = row.int64("start_ts");
  e.end = row.int64("end_ts");
  e.cause = row.optionalEnumeration<UnobservedCause>(
      "cause", [](std::string_view raw) { return unobservedCauseFromRaw(raw); });
  return e;
}

RecordColumns DayEvent::encode() const {
  RecordColumns c;
  std::optional<std::string_view> causeText;
  if (cause) causeText = rawValue(*cause);
  c.add("id", id)
      .add("day", day)
      .add("kind", rawValue(kind))
      .add("start_ts", start)
      .add("end_ts", end)
      .add("cause", causeText);
  return c;
}

}  // namespace orlune
