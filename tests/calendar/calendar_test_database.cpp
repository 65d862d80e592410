#include "calendar_test_database.h"

#include "database/sql/connection.h"
#include "settings/meta_store.h"

namespace orlune::testing {

std::int64_t CalendarTestDatabase::authorityEpoch() {
  return queue().read([](Connection& c) { return MetaStore::youProfileAuthorityEpoch(c); });
}

CalendarEventData sampleEvent(std::string uid, std::int64_t start, std::int64_t end) {
  CalendarEventData event;
  event.eventKey = uid + "@" + std::to_string(start);
  event.calendarID = "cal";
  event.title = "Weekly sync";
  event.start = start;
  event.end = end;
  event.attendeeCount = 2;
  event.attendeeIdentities = {"Ada"};
  event.otherAttendeeCount = 1;
  event.availability = "busy";
  event.sourceID = "src";
  event.calendarColorHex = "#FF0000";
  event.calendarTitle = "Work";
  return event;
}

}  // namespace orlune::testing
