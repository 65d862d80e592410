#include "model/planning/craft_proposal_evidence.h"

#include <algorithm>

#include "model/day/focus_bucket.h"
#include "model/planning/craft_busy_time.h"

namespace orlune {

namespace {

// Adds each positive time of the run's types to the sums, meetings and
// unclassified time left out.
void addFocusTypeSum(WorkType type, std::int64_t ms, std::map<WorkType, std::int64_t>& sums) {
  if (ms <= 0 || type == WorkType::meeting || type == WorkType::unclassified) return;
  sums[type] += ms;
}

template <class Durations>
void addFocusTypeSums(const Durations& durations, std::map<WorkType, std::int64_t>& sums) {
  for (const auto& [type, ms] : durations) addFocusTypeSum(type, ms, sums);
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

std::int64_t usableLengthOf(std::int64_t start, std::int64_t end) { return end > start ? end - start : 0; }

}  // namespace

namespace CraftPlanner {

std::optional<CraftProposalEvidence> proposalEvidence(std::int64_t start, std::int64_t end,
                                                      std::int64_t thresholdMs,
                                                      const std::vector<CraftEvidenceSample>& evidenceSamples,
                                                      const Calendar& calendar) {
  return CraftEvidenceIndex(evidenceSamples, thresholdMs, calendar).evidence(start, end);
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
  return CraftEvidenceIndex(evidenceSamples, 0, calendar).expectedFocusMs(instant);
}

}  // namespace CraftPlanner

CraftEvidenceIndex::CraftEvidenceIndex(const std::vector<CraftEvidenceSample>& samples,
                                       std::int64_t thresholdMs, Calendar calendar)
    : thresholdMs_(thresholdMs), calendar_(std::move(calendar)) {
  auto history = std::make_shared<CraftFocusHistory>();
  for (const CraftEvidenceSample& sample : samples) history->add(sample);
  owned_ = std::move(history);
  history_ = owned_.get();
}

CraftEvidenceIndex::CraftEvidenceIndex(const CraftPlannerInput& input, std::int64_t thresholdMs)
    : thresholdMs_(thresholdMs), calendar_(input.calendar) {
  if (input.evidenceSamples.empty()) {
    history_ = &input.focusHistory;
    return;
  }
  auto history = std::make_shared<CraftFocusHistory>(input.focusHistory);
  for (const CraftEvidenceSample& sample : input.evidenceSamples) history->add(sample);
  owned_ = std::move(history);
  history_ = owned_.get();
}

CraftEvidenceIndex::SlotKey CraftEvidenceIndex::slotOf(std::int64_t instant) const {
  const Calendar::Components components = calendar_.components(instant);
  return {components.weekday, std::string(focusBucketKeyOfHour(components.hour))};
}

const std::vector<std::uint32_t>& CraftEvidenceIndex::samplesOf(const SlotKey& key) {
  // Grouped once for the history's values, whichever index asks.
  static const std::vector<std::uint32_t> none;
  const CraftFocusHistory::TextID bucket = history_->findText(key.bucket);
  if (bucket == CraftFocusHistory::kNoText) return none;
  return history_->samplesInSlot(key.weekday, bucket);
}

std::vector<std::int64_t> CraftEvidenceIndex::weekPeaks(const std::vector<std::uint32_t>* indices) const {
  // By week text number: equal numbers are equal week starts.
  const auto& samples = history_->compactSamples();
  std::vector<std::int64_t> peakByWeek(history_->textCount());
  std::vector<bool> seen(history_->textCount(), false);
  std::vector<CraftFocusHistory::TextID> weeks;
  const auto addPeak = [&](const CraftFocusHistory::Sample& sample) {
    if (sample.focusMs < thresholdMs_) return;
    if (!seen[sample.weekStart]) {
      seen[sample.weekStart] = true;
      weeks.push_back(sample.weekStart);
      peakByWeek[sample.weekStart] = sample.focusMs;
    } else {
      peakByWeek[sample.weekStart] = std::max(peakByWeek[sample.weekStart], sample.focusMs);
    }
  };
  if (indices) {
    for (const std::uint32_t index : *indices) addPeak(samples[index]);
  } else {
    for (const auto& sample : samples) addPeak(sample);
  }
  std::vector<std::int64_t> values;
  values.reserve(weeks.size());
  for (const auto week : weeks) values.push_back(peakByWeek[week]);
  return values;
}

const std::vector<std::int64_t>& CraftEvidenceIndex::baselinePeaks() {
  if (!baselinePeaks_) baselinePeaks_ = weekPeaks(nullptr);
  return *baselinePeaks_;
}

// Everything of the evidence but candidateUsableMs, which only the end
// decides: the samples of the slot that lasted at least the threshold, taken
// week by week at their peak, against the week peaks of every such sample.
std::optional<CraftProposalEvidence> CraftEvidenceIndex::evidenceOfSlot(const SlotKey& key) {
  const std::vector<std::uint32_t>& cohort = samplesOf(key);
  const std::vector<std::int64_t> cohortPeaks = weekPeaks(&cohort);
  if (static_cast<std::int64_t>(cohortPeaks.size()) < CraftPlanner::kMinimumComparableWeeks) {
    return std::nullopt;
  }
  const std::vector<std::int64_t>& baseline = baselinePeaks();
  if (baseline.empty()) return std::nullopt;
  std::map<WorkType, std::int64_t> sums;
  const auto& samples = history_->compactSamples();
  for (const std::uint32_t index : cohort) {
    const CraftFocusHistory::Sample& sample = samples[index];
    if (sample.focusMs < thresholdMs_) continue;
    history_->forEachWorkType(sample,
                              [&](WorkType type, std::int64_t ms) { addFocusTypeSum(type, ms, sums); });
  }
  CraftProposalEvidence evidence;
  evidence.comparableWeeks = static_cast<std::int64_t>(cohortPeaks.size());
  evidence.cohortMedianFocusMs = lowerMedian(cohortPeaks);
  evidence.retainedBaselineMedianFocusMs = lowerMedian(baseline);
  evidence.focusType = dominantOfFocusTypeSums(sums);
  return evidence;
}

// The lower median of the focus of every sample of the slot; 0 when none.
std::int64_t CraftEvidenceIndex::expectedOfSlot(const SlotKey& key) {
  const auto& samples = history_->compactSamples();
  std::vector<std::int64_t> values;
  for (const std::uint32_t index : samplesOf(key)) values.push_back(samples[index].focusMs);
  return lowerMedian(std::move(values));
}

std::optional<CraftProposalEvidence> CraftEvidenceIndex::evidence(std::int64_t start, std::int64_t end) {
  SlotKey key = slotOf(start);
  auto it = evidenceBySlot_.find(key);
  if (it == evidenceBySlot_.end()) {
    auto computed = evidenceOfSlot(key);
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
    const std::int64_t computed = expectedOfSlot(key);
    it = expectedBySlot_.emplace(std::move(key), computed).first;
  }
  return it->second;
}

}  // namespace orlune
