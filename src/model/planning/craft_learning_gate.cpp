#include "model/planning/craft_learning_gate.h"

#include <vector>

#include "model/planning/craft_busy_time.h"

namespace orlune::CraftPlanner {

bool isEligibleFocusRun(bool isFinalized, bool isRetained, std::int64_t focusedMs, std::int64_t end,
                        const CraftMeetingStarts& meetingStarts) {
  if (!isFinalized || !isRetained || focusedMs < kMinimumFocusedMs) return false;
  for (const std::int64_t meetingStart : meetingStarts) {
    // Compared without subtracting, so no instant can overflow.
    if (meetingStart >= end && meetingStart - end <= kMeetingMarginMs) return false;
  }
  return true;
}

bool isEligibleFocusOutcome(const CraftFocusOutcome& outcome) {
  return isEligibleFocusRun(outcome.isFinalized, outcome.isRetained, outcome.focusedMs, outcome.end,
                            outcome.meetingStarts);
}

CraftGateOutcome learningGate(const std::vector<CraftFocusOutcome>& focusOutcomes,
                              const std::vector<CraftPriorHoldOutcome>& priorHolds) {
  CraftFocusHistory history;
  for (const CraftFocusOutcome& outcome : focusOutcomes) history.add(outcome);
  return learningGateOf(history, priorHolds);
}

CraftGateOutcome learningGate(const CraftPlannerInput& input) {
  if (input.focusOutcomes.empty()) return learningGateOf(input.focusHistory, input.priorHolds);
  CraftFocusHistory history = input.focusHistory;
  for (const CraftFocusOutcome& outcome : input.focusOutcomes) history.add(outcome);
  return learningGateOf(history, input.priorHolds);
}

CraftGateOutcome learningGateOf(const CraftFocusHistory& history,
                                const std::vector<CraftPriorHoldOutcome>& priorHolds) {
  // Worked out once for the history's values.
  const CraftFocusHistory::EligibleFocus eligible = history.eligibleFocus();
  if (eligible.weekCount < kRequiredWeeks) {
    return CraftGateOutcome::learning(CraftInsufficientWeeks{eligible.weekCount, kRequiredWeeks});
  }
  const std::int64_t threshold = eligible.lowerMedianMs;

  std::int64_t held = 0;
  std::int64_t total = 0;
  for (const CraftPriorHoldOutcome& hold : priorHolds) {
    if (hold.holdMs < threshold || hold.holdMs <= 0) continue;
    ++total;
    // holdMs ≤ 2 × sessionMs, written so that no product can overflow.
    if (hold.sessionMs >= hold.holdMs - hold.holdMs / 2) ++held;
  }
  if (total < kMinimumQualifyingHolds) return CraftGateOutcome::ready(threshold);
  if (held * 100 >= total * kAttainmentFloorPercent) return CraftGateOutcome::ready(threshold);
  return CraftGateOutcome::learning(CraftLowHoldAttainment{held, total});
}

}  // namespace orlune::CraftPlanner
