#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/calendar.h"
#include "model/planning/craft_focus_history.h"
#include "model/planning/craft_history.h"
#include "model/planning/craft_planner_input.h"
#include "model/planning/craft_proposal_drafts.h"
#include "things/work_type.h"

namespace orlune::CraftPlanner {

// Evidence is given only when at least this many weeks are comparable.
inline constexpr std::int64_t kMinimumComparableWeeks = 3;

// The evidence of a candidate hold [start, end): the samples of the same
// weekday and time-of-day bucket as start that lasted at least the threshold,
// taken week by week at their peak, against the peaks of every qualifying
// sample. None when fewer than three weeks are comparable.
std::optional<CraftProposalEvidence> proposalEvidence(std::int64_t start, std::int64_t end,
                                                      std::int64_t thresholdMs,
                                                      const std::vector<CraftEvidenceSample>& evidenceSamples,
                                                      const Calendar& calendar);

// The work type with the largest positive total, meetings and unclassified
// time left out; equal totals go to the lower raw value as text. None when no
// type has time.
std::optional<WorkType> dominantFocusType(const std::vector<std::map<WorkType, std::int64_t>>& durations);
// The same over the runs' own durations.
std::optional<WorkType> dominantFocusType(const std::vector<const CraftWorkTypeDurations*>& durations);

// The lower median of the focus of the samples on the instant's weekday and
// in its time-of-day bucket; 0 when there are none.
std::int64_t expectedFocusMs(std::int64_t instant, const std::vector<CraftEvidenceSample>& evidenceSamples,
                             const Calendar& calendar);

}  // namespace orlune::CraftPlanner

namespace orlune {

// The evidence arithmetic of one draft, with the per-slot results kept: the
// planner asks for the same weekday and bucket many times. Gives exactly what
// the functions above give. The samples are grouped by weekday and bucket
// once, on the first question.
class CraftEvidenceIndex {
 public:
  // Over the samples given (copied).
  CraftEvidenceIndex(const std::vector<CraftEvidenceSample>& samples, std::int64_t thresholdMs,
                     Calendar calendar);
  // Over the input's samples: its focus history and those given one by one.
  // Refers to the input's history; use it only while the input lives.
  CraftEvidenceIndex(const CraftPlannerInput& input, std::int64_t thresholdMs);

  std::optional<CraftProposalEvidence> evidence(std::int64_t start, std::int64_t end);
  std::int64_t expectedFocusMs(std::int64_t instant);

 private:
  struct SlotKey {
    int weekday;
    std::string bucket;
    auto operator<=>(const SlotKey&) const = default;
  };
  SlotKey slotOf(std::int64_t instant) const;
  // The indices of the samples of the slot, in the history's order.
  const std::vector<std::uint32_t>& samplesOf(const SlotKey& key);
  std::optional<CraftProposalEvidence> evidenceOfSlot(const SlotKey& key);
  std::int64_t expectedOfSlot(const SlotKey& key);
  // The week peaks of every qualifying sample, once.
  const std::vector<std::int64_t>& baselinePeaks();
  // Each week's largest focus among the samples at or above the threshold,
  // of the samples listed (all of them without a list), weeks in the order
  // they first appear.
  std::vector<std::int64_t> weekPeaks(const std::vector<std::uint32_t>* samples) const;

  std::shared_ptr<const CraftFocusHistory> owned_;
  const CraftFocusHistory* history_ = nullptr;
  std::int64_t thresholdMs_;
  Calendar calendar_;
  std::optional<std::vector<std::int64_t>> baselinePeaks_;
  std::map<SlotKey, std::optional<CraftProposalEvidence>> evidenceBySlot_;
  std::map<SlotKey, std::int64_t> expectedBySlot_;
};

}  // namespace orlune
