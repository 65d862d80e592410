#include "profile/engine/you_profile_meeting_tool_families.h"

#include <algorithm>

#include "base/rounding.h"
#include "profile/engine/cohort_statistics.h"
#include "profile/engine/insight_direction.h"
#include "profile/engine/you_profile_focus_families.h"

namespace orlune::you_profile_recurring_evidence {

namespace {

std::optional<InsightDirection> familyDirection(InsightDirectionRule rule, double value, double baseline) {
  return compareInsightDirection(rule, value, baseline).direction;
}

bool recoveryLonger(const RecoveryTotals& totals) {
  return familyDirection(InsightDirectionRule::duration, totals.meetingMeanMs, totals.ordinaryMeanMs) ==
         InsightDirection::higher;
}

FamilyClaim recoveryClaim(const RecoveryTotals& shown, int recovered, int baseline, int censored,
                          std::string comparison) {
  FamilyClaim claim;
  claim.id = "meetings.recovery";
  claim.section = YouProfileSectionID::collaborationAndMeetings;
  claim.finding.payload = YouProfileMeetingRecovery{roundedMs(shown.meetingMeanMs),
                                                    roundedMs(shown.ordinaryMeanMs), recovered, censored};
  claim.comparison = std::move(comparison);
  claim.calculation = YouProfileCalculation::meetingVersusOrdinaryRecovery;
  claim.relevance = 90;
  claim.candidateCases = recovered;
  claim.baselineCases = baseline;
  claim.exceptions = {YouProfileEvidenceException{YouProfileEvidenceExceptionKind::censoredCases, censored}};
  claim.censoredCases = censored;
  return claim;
}

FamilyClaim placementClaim(int startMinute, int endMinute, int meetingDays, std::string comparison) {
  FamilyClaim claim;
  claim.id = "meetings.focus-placement";
  claim.section = YouProfileSectionID::collaborationAndMeetings;
  claim.finding.payload = YouProfileMeetingPlacement{startMinute, endMinute, meetingDays};
  claim.comparison = std::move(comparison);
  claim.calculation = YouProfileCalculation::focusWindowVersusEqualWindows;
  claim.relevance = 80;
  claim.candidateCases = meetingDays;
  return claim;
}

YouProfileBrowserFragmentation browserFinding(const BrowserTotals& totals) {
  return YouProfileBrowserFragmentation{
      browserSwitchRate(totals.meetingBoundedSwitches, totals.meetingBoundedWeightMs),
      browserSwitchRate(totals.otherFreeSwitches, totals.otherFreeWeightMs),
      totals.meetingBoundedMedianDwellMs, totals.otherFreeMedianDwellMs};
}

FamilyClaim browserClaim(const BrowserTotals& shown, int days, std::string comparison) {
  FamilyClaim claim;
  claim.id = "tools.browser-fragmentation";
  claim.section = YouProfileSectionID::toolsAndFlow;
  claim.finding.payload = browserFinding(shown);
  claim.comparison = std::move(comparison);
  claim.calculation = YouProfileCalculation::meetingBoundedVersusOtherFreeTime;
  claim.relevance = 95;
  claim.candidateCases = days;
  claim.baselineCases = days;
  return claim;
}

bool forwardOutnumbers(const SequenceCounts& counts) {
  return familyDirection(InsightDirectionRule::ratio, counts.forward, counts.reverse) ==
         InsightDirection::higher;
}

FamilyClaim researchClaim(const SequenceCounts& counts, std::string comparison) {
  FamilyClaim claim;
  claim.id = "tools.research-to-creation";
  claim.section = YouProfileSectionID::toolsAndFlow;
  claim.finding.payload = YouProfileResearchToCreation{counts.forward, counts.reverse};
  claim.comparison = std::move(comparison);
  claim.calculation = YouProfileCalculation::forwardVersusReverseSequence;
  claim.relevance = 90;
  claim.candidateCases = counts.forward;
  claim.baselineCases = counts.reverse;
  return claim;
}

}  // namespace

RecoveryTotals recoveryTotals(const std::vector<YouProfileFact>& facts) {
  RecoveryTotals totals;
  std::int64_t meetingMs = 0;
  std::int64_t ordinaryMs = 0;
  for (const auto& fact : facts) {
    totals.meetingRecoveries += static_cast<int>(fact.meetingRecovery.recoveredCount);
    totals.ordinaryRecoveries += static_cast<int>(fact.ordinaryRecovery.recoveredCount);
    totals.meetingCensored += static_cast<int>(fact.meetingRecovery.censoredCount);
    meetingMs += fact.meetingRecovery.totalRecoveryMs;
    ordinaryMs += fact.ordinaryRecovery.totalRecoveryMs;
  }
  if (totals.meetingRecoveries >= 1)
    totals.meetingMeanMs = static_cast<double>(meetingMs) / totals.meetingRecoveries;
  if (totals.ordinaryRecoveries >= 1)
    totals.ordinaryMeanMs = static_cast<double>(ordinaryMs) / totals.ordinaryRecoveries;
  return totals;
}

std::optional<YouProfileObservation> meetingRecoveryAcrossHalves(
    const std::vector<YouProfileFact>& discovery, const std::vector<YouProfileFact>& confirmation,
    const std::vector<std::string>& discoveryWeeks, const std::vector<std::string>& confirmationWeeks,
    const YouProfileClaimTenure& tenure, const std::optional<YouProfileRecentWindow>& recentWindow) {
  const RecoveryTotals older = recoveryTotals(discovery);
  const RecoveryTotals newer = recoveryTotals(confirmation);
  if (older.meetingRecoveries < 5 || older.ordinaryRecoveries < 5 || newer.meetingRecoveries < 5 ||
      newer.ordinaryRecoveries < 5)
    return std::nullopt;
  if (!recoveryLonger(older) || !recoveryLonger(newer)) return std::nullopt;
  std::optional<YouProfileWindowVariant> variant;
  if (recentWindow) {
    const RecoveryTotals recent = recoveryTotals(recentWindow->facts);
    if (recent.meetingRecoveries < 5 || recent.ordinaryRecoveries < 5) {
      variant = variantFrame(*recentWindow);
    } else {
      variant = measuredVariant(*recentWindow, recoveryLonger(recent),
                                YouProfileWindowMeasurement{YouProfileWindowMeasurement::MeetingRecovery{
                                    roundedMs(recent.meetingMeanMs), roundedMs(recent.ordinaryMeanMs)}});
    }
  }
  FamilyClaim claim = recoveryClaim(newer, older.meetingRecoveries + newer.meetingRecoveries,
                                    older.ordinaryRecoveries + newer.ordinaryRecoveries,
                                    older.meetingCensored + newer.meetingCensored,
                                    "Recovery after detected meetings versus returns from ordinary pauses");
  return halvesObservation({discovery, confirmation, discoveryWeeks, confirmationWeeks}, tenure,
                           std::move(claim), std::move(variant));
}

std::optional<YouProfileObservation> meetingRecoveryRecent(const RecentContext& context) {
  const RecoveryTotals recent = recoveryTotals(context.window.facts);
  if (recent.meetingRecoveries < 3 || recent.ordinaryRecoveries < 3 || !recoveryLonger(recent))
    return std::nullopt;
  return recentObservation(
      context,
      recoveryClaim(
          recent, recent.meetingRecoveries, recent.ordinaryRecoveries, recent.meetingCensored,
          "Recovery after detected meetings versus returns from ordinary pauses over the last two weeks"));
}

YouProfileContributionArm ordinaryRecoveryArm(YouProfileContributionRole role,
                                              const std::vector<YouProfileFact>& facts,
                                              const PeriodRange& fallbackPeriod,
                                              std::vector<YouProfileContributionMetric> values) {
  std::vector<YouProfileContributionDay> days;
  for (const auto& fact : facts) {
    if (fact.ordinaryRecovery.recoveredCount < 1) continue;
    days.push_back(YouProfileContributionDay{
        fact.day,
        static_cast<int>(fact.ordinaryRecovery.recoveredCount),
        {YouProfileContributionMetric::integer(YouProfileContributionMetricKind::recoveryMs,
                                               fact.ordinaryRecovery.totalRecoveryMs)}});
  }
  return assembleArm(role, fallbackPeriod, std::move(values), std::move(days));
}

std::optional<YouProfileObservation> meetingPlacementRecent(const RecentContext& context,
                                                            int focusStartMinute, int focusEndMinute) {
  const auto counts = meetingPlacementDays(context.window.facts, focusStartMinute / 30, focusEndMinute / 30);
  if (counts.meetingDays < 3) return std::nullopt;
  return recentObservation(
      context, placementClaim(focusStartMinute, focusEndMinute, counts.meetingDays,
                              "Detected meeting placement within the focus window over the last two weeks"));
}

YouProfileContributionArm meetingPlacementArm(YouProfileContributionRole role,
                                              const std::vector<YouProfileFact>& facts,
                                              const PeriodRange& fallbackPeriod,
                                              std::vector<YouProfileContributionMetric> values, int startSlot,
                                              int endSlot) {
  std::vector<YouProfileContributionDay> days;
  for (const auto& fact : facts) {
    days.push_back(YouProfileContributionDay{
        fact.day,
        1,
        {YouProfileContributionMetric::integer(
            YouProfileContributionMetricKind::meetingPlacementMs,
            slotSum(fact.meetingPlacement.millisecondsByHalfHour, startSlot, endSlot))}});
  }
  return assembleArm(role, fallbackPeriod, std::move(values), std::move(days));
}

BrowserTotals browserTotals(const std::vector<YouProfileFact>& facts, std::int64_t standardDayMs) {
  BrowserTotals totals;
  std::vector<std::pair<std::int64_t, std::int64_t>> boundedDwell;
  std::vector<std::pair<std::int64_t, std::int64_t>> otherDwell;
  for (const auto& fact : facts) {
    const auto& bounded = fact.browserFragmentation.meetingBounded;
    const auto& other = fact.browserFragmentation.otherFree;
    if (bounded.activeMs < 1 || other.activeMs < 1 || !bounded.medianDwellMs || !other.medianDwellMs)
      continue;
    const std::int64_t boundedWeight = dayWeightMs(fact, bounded.activeMs, standardDayMs);
    const std::int64_t otherWeight = dayWeightMs(fact, other.activeMs, standardDayMs);
    totals.meetingBoundedWeightMs += boundedWeight;
    totals.otherFreeWeightMs += otherWeight;
    totals.meetingBoundedSwitches += static_cast<double>(bounded.siteSwitchCount) *
                                     static_cast<double>(boundedWeight) /
                                     static_cast<double>(bounded.activeMs);
    totals.otherFreeSwitches += static_cast<double>(other.siteSwitchCount) *
                                static_cast<double>(otherWeight) / static_cast<double>(other.activeMs);
    boundedDwell.emplace_back(*bounded.medianDwellMs, boundedWeight);
    otherDwell.emplace_back(*other.medianDwellMs, otherWeight);
    ++totals.days;
  }
  totals.meetingBoundedMedianDwellMs = you_profile_cohorts::weightedMedian(std::move(boundedDwell));
  totals.otherFreeMedianDwellMs = you_profile_cohorts::weightedMedian(std::move(otherDwell));
  return totals;
}

double browserSwitchRate(double switches, std::int64_t weightMs) {
  if (weightMs < 1) return 0;
  return switches * 3'600'000.0 / static_cast<double>(weightMs);
}

bool browserFragmentationQualifies(const BrowserTotals& totals) {
  if (totals.otherFreeWeightMs < 1) return false;
  const double otherRate = browserSwitchRate(totals.otherFreeSwitches, totals.otherFreeWeightMs);
  if (!(otherRate > 0)) return false;
  const double boundedRate = browserSwitchRate(totals.meetingBoundedSwitches, totals.meetingBoundedWeightMs);
  if (!(boundedRate / otherRate > 1.2)) return false;
  return familyDirection(InsightDirectionRule::duration,
                         static_cast<double>(totals.meetingBoundedMedianDwellMs),
                         static_cast<double>(totals.otherFreeMedianDwellMs)) == InsightDirection::lower;
}

std::optional<YouProfileObservation> browserFragmentationAcrossHalves(
    const YouProfileEvidenceSplit& split, const YouProfileClaimTenure& tenure,
    const std::optional<YouProfileRecentWindow>& recentWindow) {
  const BrowserTotals older = browserTotals(split.discovery, split.weighting.standardDayMs);
  const BrowserTotals newer = browserTotals(split.confirmation, split.weighting.standardDayMs);
  if (older.days < 5 || newer.days < 5 || !browserFragmentationQualifies(older) ||
      !browserFragmentationQualifies(newer))
    return std::nullopt;
  std::optional<YouProfileWindowVariant> variant;
  if (recentWindow) {
    const BrowserTotals recent = browserTotals(recentWindow->facts, recentWindow->weighting.standardDayMs);
    if (recent.days < 5) {
      variant = variantFrame(*recentWindow);
    } else {
      variant =
          measuredVariant(*recentWindow, browserFragmentationQualifies(recent),
                          YouProfileWindowMeasurement{YouProfileWindowMeasurement::BrowserFragmentation{
                              browserSwitchRate(recent.meetingBoundedSwitches, recent.meetingBoundedWeightMs),
                              browserSwitchRate(recent.otherFreeSwitches, recent.otherFreeWeightMs)}});
    }
  }
  return halvesObservation(
      {split.discovery, split.confirmation, split.discoveryWeeks, split.confirmationWeeks}, tenure,
      browserClaim(newer, older.days + newer.days,
                   "Browser switching in meeting-bounded versus other free periods"),
      std::move(variant));
}

std::optional<YouProfileObservation> browserFragmentationRecent(const RecentContext& context) {
  const BrowserTotals recent = browserTotals(context.window.facts, context.window.weighting.standardDayMs);
  if (recent.days < 3 || !browserFragmentationQualifies(recent)) return std::nullopt;
  return recentObservation(
      context,
      browserClaim(recent, recent.days,
                   "Browser switching in meeting-bounded versus other free periods over the last two weeks"));
}

SequenceCounts sequenceCounts(const std::vector<YouProfileFact>& facts) {
  SequenceCounts counts;
  for (const auto& fact : facts) {
    counts.forward += static_cast<int>(fact.researchCreation.researchToCreationCount);
    counts.reverse += static_cast<int>(fact.researchCreation.creationToResearchCount);
  }
  return counts;
}

std::optional<YouProfileObservation> researchToCreationAcrossHalves(
    const std::vector<YouProfileFact>& discovery, const std::vector<YouProfileFact>& confirmation,
    const std::vector<std::string>& discoveryWeeks, const std::vector<std::string>& confirmationWeeks,
    const YouProfileClaimTenure& tenure, const std::optional<YouProfileRecentWindow>& recentWindow) {
  const SequenceCounts older = sequenceCounts(discovery);
  const SequenceCounts newer = sequenceCounts(confirmation);
  if (older.forward < 5 || older.reverse < 5 || newer.forward < 5 || newer.reverse < 5) return std::nullopt;
  if (!forwardOutnumbers(older) || !forwardOutnumbers(newer)) return std::nullopt;
  std::optional<YouProfileWindowVariant> variant;
  if (recentWindow) {
    const SequenceCounts recent = sequenceCounts(recentWindow->facts);
    if (recent.forward + recent.reverse < 5) {
      variant = variantFrame(*recentWindow);
    } else {
      variant = measuredVariant(*recentWindow, recent.reverse == 0 || forwardOutnumbers(recent),
                                YouProfileWindowMeasurement{YouProfileWindowMeasurement::ResearchToCreation{
                                    recent.forward, recent.reverse}});
    }
  }
  return halvesObservation(
      {discovery, confirmation, discoveryWeeks, confirmationWeeks}, tenure,
      researchClaim(SequenceCounts{older.forward + newer.forward, older.reverse + newer.reverse},
                    "Reading-then-making moves versus the reverse within working sessions"),
      std::move(variant));
}

std::optional<YouProfileObservation> researchToCreationRecent(const RecentContext& context) {
  const SequenceCounts recent = sequenceCounts(context.window.facts);
  if (recent.forward + recent.reverse < 3) return std::nullopt;
  const bool qualifies = (recent.reverse == 0 && recent.forward >= 1) || forwardOutnumbers(recent);
  if (!qualifies) return std::nullopt;
  return recentObservation(
      context,
      researchClaim(
          recent,
          "Reading-then-making moves versus the reverse within working sessions over the last two weeks"));
}

std::optional<ScheduleDeviationClaim> scheduleDeviationAcrossHalves(
    const std::vector<YouProfileFact>& discovery, const std::vector<YouProfileFact>& confirmation,
    const std::vector<std::string>& discoveryWeeks, const std::vector<std::string>& confirmationWeeks,
    const YouProfileClaimTenure& tenure, const std::optional<YouProfileRecentWindow>& recentWindow,
    const Calendar& calendar) {
  const SupportMap older = scheduleSupport(discovery, calendar);
  std::vector<Key> candidates;
  for (const auto& [key, support] : older) {
    if (support.occurrences >= 5 && support.weeks.size() >= 2) candidates.push_back(key);
  }
  if (candidates.empty()) return std::nullopt;
  const Key key =
      *std::min_element(candidates.begin(), candidates.end(),
                        [&older](const Key& a, const Key& b) { return keyPrecedes(a, b, older); });
  const SupportMap newer = scheduleSupport(confirmation, calendar);
  const auto confirmed = newer.find(key);
  if (confirmed == newer.end() || confirmed->second.occurrences < 5 || confirmed->second.weeks.size() < 2)
    return std::nullopt;
  const Support& olderSupport = older.at(key);
  const Support& newerSupport = confirmed->second;
  const YouProfileScheduleDeviation deviation{
      key.weekday, key.direction, olderSupport.occurrences + newerSupport.occurrences,
      static_cast<int>(olderSupport.weeks.size() + newerSupport.weeks.size())};

  std::optional<YouProfileWindowVariant> variant;
  if (recentWindow) {
    const SupportMap recentSupport = scheduleSupport(recentWindow->facts, calendar);
    const auto found = recentSupport.find(key);
    const Support recent = found == recentSupport.end() ? Support{} : found->second;
    if (recent.instances <= 1) {
      variant = variantFrame(*recentWindow);
    } else {
      variant = measuredVariant(*recentWindow, recent.occurrences >= 1,
                                YouProfileWindowMeasurement{YouProfileWindowMeasurement::ScheduleDeviation{
                                    recent.occurrences, recent.instances}});
    }
  }
  FamilyClaim claim;
  claim.id = "focus.schedule-deviation." + std::to_string(isoWeekdayNumber(key.weekday)) + "." +
             std::string(youProfileScheduleDirectionText(key.direction));
  claim.section = YouProfileSectionID::workingTime;
  claim.finding.payload = deviation;
  claim.comparison = "Same weekday and side of the configured working schedule";
  claim.calculation = YouProfileCalculation::recurringOffSchedule;
  claim.relevance = 70;
  claim.candidateCases = deviation.occurrenceCount;
  auto observation = halvesObservation({discovery, confirmation, discoveryWeeks, confirmationWeeks}, tenure,
                                       std::move(claim), std::move(variant));
  if (!observation) return std::nullopt;
  observation->evidence.discoveryWeeks = static_cast<int>(olderSupport.weeks.size());
  observation->evidence.confirmationWeeks = static_cast<int>(newerSupport.weeks.size());
  return ScheduleDeviationClaim{deviation, std::move(*observation)};
}

}  // namespace orlune::you_profile_recurring_evidence
