#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "model/planning/craft_day_envelope.h"
#include "model/planning/craft_history.h"
#include "model/planning/craft_interval.h"
#include "model/planning/craft_planner_input.h"
#include "model/planning/craft_planning_event.h"
#include "model/planning/craft_proposal_drafts.h"
#include "model/planning/craft_proposal_evidence.h"

namespace orlune::CraftPlanner {

// Candidate windows of lengthMs inside one workday's envelope: the anchor
// starts, and the starts and ends of the day's timed events and those minus
// the length, kept where the window fits; ascending, without duplicates.
std::vector<CraftInterval> consolidationWindows(const std::string& day, std::int64_t envelopeStart,
                                                std::int64_t envelopeEnd,
                                                const std::vector<CraftPlanningEvent>& events,
                                                std::int64_t lengthMs, const Calendar& calendar);

// The slots of durationMs inside the envelopes that overlap no busy interval
// of any day: the envelope's anchor starts, and the busy ends and busy starts
// minus the duration; ascending, without duplicates.
std::vector<CraftInterval> moveSlots(std::int64_t durationMs, const std::vector<CraftDayEnvelope>& envelopes,
                                     const std::vector<CraftInterval>& busy, const Calendar& calendar);

// Destinations for every mover that frees the hold, longest meeting first,
// each at the free slot of the workdays with the highest expected focus
// (earliest on ties), never at its own place. None when some mover has no
// slot. The moves come ordered by their source start.
std::optional<std::vector<CraftMoveDraft>> placeMoves(const std::vector<CraftPlanningEvent>& movers,
                                                      const CraftInterval& hold,
                                                      const std::vector<CraftPlanningEvent>& events,
                                                      const std::vector<CraftDayEnvelope>& workdayEnvelopes,
                                                      const std::vector<CraftEvidenceSample>& evidenceSamples,
                                                      const std::string& targetWeekStart,
                                                      const Calendar& calendar);
std::optional<std::vector<CraftMoveDraft>> placeMoves(
    const std::vector<CraftPlanningEvent>& movers, const CraftInterval& hold,
    const std::vector<CraftPlanningEvent>& events, const std::vector<CraftDayEnvelope>& workdayEnvelopes,
    CraftEvidenceIndex& evidence, const std::string& targetWeekStart, const Calendar& calendar);

// Focus holds of exactly the threshold made free by moving one-to-one
// meetings, at most one per group key, in no particular order.
std::vector<CraftConsolidationDraft> consolidationCandidates(
    const CraftPlannerInput& input, const std::vector<CraftDayEnvelope>& workdayEnvelopes,
    const std::vector<CraftDayEnvelope>& sortedEnvelopes,
    const std::vector<CraftPlanningEvent>& blockingEvents, std::int64_t scheduledMs,
    std::int64_t thresholdMs);
std::vector<CraftConsolidationDraft> consolidationCandidates(
    const CraftPlannerInput& input, const std::vector<CraftDayEnvelope>& workdayEnvelopes,
    const std::vector<CraftDayEnvelope>& sortedEnvelopes,
    const std::vector<CraftPlanningEvent>& blockingEvents, std::int64_t scheduledMs, std::int64_t thresholdMs,
    CraftEvidenceIndex& evidence);

// Whether a ranks before b: more gained usable time, fewer moves, more
// self-organised moves, more single (non-recurring) moves, fewer prior moves
// (only when they weigh), fewer other attendees, higher placement scores, an
// earlier hold, then the occurrence keys as text.
bool consolidationRanking(const CraftConsolidationDraft& a, const CraftConsolidationDraft& b,
                          bool weighPriorMoves);

// Whether some move of some draft was moved before.
bool anyPriorMoves(const std::vector<CraftConsolidationDraft>& drafts);

// The group key: the week start, ":group:", and the moved occurrence keys
// sorted as text and joined with ",".
std::string consolidationGroupKey(const std::string& targetWeekStart,
                                  const std::vector<CraftMoveDraft>& moves);

}  // namespace orlune::CraftPlanner
