#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "model/planning/craft_day_envelope.h"
#include "model/planning/craft_move_observation.h"
#include "model/planning/craft_planning_event.h"
#include "model/planning/craft_proposal_drafts.h"

namespace orlune::CraftPlanner {

// Whether some envelope holds [start, end) whole.
bool isWithinEnvelope(std::int64_t start, std::int64_t end, const std::vector<CraftDayEnvelope>& envelopes);

// Whether no event that blocks time, other than those whose occurrence key
// (an absent key read as the empty text) is excluded, overlaps [start, end).
bool isSlotFree(std::int64_t start, std::int64_t end, const std::vector<CraftPlanningEvent>& events,
                const std::vector<CraftDayEnvelope>& envelopes,
                const std::set<std::string>& excludedOccurrenceKeys);

// Where a proposed move stands in the current calendar.
CraftMoveObservation observeMove(const CraftMoveDraft& move, const std::vector<CraftPlanningEvent>& events,
                                 const std::vector<CraftDayEnvelope>& envelopes);

// Whether a hold that depends on moves may be written now (atDestination),
// waits for its meetings (atSource) or can no longer be carried out
// (unavailable). now at or after the deadline is unavailable.
CraftMoveObservation observeDependentHold(std::int64_t holdStart, std::int64_t holdEnd,
                                          const std::vector<CraftMoveDraft>& moves,
                                          const std::vector<CraftPlanningEvent>& events,
                                          const std::vector<CraftDayEnvelope>& envelopes,
                                          std::int64_t deadline, std::int64_t now);

}  // namespace orlune::CraftPlanner
