#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/planning/craft_focus_run_store.h"
#include "model/planning/craft_schedule_service.h"

namespace orlune {

bool CraftScheduleService::storeFocusRunBatch() {
  const std::size_t stored = dependencies_.database->write([&](Connection& c) {
    return CraftFocusRunStore::storeMissing(c, dependencies_.calendar, kFocusRunDaysPerWrite);
  });
  return stored == kFocusRunDaysPerWrite;
}

}  // namespace orlune
