#include "model/planning/craft_orderings.h"

#include "model/planning/craft_proposal_evidence.h"

namespace orlune::CraftPlanner {

bool slotOrder(const CraftInterval& a, const CraftInterval& b,
               const std::vector<CraftEvidenceSample>& evidenceSamples, const Calendar& calendar) {
  const std::int64_t focusA = expectedFocusMs(a.start, evidenceSamples, calendar);
  const std::int64_t focusB = expectedFocusMs(b.start, evidenceSamples, calendar);
  if (focusA != focusB) return focusA > focusB;
  return a.start < b.start;
}

bool movableMeetingOrder(const CraftPlanningEvent& a, const CraftPlanningEvent& b) {
  const std::int64_t lengthA = a.lengthOrZero();
  const std::int64_t lengthB = b.lengthOrZero();
  if (lengthA != lengthB) return lengthA > lengthB;
  static const std::string kNoKey;
  return a.occurrenceKey.value_or(kNoKey) < b.occurrenceKey.value_or(kNoKey);
}

}  // namespace orlune::CraftPlanner
