#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/planning/craft_day_envelope.h"
#include "model/planning/craft_interval.h"
#include "model/planning/craft_planner_input.h"
#include "model/planning/craft_proposal_drafts.h"
#include "model/planning/craft_proposal_evidence.h"

namespace orlune::CraftPlanner {

// Focus holds of exactly the threshold in the free gaps of the workdays, at
// most one per gap, clear of the reserved intervals and of each other: in each
// gap the anchor start with the highest cohort median (earliest on ties) that
// has evidence. Ordered by hold start.
std::vector<CraftStandaloneHoldDraft> standaloneHolds(const CraftPlannerInput& input,
                                                      const std::vector<CraftDayEnvelope>& workdayEnvelopes,
                                                      const std::vector<CraftInterval>& busyAfter,
                                                      const std::vector<CraftInterval>& reserved,
                                                      std::int64_t thresholdMs);
std::vector<CraftStandaloneHoldDraft> standaloneHolds(const CraftPlannerInput& input,
                                                      const std::vector<CraftDayEnvelope>& workdayEnvelopes,
                                                      const std::vector<CraftInterval>& busyAfter,
                                                      const std::vector<CraftInterval>& reserved,
                                                      std::int64_t thresholdMs, CraftEvidenceIndex& evidence);

// The key of a standalone hold: the week start, ":standalone:" and the hold's
// start in decimal digits.
std::string standaloneHoldKey(const std::string& targetWeekStart, std::int64_t holdStart);

}  // namespace orlune::CraftPlanner
