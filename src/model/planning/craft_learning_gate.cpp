#include "model/planning/craft_learning_gate.h"

#include <set>
#include <string>

#include "model/planning/craft_busy_time.h"

namespace orlune::CraftPlanner {

bool isEligibleFocusOutcome(const CraftFocusOutcome& outcome) {
  if (!outcome.isFinalized || !outcome.isRetained || outcome.focusedMs < kMinimumFocusedMs) return false;
  for (const std::int64_t meetingStart : outcome.meetingStarts) {
    // Compared without subtracting, so no instant can overflow.
    if (meetingStart >= outcome.end && meetingStart - outcome.end <= kMeetingMarginMs) return false;
  }
  return true;
}

CraftGateOutcome learningGate(const std::vector<CraftFocusOutcome>& focusOutcomes,
                              const std::vector<CraftPriorHoldOutcome>& priorHolds) {
  std::set<std::string> weeks;
  std::vector<std::int64_t> focused;
  for (const CraftFocusOutcome& outcome : focusOutcomes) {
    if (!isEligibleFocusOutcome(outcome)) continue;
    weeks.insert(outcome.weekStart);
    focused.push_back(outcome.focusedMs);
  }
  const auto weekCount = static_cast<std::int64_t>(weeks.size());
  if (weekCount < kRequiredWeeks) {
    return CraftGateOutcome::learning(CraftInsufficientWeeks{weekCount, kRequiredWeeks});
  }
  const std::int64_t threshold = lowerMedian(std::move(focused));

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
