#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/records/block.h"
#include "model/day/day_rollup_row.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_roster.h"
#include "model/work/work_global_day.h"
#include "model/work/work_roster_history.h"

namespace orlune {

class Calendar;

// Everything one period read of the Work pages takes from the database, as
// plain rows: the roster store reads them inside one database read and
// turns them into a WorkRosterPeriodRead with buildWorkRosterPeriodRead.
struct WorkRosterPeriodRows {
  StreamRosterPeriod period = StreamRosterPeriod::thisWeek;
  std::string endDay;
  std::shared_ptr<const StreamOwnershipSnapshot> ownership;
  std::vector<Block> blocks;                   // the period's days, by start
  std::map<std::int64_t, std::string> labels;  // things seen in those days
  StreamRoster roster;
  std::map<std::string, StreamSummary> everyStream;
  // Blocks before the period's first day: their number and earliest day
  // (not read for all time).
  std::int64_t olderBlockCount = 0;
  std::optional<std::string> earliestOlderDay;

  // The Insights figures, when asked for.
  struct Insights {
    std::vector<DayRollupRow> rollups;  // the period's days
    WorkGlobalCoverageInput coverage;   // the period's day events
    // The comparison windows' rows (from the oldest window's first day
    // through the day before the period), when the period has windows: the
    // blocks themselves, or (as the store reads them) blocks of the same
    // day and labels merged, but for the windows' last days.
    std::vector<Block> windowBlocks;
    std::vector<DayRollupRow> windowRollups;
    std::vector<DayEvent> windowEvents;
    std::optional<std::string> floorDay;  // the first day whose raw detail is kept
  };
  std::optional<Insights> insights;
};

// The period's first day as the read uses it.
std::string workRosterPeriodStartDay(const WorkRosterPeriodRows& rows);

// Card facts, activity, icon sightings and the history key, with the
// Insights metrics and comparison when asked for. Pure; never fails.
WorkRosterPeriodRead buildWorkRosterPeriodRead(const WorkRosterPeriodRows& rows, const Calendar& calendar);
// The same with the comparison windows' blocks given by `windowBlocks`
// instead of the rows' own: called once, on a thread of the build's own,
// when the period's Insights metrics are built (the blocks may still be
// read beside them until then). Throws what `windowBlocks` throws.
WorkRosterPeriodRead buildWorkRosterPeriodRead(const WorkRosterPeriodRows& rows, const Calendar& calendar,
                                               const std::function<std::vector<Block>()>& windowBlocks);

}  // namespace orlune
