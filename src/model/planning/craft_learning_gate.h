#pragma once

#include <cstdint>
#include <vector>

#include "model/planning/craft_draft_state.h"
#include "model/planning/craft_focus_history.h"
#include "model/planning/craft_history.h"
#include "model/planning/craft_planner_input.h"

namespace orlune::CraftPlanner {

// An outcome counts only when at least this long.
inline constexpr std::int64_t kMinimumFocusedMs = 1'500'000;
// An outcome does not count when a meeting started this soon after its end.
inline constexpr std::int64_t kMeetingMarginMs = 180'000;
// Distinct weeks of eligible outcomes needed.
inline constexpr std::int64_t kRequiredWeeks = 3;
// Fewer qualifying prior holds skip the attainment test.
inline constexpr std::int64_t kMinimumQualifyingHolds = 3;
// The gate passes when held × 100 ≥ total × this.
inline constexpr std::int64_t kAttainmentFloorPercent = 40;

// Whether a past focus run counts as evidence: finalized, retained, at least
// the minimum long, and no meeting starting 0 to 180,000 ms after its end.
bool isEligibleFocusOutcome(const CraftFocusOutcome& outcome);
// The same over the fields a run is judged by.
bool isEligibleFocusRun(bool isFinalized, bool isRetained, std::int64_t focusedMs, std::int64_t end,
                        const CraftMeetingStarts& meetingStarts);

// Ready with the learned focus threshold (the lower median of the eligible
// outcomes), or learning while evidence is short or too few holds were kept.
CraftGateOutcome learningGate(const std::vector<CraftFocusOutcome>& focusOutcomes,
                              const std::vector<CraftPriorHoldOutcome>& priorHolds);
// The same over a compact focus history.
CraftGateOutcome learningGateOf(const CraftFocusHistory& history,
                                const std::vector<CraftPriorHoldOutcome>& priorHolds);
// The same over everything the input holds: its focus history and the
// outcomes given one by one.
CraftGateOutcome learningGate(const CraftPlannerInput& input);

}  // namespace orlune::CraftPlanner
