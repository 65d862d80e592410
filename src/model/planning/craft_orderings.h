#pragma once

#include <cstdint>
#include <vector>

#include "base/calendar.h"
#include "model/planning/craft_history.h"
#include "model/planning/craft_interval.h"
#include "model/planning/craft_planning_event.h"

namespace orlune::CraftPlanner {

// Slot a comes before slot b when the expected focus at its start is greater;
// with equal expected focus, the earlier start first.
bool slotOrder(const CraftInterval& a, const CraftInterval& b,
               const std::vector<CraftEvidenceSample>& evidenceSamples, const Calendar& calendar);

// Whether a start t fits [lower, upper] for the duration: lower ≤ t and
// t + duration ≤ upper.
inline bool fitsWindow(std::int64_t start, std::int64_t lower, std::int64_t upper, std::int64_t durationMs) {
  return lower <= start && start + durationMs <= upper;
}

// Longer meetings first (a negative length counts as 0); equal lengths by
// occurrence key, a missing key read as the empty text.
bool movableMeetingOrder(const CraftPlanningEvent& a, const CraftPlanningEvent& b);

}  // namespace orlune::CraftPlanner
