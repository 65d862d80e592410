#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "profile/engine/you_profile_claim_contributors.h"
#include "profile/engine/you_profile_evidence_split.h"
#include "profile/engine/you_profile_observation.h"
#include "profile/engine/you_profile_recurring_records.h"

namespace orlune::you_profile_recurring_evidence {

// ---- Focus shape: streams a day and the longest sustained stretch.

struct FocusShapeMeasure {
  double typicalStreamCount = 0;
  std::int64_t typicalLongestSustainedMs = 0;
  std::int64_t typicalMeetingFreeMs = 0;
  int streamDays = 0;
  bool operator==(const FocusShapeMeasure&) const = default;
};

FocusShapeMeasure focusShapeMeasure(const std::vector<YouProfileFact>& facts, std::int64_t standardDayMs);

std::optional<YouProfileObservation> focusShapeAcrossHalves(
    const YouProfileEvidenceSplit& split, const YouProfileClaimTenure& tenure,
    const std::optional<YouProfileRecentWindow>& recentWindow);
std::optional<YouProfileObservation> focusShapeRecent(const RecentContext& context);

// ---- Reliable focus: the local-time window that dependably holds the most
// sustained work.

WindowValues focusWindowValues(int startSlot, int lengthSlots, const std::vector<YouProfileFact>& facts,
                               std::int64_t standardDayMs);

// The best window of 2 to 6 slots with at least `minimumCases` days on both
// sides and clearly more focus inside; nullopt when none qualifies.
std::optional<RecentCandidate> bestFocusWindow(const std::vector<YouProfileFact>& facts, int minimumCases,
                                               std::int64_t standardDayMs);

using ReliableFocusClaim = std::pair<YouProfileReliableFocus, YouProfileObservation>;

std::optional<ReliableFocusClaim> reliableFocusAcrossHalves(
    const YouProfileEvidenceSplit& split, const YouProfileClaimTenure& tenure,
    const std::optional<YouProfileRecentWindow>& recentWindow);
std::optional<ReliableFocusClaim> reliableFocusRecent(const RecentContext& context);

// A day's contribution to an arm: its cases and metrics.
struct DayContribution {
  int cases = 0;
  std::vector<YouProfileContributionMetric> metrics;
  bool operator==(const DayContribution&) const = default;
};

// The mean focus of the other windows of `lengthSlots` slots on one day;
// nullopt without a focus summary or when no other window holds 1 ms.
std::optional<DayContribution> focusBaselineDay(const YouProfileFact& fact, int lengthSlots, int startSlot);

YouProfileContributionArm focusBaselineArm(YouProfileContributionRole role,
                                           const std::vector<YouProfileFact>& facts,
                                           const PeriodRange& fallbackPeriod,
                                           std::vector<YouProfileContributionMetric> values, int lengthSlots,
                                           int startSlot);

// An arm of the given days: sorted by day key, its period from the first to
// the last day (or `fallbackPeriod` without one), its case count summed.
YouProfileContributionArm assembleArm(YouProfileContributionRole role, const PeriodRange& fallbackPeriod,
                                      std::vector<YouProfileContributionMetric> values,
                                      std::vector<YouProfileContributionDay> days);

}  // namespace orlune::you_profile_recurring_evidence
