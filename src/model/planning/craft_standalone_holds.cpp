#include "model/planning/craft_standalone_holds.h"

#include <algorithm>

#include "model/planning/craft_anchor_starts.h"
#include "model/planning/craft_busy_time.h"

namespace orlune::CraftPlanner {

std::string standaloneHoldKey(const std::string& targetWeekStart, std::int64_t holdStart) {
  return targetWeekStart + ":standalone:" + std::to_string(holdStart);
}

std::vector<CraftStandaloneHoldDraft> standaloneHolds(const CraftPlannerInput& input,
                                                      const std::vector<CraftDayEnvelope>& workdayEnvelopes,
                                                      const std::vector<CraftInterval>& busyAfter,
                                                      const std::vector<CraftInterval>& reserved,
                                                      std::int64_t thresholdMs) {
  CraftEvidenceIndex evidence(input, thresholdMs);
  return standaloneHolds(input, workdayEnvelopes, busyAfter, reserved, thresholdMs, evidence);
}

std::vector<CraftStandaloneHoldDraft> standaloneHolds(const CraftPlannerInput& input,
                                                      const std::vector<CraftDayEnvelope>& workdayEnvelopes,
                                                      const std::vector<CraftInterval>& busyAfter,
                                                      const std::vector<CraftInterval>& reserved,
                                                      std::int64_t thresholdMs,
                                                      CraftEvidenceIndex& evidence) {
  std::vector<CraftStandaloneHoldDraft> result;
  if (thresholdMs <= 0) return result;
  std::vector<CraftInterval> claimed = reserved;
  for (const CraftDayEnvelope& envelope : workdayEnvelopes) {
    for (const CraftInterval& gap :
         freeIntervals(envelope.interval.start, envelope.interval.end, busyAfter)) {
      if (gap.length() < thresholdMs) continue;
      std::vector<CraftStandaloneHoldDraft> candidates;
      for (const std::int64_t s : anchorStarts(gap.start, gap.end, thresholdMs, input.calendar)) {
        const CraftInterval hold{s, s + thresholdMs};
        if (std::any_of(claimed.begin(), claimed.end(),
                        [&](const CraftInterval& c) { return c.overlaps(hold); })) {
          continue;
        }
        std::optional<CraftProposalEvidence> holdEvidence = evidence.evidence(hold.start, hold.end);
        if (!holdEvidence) continue;
        candidates.push_back({standaloneHoldKey(input.targetWeekStart, s), hold, *holdEvidence});
      }
      if (candidates.empty()) continue;
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const CraftStandaloneHoldDraft& a, const CraftStandaloneHoldDraft& b) {
                         if (a.evidence.cohortMedianFocusMs != b.evidence.cohortMedianFocusMs) {
                           return a.evidence.cohortMedianFocusMs > b.evidence.cohortMedianFocusMs;
                         }
                         return a.hold.start < b.hold.start;
                       });
      claimed.push_back(candidates.front().hold);
      result.push_back(std::move(candidates.front()));
    }
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const CraftStandaloneHoldDraft& a, const CraftStandaloneHoldDraft& b) {
                     return a.hold.start < b.hold.start;
                   });
  return result;
}

}  // namespace orlune::CraftPlanner
