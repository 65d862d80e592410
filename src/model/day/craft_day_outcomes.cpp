// Settling the committed plans of past days into their outcomes.

#include "database/sql/database_queue.h"
#include "model/day/day_planning_records.h"
#include "model/day/day_summary_service.h"

namespace orlune {

void DaySummaryService::recordCraftDayOutcomes(std::int64_t generation) {
  if (!deps_.planning) return;
  const auto today = todayKey();
  std::vector<CraftDayPlanRow> plans;
  try {
    plans = deps_.database->read([&](Connection& c) { return deps_.planning->pastDayPlans(today, c); });
  } catch (const std::exception&) {
    return;
  }
  for (const auto& plan : plans) {
    std::int64_t realized = 0;
    try {
      realized = deps_.database->read(
          [&](Connection& c) { return deps_.planning->realizedUsableMs(plan, generation, c); });
    } catch (const std::exception&) {
      continue;  // left for a later call
    }
    const std::int64_t settledAtMs = nowMs();
    if (realized < 0) continue;
    try {
      deps_.database->write(
          [&](Connection& c) { return deps_.planning->settleDayOutcome(plan, realized, settledAtMs, c); });
    } catch (const std::exception&) {
      // Rolled back; the plan stays for a later call.
    }
  }
}

}  // namespace orlune
