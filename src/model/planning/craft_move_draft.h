#pragma once

#include <optional>

#include "database/records/craft_draft_records.h"
#include "model/planning/craft_planner_input.h"
#include "model/planning/craft_proposal_drafts.h"

namespace orlune {

class CraftEvidenceIndex;

// The meeting move a stored move proposal stands for in the input: nothing
// unless the proposal is a complete move whose event the input holds with an
// occurrence key (the first such event in input order).
std::optional<CraftMoveDraft> craftMoveDraft(const CraftProposalRow& proposal,
                                             const CraftPlannerInput& input);
// The same, scoring the destination with an evidence index over the input.
std::optional<CraftMoveDraft> craftMoveDraft(const CraftProposalRow& proposal, const CraftPlannerInput& input,
                                             CraftEvidenceIndex& evidence);

}  // namespace orlune
