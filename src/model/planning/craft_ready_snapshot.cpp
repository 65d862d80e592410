#include "model/planning/craft_ready_snapshot.h"

#include "database/records/event_row.h"
#include "database/sql/connection.h"

namespace orlune {

std::optional<CraftReadySnapshot> CraftReadySnapshot::fetch(Connection& db, std::int64_t generation) {
  const auto row = db.fetchOne<CalendarSnapshotGenerationRow>(
      "SELECT * FROM calendar_snapshot_generations WHERE id = ?", sqlArguments(generation),
      CalendarSnapshotGenerationRow::decode);
  if (!row || row->state != "ready" || !row->coveredStart || !row->coveredEnd) return std::nullopt;
  return CraftReadySnapshot{*row->coveredStart, *row->coveredEnd};
}

}  // namespace orlune
