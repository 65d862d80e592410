#include "database/repairs/block_timeline_repair.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/days/day_key.h"
#include "database/derived_day_writers.h"
#include "database/queries/day_queries.h"
#include "database/sql/connection.h"

namespace orlune {
namespace {

constexpr std::int64_t kShortestBlockMs = 1000;

// A change decided during the walk, applied once the cursor is closed (a
// statement must not change the rows a running read of the same connection
// still walks: a moved start would meet the index scan again).
struct TimelineChange {
  std::int64_t id = 0;
  std::optional<std::int64_t> newStart;  // absent: delete the block
  std::string newDay;
};

// At least a second from start to end. The length is taken unsigned so that
// rows with absurd instants cannot overflow it.
bool lastsASecond(std::int64_t start, std::int64_t end) {
  if (end < start) return false;
  return static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(start) >= kShortestBlockMs;
}

}  // namespace

BlockTimelineRepairCounts repairBlockTimeline(Connection& connection, const Calendar& calendar,
                                              std::int64_t nowMs, DerivedDayWriters& derivedDays) {
  BlockTimelineRepairCounts counts;
  std::set<std::string> touchedDays;
  std::vector<TimelineChange> changes;
  std::optional<std::int64_t> runningEnd;

  connection.forEach("SELECT id, start_ts, end_ts, day FROM blocks ORDER BY start_ts ASC, id ASC", {},
                     [&](const Row& row) {
                       const std::int64_t id = row.int64("id");
                       const std::int64_t start = row.int64("start_ts");
                       const std::int64_t effectiveEnd = std::max(row.int64("end_ts"), start);
                       const std::int64_t effectiveStart = runningEnd ? std::max(start, *runningEnd) : start;
                       runningEnd = runningEnd ? std::max(*runningEnd, effectiveEnd) : effectiveEnd;
                       if (!lastsASecond(effectiveStart, effectiveEnd)) {
                         touchedDays.insert(row.text("day"));
                         changes.push_back(TimelineChange{id, std::nullopt, {}});
                         ++counts.deleted;
                       } else if (effectiveStart != start) {
                         std::string newDay = dayKey(effectiveStart, calendar);
                         touchedDays.insert(row.text("day"));
                         touchedDays.insert(newDay);
                         changes.push_back(TimelineChange{id, effectiveStart, std::move(newDay)});
                         ++counts.trimmed;
                       }
                     });

  if (changes.empty()) return counts;

  for (const auto& change : changes) {
    if (change.newStart) {
      connection.run("UPDATE blocks SET start_ts = ?, day = ? WHERE id = ?",
                     sqlArguments(*change.newStart, change.newDay, change.id));
    } else {
      connection.run("DELETE FROM blocks WHERE id = ?", sqlArguments(change.id));
    }
  }
  changes.clear();
  changes.shrink_to_fit();

  for (const auto& day : touchedDays) {
    connection.run("DELETE FROM day_summaries WHERE day = ?", sqlArguments(day));
    connection.run("DELETE FROM day_rollups WHERE day = ?", sqlArguments(day));
    connection.run("DELETE FROM day_events WHERE day = ? AND kind = ?", sqlArguments(day, "logout"));
    const auto remaining =
        connection.queryInt64("SELECT COUNT(*) FROM blocks WHERE day = ?", sqlArguments(day));
    if (remaining && *remaining >= 1) {
      derivedDays.writeRollup(connection, day, BlockQueries::fetchDay(connection, day), nowMs, calendar);
    } else {
      derivedDays.invalidateDerivedDays(connection, {day}, nowMs, calendar);
    }
  }
  return counts;
}

}  // namespace orlune
