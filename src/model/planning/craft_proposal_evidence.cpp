#include "model/planning/craft_proposal_evidence.h"

#include <algorithm>

#include "model/day/focus_bucket.h"
#include "model/planning/craft_busy_time.h"

namespace orlune {

namespace {

// Adds each positive time of the run's types to the sums, meetings and
// unclassified time left out.
template <class Durations>
void addFocusTypeSums(const Durations& durations, std::map<WorkType, std::int64_t>& sums) {
  for (const auto& [type, ms] : durations) {
    if (ms <= 0 || type == WorkType::meeting || type == WorkType::unclassified) continue;
    sums[type] += ms;
  }
}

std::optional<WorkType> dominantOfFocusTypeSums(const std::map<WorkType, std::int64_t>& sums) {
  std::optional<WorkType> best;
  std::int64_t bestSum = 0;
  for (const auto& [type, sum] : sums) {
    if (!best || sum > bestSum || (sum == bestSum && workTypeRawValue(type) < workTypeRawValue(*best))) {
      best = type;
      bestSum = sum;
    }
  }
  return best;
}

// The largest focus of each week among the samples, one value per week.
std::vector<std::int64_t> weekPeaksOfSamples(const std::vector<const CraftEvidenceSample*>& samples) {
  std::map<std::string, std::int64_t> peaks;
  for (const CraftEvidenceSample* sample : samples) {
    auto [it, inserted] = peaks.emplace(sample->weekStart, sample->focusMs);
    if (!inserted) it->second = std::max(it->second, sample->focusMs);
  }
  std::vector<std::int64_t> values;
  values.reserve(peaks.size());
  for (const auto& [week, peak] : peaks) values.push_back(peak);
  return values;
}

// Everything of the evidence but candidateUsableMs, which only the end
// decides.
std::optional<CraftProposalEvidence> evidenceOfSlot(int weekday, std::string_view bucket,
                                                    std::int64_t thresholdMs,
                                                    const std::vector<CraftEvidenceSample>& samples) {
  std::vector<const CraftEvidenceSample*> cohort;
  std::vector<const CraftEvidenceSample*> baseline;
  for (const CraftEvidenceSample& sample : samples) {
    if (sample.focusMs < thresholdMs) continue;
    baseline.push_back(&sample);
    if (sample.weekday == weekday && sample.focusBucket == bucket) cohort.push_back(&sample);
  }
  const std::vector<std::int64_t> cohortPeaks = weekPeaksOfSamples(cohort);
  if (static_cast<std::int64_t>(cohortPeaks.size()) < CraftPlanner::kMinimumComparableWeeks) {
    return std::nullopt;
  }
  const std::vector<std::int64_t> baselinePeaks = weekPeaksOfSamples(baseline);
  if (baselinePeaks.empty()) return std::nullopt;
  std::vector<const CraftWorkTypeDurations*> durations;
  durations.reserve(cohort.size());
  for (const CraftEvidenceSample* sample : cohort) durations.push_back(&sample->focusTypeDurations);
  CraftProposalEvidence evidence;
  evidence.comparableWeeks = static_cast<std::int64_t>(cohortPeaks.size());
  evidence.cohortMedianFocusMs = lowerMedian(cohortPeaks);
  evidence.retainedBaselineMedianFocusMs = lowerMedian(baselinePeaks);
  evidence.focusType = CraftPlanner::dominantFocusType(durations);
  return evidence;
}

std::int64_t expectedFocusOfSlot(int weekday, std::string_view bucket,
                                 const std::vector<CraftEvidenceSample>& samples) {
  std::vector<std::int64_t> values;
  for (const CraftEvidenceSample& sample : samples) {
    if (sample.weekday == weekday && sample.focusBucket == bucket) values.push_back(sample.focusMs);
  }
  return lowerMedian(std::move(values));
}

std::int64_t usableLengthOf(std::int64_t start, std::int64_t end) { return end > start ? end - start : 0; }

}  // namespace

namespace CraftPlanner {

std::optional<CraftProposalEvidence> proposalEvidence(std::int64_t start, std::int64_t end,
                                                      std::int64_t thresholdMs,
                                                      const std::vector<CraftEvidenceSample>& evidenceSamples,
                                                      const Calendar& calendar) {
  std::optional<CraftProposalEvidence> evidence = evidenceOfSlot(
      calendar.components(start).weekday, focusBucketKey(start, calendar), thresholdMs, evidenceSamples);
  if (evidence) evidence->candidateUsableMs = usableLengthOf(start, end);
  return evidence;
}

std::optional<WorkType> dominantFocusType(const std::vector<std::map<WorkType, std::int64_t>>& durations) {
  std::map<WorkType, std::int64_t> sums;
  for (const auto& dictionary : durations) addFocusTypeSums(dictionary, sums);
  return dominantOfFocusTypeSums(sums);
}

std::optional<WorkType> dominantFocusType(const std::vector<const CraftWorkTypeDurations*>& durations) {
  std::map<WorkType, std::int64_t> sums;
  for (const CraftWorkTypeDurations* dictionary : durations) addFocusTypeSums(*dictionary, sums);
  return dominantOfFocusTypeSums(sums);
}

std::int64_t expectedFocusMs(std::int64_t instant, const std::vector<CraftEvidenceSample>& evidenceSamples,
                             const Calendar& calendar) {
  return expectedFocusOfSlot(calendar.components(instant).weekday, focusBucketKey(instant, calendar),
                             evidenceSamples);
}

}  // namespace CraftPlanner

CraftEvidenceIndex::CraftEvidenceIndex(const std::vector<CraftEvidenceSample>& samples,
                                       std::int64_t thresholdMs, Calendar calendar)
    : samples_(samples), thresholdMs_(thresholdMs), calendar_(std::move(calendar)) {}

CraftEvidenceIndex::SlotKey CraftEvidenceIndex::slotOf(std::int64_t instant) const {
  const Calendar::Components components = calendar_.components(instant);
  return {components.weekday, std::string(focusBucketKeyOfHour(components.hour))};
}

std::optional<CraftProposalEvidence> CraftEvidenceIndex::evidence(std::int64_t start, std::int64_t end) {
  SlotKey key = slotOf(start);
  auto it = evidenceBySlot_.find(key);
  if (it == evidenceBySlot_.end()) {
    auto computed = evidenceOfSlot(key.weekday, key.bucket, thresholdMs_, samples_);
    it = evidenceBySlot_.emplace(std::move(key), std::move(computed)).first;
  }
  std::optional<CraftProposalEvidence> result = it->second;
  if (result) result->candidateUsableMs = usableLengthOf(start, end);
  return result;
}

std::int64_t CraftEvidenceIndex::expectedFocusMs(std::int64_t instant) {
  SlotKey key = slotOf(instant);
  auto it = expectedBySlot_.find(key);
  if (it == expectedBySlot_.end()) {
    const std::int64_t computed = expectedFocusOfSlot(key.weekday, key.bucket, samples_);
    it = expectedBySlot_.emplace(std::move(key), computed).first;
  }
  return it->second;
}

}  // namespace orlune
