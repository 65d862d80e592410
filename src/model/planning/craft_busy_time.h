#pragma once

#include <cstdint>
#include <vector>

#include "model/planning/craft_day_envelope.h"
#include "model/planning/craft_interval.h"
#include "model/planning/craft_planning_event.h"
#include "model/planning/craft_proposal_drafts.h"

namespace orlune {

// The intervals of at least 1 ms, sorted by start then end, with overlapping
// and touching ones joined.
std::vector<CraftInterval> mergedIntervals(std::vector<CraftInterval> intervals);

// The free gaps of the window [windowStart, windowEnd) outside the busy
// intervals, in time order, the tail gap included. An empty or inverted
// window has none; a window without busy time is its own gap.
std::vector<CraftInterval> freeIntervals(std::int64_t windowStart, std::int64_t windowEnd,
                                         const std::vector<CraftInterval>& busy);

// 0 for no value; otherwise the element at index (count − 1) / 2 of the
// sorted values (the lower of the two middle values for an even count).
std::int64_t lowerMedian(std::vector<std::int64_t> values);

namespace CraftPlanner {

// The busy intervals of the events that block time, in event order; may hold
// duplicates.
std::vector<CraftInterval> busyIntervals(const std::vector<CraftPlanningEvent>& events,
                                         const std::vector<CraftDayEnvelope>& envelopes);

// Busy time once the moves are carried out: the events not moved, then the
// destination of every move in order. Sources become free.
std::vector<CraftInterval> busyAfterMoves(const std::vector<CraftMoveDraft>& moves,
                                          const std::vector<CraftPlanningEvent>& events,
                                          const std::vector<CraftDayEnvelope>& envelopes);

// The same for every move of the consolidations, in order.
std::vector<CraftInterval> busyAfterConsolidations(const std::vector<CraftConsolidationDraft>& consolidations,
                                                   const std::vector<CraftPlanningEvent>& events,
                                                   const std::vector<CraftDayEnvelope>& envelopes);

// Usable focus time: the total length of the free segments inside the
// envelopes' windows that are at least `minimumMs` long (segments of touching
// envelopes join first). Holds lie inside free time and never change it.
std::int64_t usableMs(const std::vector<CraftDayEnvelope>& envelopes, const std::vector<CraftInterval>& busy,
                      const std::vector<CraftInterval>& holds, std::int64_t minimumMs);

}  // namespace CraftPlanner
}  // namespace orlune
