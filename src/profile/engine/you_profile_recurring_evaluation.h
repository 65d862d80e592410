#pragma once

#include <optional>
#include <vector>

#include "profile/engine/you_profile_cohorts.h"
#include "profile/engine/you_profile_observation.h"

namespace orlune {

class Calendar;

// The recurring claims of the profile: the seven families' observations in
// evaluation order, each with its contributors, and the reliable focus
// window (across the halves, or else over the last two weeks).
struct YouProfileRecurringEvaluation {
  std::vector<YouProfileObservation> observations;
  std::optional<YouProfileReliableFocus> reliableFocus;
  std::optional<YouProfileReliableFocus> recentReliableFocus;  // only without reliableFocus
  bool operator==(const YouProfileRecurringEvaluation&) const = default;
};

namespace you_profile_recurring_evidence {

// Runs every family over the halves, falling back to the last two weeks
// when the halves give nothing. Never fails; pure.
YouProfileRecurringEvaluation evaluate(const YouProfileCohorts& cohorts, const Calendar& calendar);

// The meeting placement claim across the halves for a focus window.
std::optional<YouProfileObservation> meetingPlacementAcrossHalves(
    const YouProfileEvidenceSplit& split, const YouProfileClaimTenure& tenure,
    const std::optional<YouProfileRecentWindow>& recentWindow, int startMinute, int endMinute);

}  // namespace you_profile_recurring_evidence
}  // namespace orlune
