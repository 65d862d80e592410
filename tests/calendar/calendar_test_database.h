#pragma once

#include <cstdint>
#include <string>

#include "calendar/calendar_event_data.h"
#include "testing/database/migrated_test_database.h"

namespace orlune::testing {

// A migrated database of its own, copied from one migrated once per binary.
class CalendarTestDatabase : public MigratedTestDatabase {
 public:
  std::int64_t authorityEpoch();
};

// A plain one-off event of calendar "cal" for the tests.
CalendarEventData sampleEvent(std::string uid, std::int64_t start, std::int64_t end);

}  // namespace orlune::testing
