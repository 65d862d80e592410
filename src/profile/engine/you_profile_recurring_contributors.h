#pragma once

#include <optional>

#include "profile/engine/you_profile_evidence_split.h"
#include "profile/engine/you_profile_focus_families.h"
#include "profile/engine/you_profile_observation.h"
#include "profile/engine/you_profile_recent_window.h"

namespace orlune {
class Calendar;
}

namespace orlune::you_profile_recurring_evidence {

// The claim with the days and totals behind it: arms over the older and the
// newer half (a recurring claim) or over the recent window (a recent claim),
// and for a claim with a window variant the recent arms on the variant.
// Findings outside the seven recurring families come back unchanged.
YouProfileObservation attachContributors(const YouProfileObservation& observation,
                                         const std::optional<YouProfileEvidenceSplit>& split,
                                         const std::optional<YouProfileRecentWindow>& recentWindow,
                                         const Calendar& calendar);

// One day's browser contribution for the meeting-bounded or the other-free
// side; nullopt unless both sides were active and carry a median dwell.
std::optional<DayContribution> browserDay(const YouProfileFact& fact, bool meetingBounded);

}  // namespace orlune::you_profile_recurring_evidence
