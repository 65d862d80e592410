#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profile/engine/you_profile_claim_contributors.h"
#include "profile/engine/you_profile_evidence_split.h"
#include "profile/engine/you_profile_observation.h"
#include "profile/engine/you_profile_recurring_observation.h"
#include "profile/engine/you_profile_recurring_records.h"

namespace orlune {
class Calendar;
}

namespace orlune::you_profile_recurring_evidence {

// ---- Meeting recovery: back into focus after meetings against after pauses.

struct RecoveryTotals {
  int meetingRecoveries = 0;
  int ordinaryRecoveries = 0;
  double meetingMeanMs = 0;
  double ordinaryMeanMs = 0;
  int meetingCensored = 0;
  bool operator==(const RecoveryTotals&) const = default;
};

RecoveryTotals recoveryTotals(const std::vector<YouProfileFact>& facts);

std::optional<YouProfileObservation> meetingRecoveryAcrossHalves(
    const std::vector<YouProfileFact>& discovery, const std::vector<YouProfileFact>& confirmation,
    const std::vector<std::string>& discoveryWeeks, const std::vector<std::string>& confirmationWeeks,
    const YouProfileClaimTenure& tenure, const std::optional<YouProfileRecentWindow>& recentWindow);
std::optional<YouProfileObservation> meetingRecoveryRecent(const RecentContext& context);

YouProfileContributionArm ordinaryRecoveryArm(YouProfileContributionRole role,
                                              const std::vector<YouProfileFact>& facts,
                                              const PeriodRange& fallbackPeriod,
                                              std::vector<YouProfileContributionMetric> values);

// ---- Meeting placement inside the focus window.

std::optional<YouProfileObservation> meetingPlacementRecent(const RecentContext& context,
                                                            int focusStartMinute, int focusEndMinute);

YouProfileContributionArm meetingPlacementArm(YouProfileContributionRole role,
                                              const std::vector<YouProfileFact>& facts,
                                              const PeriodRange& fallbackPeriod,
                                              std::vector<YouProfileContributionMetric> values, int startSlot,
                                              int endSlot);

// ---- Browser fragmentation between meetings against other free time.

struct BrowserTotals {
  std::int64_t meetingBoundedWeightMs = 0;
  std::int64_t otherFreeWeightMs = 0;
  double meetingBoundedSwitches = 0;
  double otherFreeSwitches = 0;
  std::int64_t meetingBoundedMedianDwellMs = 0;
  std::int64_t otherFreeMedianDwellMs = 0;
  int days = 0;
  bool operator==(const BrowserTotals&) const = default;
};

BrowserTotals browserTotals(const std::vector<YouProfileFact>& facts, std::int64_t standardDayMs);
// Switches an hour; 0 when the weight is below 1 ms.
double browserSwitchRate(double switches, std::int64_t weightMs);
bool browserFragmentationQualifies(const BrowserTotals& totals);

std::optional<YouProfileObservation> browserFragmentationAcrossHalves(
    const YouProfileEvidenceSplit& split, const YouProfileClaimTenure& tenure,
    const std::optional<YouProfileRecentWindow>& recentWindow);
std::optional<YouProfileObservation> browserFragmentationRecent(const RecentContext& context);

// ---- Research before creation.

struct SequenceCounts {
  int forward = 0;
  int reverse = 0;
  bool operator==(const SequenceCounts&) const = default;
};

SequenceCounts sequenceCounts(const std::vector<YouProfileFact>& facts);

std::optional<YouProfileObservation> researchToCreationAcrossHalves(
    const std::vector<YouProfileFact>& discovery, const std::vector<YouProfileFact>& confirmation,
    const std::vector<std::string>& discoveryWeeks, const std::vector<std::string>& confirmationWeeks,
    const YouProfileClaimTenure& tenure, const std::optional<YouProfileRecentWindow>& recentWindow);
std::optional<YouProfileObservation> researchToCreationRecent(const RecentContext& context);

// ---- Schedule deviation: off-schedule work on one weekday and side.

using ScheduleDeviationClaim = std::pair<YouProfileScheduleDeviation, YouProfileObservation>;

std::optional<ScheduleDeviationClaim> scheduleDeviationAcrossHalves(
    const std::vector<YouProfileFact>& discovery, const std::vector<YouProfileFact>& confirmation,
    const std::vector<std::string>& discoveryWeeks, const std::vector<std::string>& confirmationWeeks,
    const YouProfileClaimTenure& tenure, const std::optional<YouProfileRecentWindow>& recentWindow,
    const Calendar& calendar);

}  // namespace orlune::you_profile_recurring_evidence
