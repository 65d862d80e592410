#pragma once

#include <vector>

#include "profile/claims/you_profile_claim_history_row.h"
#include "profile/engine/you_profile_engine_input.h"

namespace orlune {

// The claim history as the profile now sees it: the analysis of the input,
// folded into the stored rows with its latest completed week. Pure.
std::vector<YouProfileClaimHistoryRow> reconcileYouProfileClaimHistory(
    const YouProfileEngineInput& input, const std::vector<YouProfileClaimHistoryRow>& stored);

}  // namespace orlune
