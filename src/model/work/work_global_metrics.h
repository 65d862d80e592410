#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/records/block.h"
#include "model/day/day_coverage.h"
#include "model/day/day_rollup_row.h"
#include "model/work/work_continuity.h"
#include "model/work/work_global_day.h"
#include "model/work/work_mix.h"
#include "model/work/work_time_of_day_map.h"
#include "model/work/work_transition_counts.h"

namespace orlune {

class Calendar;
class StreamOwnershipSnapshot;

// The page-wide figures of one Insights period: recorded time per day split
// into credited, uncredited and attribution-unavailable time, how much of it
// still has its block detail, how much of each day was observed, the mixes,
// the time-of-day maps, continuity and transitions. The default value is the
// empty one.
struct WorkGlobalMetrics {
  std::vector<WorkGlobalDay> daily;  // ascending by day
  std::int64_t totalMs = 0;
  std::int64_t creditedMs = 0;
  std::int64_t uncreditedMs = 0;
  std::int64_t attributionUnavailableMs = 0;
  std::int64_t retainedDetailMs = 0;     // block time of the period
  std::int64_t detailUnavailableMs = 0;  // totalMs − retainedDetailMs
  std::optional<std::string> retainedDetailStartDay;
  std::optional<std::string> retainedDetailEndDay;
  std::vector<WorkGlobalMixBucket> categoryMix;
  std::vector<WorkGlobalMixBucket> workTypeMix;
  int measuredDayCount = 0;
  int unknownCoverageDayCount = 0;
  std::int64_t observedMs = 0;
  std::int64_t coverageWindowMs = 0;
  std::optional<WorkGlobalCoverageInput> coverageInput;
  WorkTimeOfDayMap timeOfDay;            // today's
  WorkTimeOfDayMap historicalTimeOfDay;  // the period's other days
  std::vector<Block> todayTimeOfDayBlocks;
  WorkContinuity continuity;
  WorkTransitionCounts transitions;

  bool operator==(const WorkGlobalMetrics&) const = default;

  static WorkGlobalMetrics empty() { return WorkGlobalMetrics(); }

  // The figures of the days startDay…endDay (both included) from the blocks
  // read for the range in ascending start order (blocks of other days are
  // ignored, except by the transition counts, which pair every given block),
  // the range's day rollups, the ownership and, when known, the coverage
  // input. `mixesOnly` leaves the time-of-day maps, today's blocks,
  // continuity and transitions empty (the comparison windows). In the
  // all-time period ("0000-01-01" first) coverage is measured from the
  // earliest day the data names, but never before the observation start
  // (or, without one, the earliest recorded day), skipping keys that are not
  // dates and at most the last hundred years. Pure; never fails.
  static WorkGlobalMetrics build(const std::vector<Block>& blocks, const std::vector<DayRollupRow>& rollups,
                                 const StreamOwnershipSnapshot& ownership, std::string_view startDay,
                                 std::string_view endDay,
                                 const std::optional<WorkGlobalCoverageInput>& coverage, bool mixesOnly,
                                 const Calendar& calendar);
  // The same over blocks given by address, for mixesOnly figures.
  static WorkGlobalMetrics buildMixesOnly(const std::vector<const Block*>& blocks,
                                          const std::vector<DayRollupRow>& rollups,
                                          const StreamOwnershipSnapshot& ownership, std::string_view startDay,
                                          std::string_view endDay,
                                          const std::optional<WorkGlobalCoverageInput>& coverage,
                                          const Calendar& calendar);
  // The mixesOnly figures without attribution: a block's time is never
  // credited (the days' credited time comes from rollups alone), and the
  // mix buckets carry their label and time only, in label order. What a
  // comparison window needs, at a fraction of the cost.
  static WorkGlobalMetrics buildLabelTotals(const std::vector<const Block*>& blocks,
                                            const std::vector<DayRollupRow>& rollups,
                                            std::string_view startDay, std::string_view endDay,
                                            const std::optional<WorkGlobalCoverageInput>& coverage,
                                            const Calendar& calendar);

  // A copy with today's coverage and today's time-of-day map brought up to
  // `now`: measured only while recording and once the live coverage is
  // reconciled with the stored events; unchanged without a coverage input
  // or without an entry for today.
  WorkGlobalMetrics refreshingToday(std::int64_t now, bool isRecording,
                                    const LiveCoverageReconciliation& coverageReconciliation,
                                    const Calendar& calendar) const;

  // The coverage counts, recomputed from `daily`.
  void recountCoverage();
};

// The events grouped by their day, each list in input order.
std::map<std::string, std::vector<DayEvent>> groupDayEventsByDay(const std::vector<DayEvent>& events);

}  // namespace orlune
