#include "profile/engine/you_profile_evidence_split.h"

namespace orlune {

std::optional<YouProfileEvidenceSplit> YouProfileEvidenceSplit::make(
    const std::vector<YouProfileWeekMetric>& completedWeeks, std::int64_t standardDayMs) {
  if (completedWeeks.size() < 4) return std::nullopt;
  const std::size_t olderCount = completedWeeks.size() / 2;
  YouProfileEvidenceSplit split;
  split.weighting.standardDayMs = standardDayMs;
  for (std::size_t index = 0; index < completedWeeks.size(); ++index) {
    const auto& week = completedWeeks[index];
    auto& facts = index < olderCount ? split.discovery : split.confirmation;
    auto& weeks = index < olderCount ? split.discoveryWeeks : split.confirmationWeeks;
    facts.insert(facts.end(), week.facts.begin(), week.facts.end());
    weeks.push_back(week.range.start);
  }
  if (split.discovery.size() < 5 || split.confirmation.size() < 5) return std::nullopt;
  return split;
}

std::optional<YouProfileClaimTenure> YouProfileEvidenceSplit::evidencePeriod(
    const YouProfileEvidenceSplit& split) {
  auto range = you_profile_cohorts::period(split.discovery);
  if (const auto newer = you_profile_cohorts::period(split.confirmation)) {
    if (!range) {
      range = newer;
    } else {
      if (newer->start < range->start) range->start = newer->start;
      if (newer->end > range->end) range->end = newer->end;
    }
  }
  if (!range) return std::nullopt;
  return YouProfileClaimTenure{
      range->start, range->end,
      static_cast<int>(split.discoveryWeeks.size() + split.confirmationWeeks.size())};
}

}  // namespace orlune
