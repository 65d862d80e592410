#include "profile/engine/you_profile_claim_history_reconcile.h"

#include "profile/claims/you_profile_claim_history.h"
#include "profile/engine/you_profile_engine.h"

namespace orlune {

std::vector<YouProfileClaimHistoryRow> reconcileYouProfileClaimHistory(
    const YouProfileEngineInput& input, const std::vector<YouProfileClaimHistoryRow>& stored) {
  const YouProfileAnalysis analysis = YouProfileEngine::analyze(input);
  return YouProfileClaimHistory::reconcile(stored, analysis.observations, analysis.latestCompletedWeek,
                                           input.calendar);
}

}  // namespace orlune
