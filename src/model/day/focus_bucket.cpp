#include "model/day/focus_bucket.h"

#include <map>

#include "model/day/focus_run.h"
#include "model/day/saturating_ms.h"

namespace orlune {

const std::array<FocusBucket::Definition, 6>& FocusBucket::definitions() {
  static const std::array<Definition, 6> rows{{
      {"wee", "Late night", 2, 6},
      {"morning", "Morning", 6, 10},
      {"midday", "Midday", 10, 14},
      {"afternoon", "Afternoon", 14, 18},
      {"evening", "Evening", 18, 22},
      {"late", "Night", 22, 2},
  }};
  return rows;
}

std::string_view FocusBucket::forHour(int hour) {
  for (const auto& row : definitions()) {
    const bool matches = row.fromHour < row.toHour ? (row.fromHour <= hour && hour < row.toHour)
                                                   : (hour >= row.fromHour || hour < row.toHour);
    if (matches) return row.key;
  }
  return "late";
}

std::string_view FocusBucket::forTimestamp(std::int64_t epochMs, const Calendar& calendar) {
  return forHour(calendar.components(epochMs).hour);
}

std::vector<FocusBucket> FocusBucket::buckets(const std::vector<Block>& blocks, const Calendar& calendar) {
  std::map<std::string_view, std::int64_t> totals;
  for (const auto& run : FocusRun::deepRuns(blocks)) {
    auto& total = totals[forTimestamp(run.start, calendar)];
    total = saturatingAddMs(total, run.ms);
  }
  std::vector<FocusBucket> out;
  out.reserve(definitions().size());
  for (const auto& row : definitions()) {
    const auto found = totals.find(row.key);
    out.push_back({std::string(row.key), std::string(row.label), found == totals.end() ? 0 : found->second});
  }
  return out;
}

}  // namespace orlune
