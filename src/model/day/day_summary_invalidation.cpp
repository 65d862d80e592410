#include "model/day/day_summary_invalidation.h"

#include <algorithm>

#include "database/derived_day_writers.h"
#include "database/sql/connection.h"

namespace orlune {

void invalidateDerivedDaysAndSummaries(Connection& connection, const std::vector<std::string>& days,
                                       std::int64_t nowMs, const Calendar& calendar,
                                       DerivedDayWriters& derivedDays) {
  std::vector<std::string> sorted = days;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  if (sorted.empty()) return;
  for (const auto& day : sorted) connection.run("DELETE FROM day_summaries WHERE day = ?", sqlArguments(day));
  derivedDays.invalidateDerivedDays(connection, sorted, nowMs, calendar);
}

}  // namespace orlune
