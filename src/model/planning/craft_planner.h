#pragma once

#include <vector>

#include "model/planning/craft_day_envelope.h"
#include "model/planning/craft_day_plan_seed.h"
#include "model/planning/craft_generated_draft.h"
#include "model/planning/craft_interval.h"
#include "model/planning/craft_planner_input.h"
#include "model/planning/craft_proposal_drafts.h"

// The weekly planner: pure functions of their arguments, with no clock, no
// storage and no state. The same input gives the same output, in the same
// order.
namespace orlune::CraftPlanner {

// The draft of the target week: learning while the gate refuses, otherwise
// the accepted consolidations and the standalone holds (proposed) or nothing
// safe (noSafeDraft), with the usable time of the week.
CraftGeneratedDraft generateDraft(const CraftPlannerInput& input);

// Whether a candidate moves no meeting that an accepted consolidation moves
// and none of its hold, sources and destinations overlaps theirs.
bool isCompatible(const CraftConsolidationDraft& candidate,
                  const std::vector<CraftConsolidationDraft>& accepted);

// Usable time with the current calendar and with the agreed moves and holds;
// three zeros while learning.
CraftUsableTimeSummary usableTimeSummary(const CraftPlannerInput& input,
                                         const std::vector<CraftMoveDraft>& agreedMoves,
                                         const std::vector<CraftInterval>& agreedHolds);

// The figures of each day of a finished plan, in envelope order, weekend
// days included; empty while learning or without envelopes.
std::vector<CraftDayPlanSeed> dayPlanSeeds(const CraftPlannerInput& input,
                                           const std::vector<CraftMoveDraft>& agreedMoves,
                                           const std::vector<CraftInterval>& agreedHolds);

// The envelopes by window start (a stable sort), and those of them that start
// on a Monday to Friday in the calendar.
std::vector<CraftDayEnvelope> sortedEnvelopes(const std::vector<CraftDayEnvelope>& envelopes);
std::vector<CraftDayEnvelope> workdayEnvelopes(const std::vector<CraftDayEnvelope>& sorted,
                                               const Calendar& calendar);

// The events that block time, in input order.
std::vector<CraftPlanningEvent> blockingEvents(const std::vector<CraftPlanningEvent>& events);

}  // namespace orlune::CraftPlanner
