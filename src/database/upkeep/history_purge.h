#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/calendar.h"

namespace orlune {

class Connection;
class DayRollupWriter;
class StreamModelMaintenance;

// What the purge calls in the day model and the stream model.
struct HistoryPurgeServices {
  DayRollupWriter* rollups = nullptr;         // required
  StreamModelMaintenance* streams = nullptr;  // required
  std::function<std::int64_t()> nowMs;        // empty: the wall clock
};

struct HistoryPurgeOutcome {
  // Distinct days that had blocks before the cutoff (all of them are gone).
  std::int64_t purgedDays = 0;
  // Calendar events before the cutoff kept because a proposal of a kept
  // planning draft still refers to them; a later pass removes them once the
  // draft is gone.
  std::int64_t eventsKept = 0;
  bool operator==(const HistoryPurgeOutcome&) const = default;
};

// Removes the recorded history before `cutoffDay` (the first kept day):
// completes the rollups of the days about to lose their blocks, deletes the
// day-scoped rows, orphaned things and stream evidence, recomputes stream
// ownership of the affected days and tells the You profile and the planner
// that their inputs changed. Day rollups, streams, people, sites and the
// You-profile tables stay. Freed pages are overwritten because the database
// connection keeps secure_delete on (set when it opens); this changes no
// connection setting.
// Runs inside the caller's write transaction; throws the first database error
// and YouProfileMetaFailure (epochOverflow), leaving the write to roll back.
HistoryPurgeOutcome purgeHistoryBefore(Connection& connection, std::string_view cutoffDay,
                                       const Calendar& calendar, const HistoryPurgeServices& services);

}  // namespace orlune
