#include "profile/engine/you_profile_recurring_contributors.h"

#include <cmath>
#include <utility>
#include <vector>

#include "base/rounding.h"
#include "profile/engine/you_profile_meeting_tool_families.h"

namespace orlune::you_profile_recurring_evidence {

namespace {

using Role = YouProfileContributionRole;
using Metric = YouProfileContributionMetric;
using MetricKind = YouProfileContributionMetricKind;

enum class EvidenceWindowKind { discovery, confirmation, recent };

struct EvidenceWindow {
  EvidenceWindowKind kind = EvidenceWindowKind::discovery;
  const std::vector<YouProfileFact>* facts = nullptr;
};

// The roles of a family's arms in one window, by window.
struct ArmRoles {
  Role discovery;
  Role confirmation;
  Role recent;
  Role of(EvidenceWindowKind kind) const {
    switch (kind) {
      case EvidenceWindowKind::discovery:
        return discovery;
      case EvidenceWindowKind::confirmation:
        return confirmation;
      case EvidenceWindowKind::recent:
        break;
    }
    return recent;
  }
};

constexpr ArmRoles kPlainRoles{Role::discovery, Role::confirmation, Role::recent};
constexpr ArmRoles kCandidateRoles{Role::discoveryCandidate, Role::confirmationCandidate,
                                   Role::recentCandidate};
constexpr ArmRoles kBaselineRoles{Role::discoveryBaseline, Role::confirmationBaseline, Role::recentBaseline};
constexpr ArmRoles kMeetingRoles{Role::discoveryMeeting, Role::confirmationMeeting, Role::recentMeeting};
constexpr ArmRoles kOrdinaryRoles{Role::discoveryOrdinary, Role::confirmationOrdinary, Role::recentOrdinary};
constexpr ArmRoles kBoundedRoles{Role::discoveryMeetingBounded, Role::confirmationMeetingBounded,
                                 Role::recentMeetingBounded};
constexpr ArmRoles kOtherFreeRoles{Role::discoveryOtherFree, Role::confirmationOtherFree,
                                   Role::recentOtherFree};
constexpr ArmRoles kForwardRoles{Role::discoveryForward, Role::confirmationForward, Role::recentForward};
constexpr ArmRoles kReverseRoles{Role::discoveryReverse, Role::confirmationReverse, Role::recentReverse};

Metric contributorInteger(MetricKind kind, std::int64_t value) { return Metric::integer(kind, value); }

YouProfileContributionDay contributorDay(const YouProfileFact& fact, int cases, std::vector<Metric> metrics) {
  return YouProfileContributionDay{fact.day, cases, std::move(metrics)};
}

// Builds the arms of one observation's family over one evidence window.
struct ArmBuilder {
  const YouProfileObservation& observation;
  std::int64_t standardDayMs = 0;
  const Calendar& calendar;

  const PeriodRange& fallback() const { return observation.evidence.period; }

  void focusShape(const EvidenceWindow& window, std::vector<YouProfileContributionArm>& arms) const {
    const FocusShapeMeasure measure = focusShapeMeasure(*window.facts, standardDayMs);
    std::vector<YouProfileContributionDay> days;
    for (const auto& fact : *window.facts) {
      if (!fact.streamSupport) continue;
      std::vector<Metric> metrics{
          contributorInteger(MetricKind::streamCount, fact.streamSupport->distinctCount),
          contributorInteger(MetricKind::longestSustainedMs, fact.streamSupport->longestSustainedMs)};
      if (fact.meetingFreeMs)
        metrics.push_back(contributorInteger(MetricKind::meetingFreeMs, *fact.meetingFreeMs));
      days.push_back(contributorDay(fact, 1, std::move(metrics)));
    }
    arms.push_back(
        assembleArm(kPlainRoles.of(window.kind), fallback(),
                    {contributorInteger(MetricKind::streamCount, roundedMs(measure.typicalStreamCount)),
                     contributorInteger(MetricKind::longestSustainedMs, measure.typicalLongestSustainedMs),
                     contributorInteger(MetricKind::meetingFreeMs, measure.typicalMeetingFreeMs)},
                    std::move(days)));
  }

  void reliableFocus(const YouProfileReliableFocus& focus, const EvidenceWindow& window,
                     std::vector<YouProfileContributionArm>& arms) const {
    const int start = focus.startMinute / 30;
    const int length = (focus.endMinute - focus.startMinute) / 30;
    const WindowValues values = focusWindowValues(start, length, *window.facts, standardDayMs);
    std::vector<YouProfileContributionDay> days;
    for (const auto& fact : *window.facts) {
      if (!fact.focusSupport) continue;
      const std::int64_t sum = slotSum(fact.focusSupport->millisecondsByHalfHour, start, start + length);
      if (sum > 0) days.push_back(contributorDay(fact, 1, {contributorInteger(MetricKind::focusMs, sum)}));
    }
    arms.push_back(assembleArm(kCandidateRoles.of(window.kind), fallback(),
                               {contributorInteger(MetricKind::focusMs, roundedMs(values.candidate))},
                               std::move(days)));
    arms.push_back(focusBaselineArm(kBaselineRoles.of(window.kind), *window.facts, fallback(),
                                    {contributorInteger(MetricKind::focusMs, roundedMs(values.baseline))},
                                    length, start));
  }

  void meetingRecovery(const EvidenceWindow& window, std::vector<YouProfileContributionArm>& arms) const {
    const RecoveryTotals totals = recoveryTotals(*window.facts);
    std::vector<YouProfileContributionDay> days;
    for (const auto& fact : *window.facts) {
      if (fact.meetingRecovery.recoveredCount < 1) continue;
      days.push_back(
          contributorDay(fact, static_cast<int>(fact.meetingRecovery.recoveredCount),
                         {contributorInteger(MetricKind::recoveryMs, fact.meetingRecovery.totalRecoveryMs)}));
    }
    arms.push_back(assembleArm(kMeetingRoles.of(window.kind), fallback(),
                               {contributorInteger(MetricKind::recoveryMs, roundedMs(totals.meetingMeanMs))},
                               std::move(days)));
    arms.push_back(
        ordinaryRecoveryArm(kOrdinaryRoles.of(window.kind), *window.facts, fallback(),
                            {contributorInteger(MetricKind::recoveryMs, roundedMs(totals.ordinaryMeanMs))}));
  }

  void meetingPlacement(const YouProfileMeetingPlacement& placement, const EvidenceWindow& window,
                        std::vector<YouProfileContributionArm>& arms) const {
    const int start = placement.focusStartMinute / 30;
    const int end = placement.focusEndMinute / 30;
    const auto counts = meetingPlacementDays(*window.facts, start, end);
    const double share = counts.eligibleDays == 0 ? 0.0
                                                  : static_cast<double>(counts.meetingDays) /
                                                        static_cast<double>(counts.eligibleDays);
    arms.push_back(
        meetingPlacementArm(kPlainRoles.of(window.kind), *window.facts, fallback(),
                            {contributorInteger(MetricKind::meetingPlacementDays, counts.meetingDays),
                             Metric::fractional(MetricKind::meetingPlacementShare, share)},
                            start, end));
  }

  void browserFragmentation(const EvidenceWindow& window,
                            std::vector<YouProfileContributionArm>& arms) const {
    const BrowserTotals totals = browserTotals(*window.facts, standardDayMs);
    for (const bool bounded : {true, false}) {
      std::vector<YouProfileContributionDay> days;
      for (const auto& fact : *window.facts) {
        if (auto contribution = browserDay(fact, bounded))
          days.push_back(contributorDay(fact, contribution->cases, std::move(contribution->metrics)));
      }
      const double rate =
          bounded ? browserSwitchRate(totals.meetingBoundedSwitches, totals.meetingBoundedWeightMs)
                  : browserSwitchRate(totals.otherFreeSwitches, totals.otherFreeWeightMs);
      const std::int64_t dwell = bounded ? totals.meetingBoundedMedianDwellMs : totals.otherFreeMedianDwellMs;
      arms.push_back(assembleArm((bounded ? kBoundedRoles : kOtherFreeRoles).of(window.kind), fallback(),
                                 {Metric::fractional(MetricKind::browserSwitchesPerHour, rate),
                                  contributorInteger(MetricKind::browserMedianDwellMs, dwell)},
                                 std::move(days)));
    }
  }

  void researchToCreation(const EvidenceWindow& window, std::vector<YouProfileContributionArm>& arms) const {
    for (const bool forward : {true, false}) {
      std::vector<YouProfileContributionDay> days;
      for (const auto& fact : *window.facts) {
        const std::int64_t count = forward ? fact.researchCreation.researchToCreationCount
                                           : fact.researchCreation.creationToResearchCount;
        if (count < 1) continue;
        days.push_back(contributorDay(fact, static_cast<int>(count),
                                      {contributorInteger(MetricKind::sequenceCount, count)}));
      }
      arms.push_back(assembleArm((forward ? kForwardRoles : kReverseRoles).of(window.kind), fallback(), {},
                                 std::move(days)));
    }
  }

  void scheduleDeviation(const YouProfileScheduleDeviation& deviation, const EvidenceWindow& window,
                         std::vector<YouProfileContributionArm>& arms) const {
    const bool before = deviation.direction == YouProfileScheduleDirection::before;
    std::vector<YouProfileContributionDay> days;
    for (const auto& fact : *window.facts) {
      if (!fact.offSchedule) continue;
      const auto weekday = factWeekday(fact.day, calendar);
      if (!weekday || *weekday != deviation.weekday) continue;
      const std::int64_t count =
          before ? fact.offSchedule->beforeOccurrenceCount : fact.offSchedule->afterOccurrenceCount;
      if (count < 1) continue;
      const std::int64_t ms = before ? fact.offSchedule->beforeScheduleMs : fact.offSchedule->afterScheduleMs;
      days.push_back(
          contributorDay(fact, static_cast<int>(count), {contributorInteger(MetricKind::offScheduleMs, ms)}));
    }
    arms.push_back(assembleArm(kPlainRoles.of(window.kind), fallback(), {}, std::move(days)));
  }
};

}  // namespace

std::optional<DayContribution> browserDay(const YouProfileFact& fact, bool meetingBounded) {
  const auto& bounded = fact.browserFragmentation.meetingBounded;
  const auto& other = fact.browserFragmentation.otherFree;
  if (bounded.activeMs < 1 || other.activeMs < 1 || !bounded.medianDwellMs || !other.medianDwellMs)
    return std::nullopt;
  const auto& side = meetingBounded ? bounded : other;
  return DayContribution{1,
                         {contributorInteger(MetricKind::browserSwitches, side.siteSwitchCount),
                          contributorInteger(MetricKind::browserActiveMs, side.activeMs),
                          contributorInteger(MetricKind::browserMedianDwellMs, *side.medianDwellMs)}};
}

YouProfileObservation attachContributors(const YouProfileObservation& observation,
                                         const std::optional<YouProfileEvidenceSplit>& split,
                                         const std::optional<YouProfileRecentWindow>& recentWindow,
                                         const Calendar& calendar) {
  const auto kind = observation.finding.kind();
  if (static_cast<int>(kind) > static_cast<int>(YouProfileFindingKind::scheduleDeviation)) return observation;

  static const std::vector<YouProfileFact> kNoContributorFacts;
  std::vector<EvidenceWindow> windows;
  std::int64_t standardDayMs = 0;
  if (observation.tier == YouProfileClaimTier::recent) {
    windows.push_back(
        {EvidenceWindowKind::recent, recentWindow ? &recentWindow->facts : &kNoContributorFacts});
    if (recentWindow) standardDayMs = recentWindow->weighting.standardDayMs;
  } else if (split) {
    windows.push_back({EvidenceWindowKind::discovery, &split->discovery});
    windows.push_back({EvidenceWindowKind::confirmation, &split->confirmation});
    standardDayMs = split->weighting.standardDayMs;
  }

  const ArmBuilder builder{observation, standardDayMs, calendar};
  YouProfileClaimContributors contributors;
  contributors.family = static_cast<YouProfileContributionFamily>(static_cast<int>(kind));
  const auto& finding = observation.finding;
  if (const auto* focus = finding.as<YouProfileReliableFocus>())
    contributors.selection.value =
        YouProfileContributionSelection::FocusWindow{focus->startMinute, focus->endMinute};
  else if (const auto* placement = finding.as<YouProfileMeetingPlacement>())
    contributors.selection.value =
        YouProfileContributionSelection::FocusWindow{placement->focusStartMinute, placement->focusEndMinute};
  else if (const auto* deviation = finding.as<YouProfileScheduleDeviation>())
    contributors.selection.value =
        YouProfileContributionSelection::Schedule{deviation->weekday, deviation->direction};

  for (const auto& window : windows) {
    auto& arms = contributors.arms;
    switch (kind) {
      case YouProfileFindingKind::focusShape:
        builder.focusShape(window, arms);
        break;
      case YouProfileFindingKind::reliableFocus:
        builder.reliableFocus(*finding.as<YouProfileReliableFocus>(), window, arms);
        break;
      case YouProfileFindingKind::meetingRecovery:
        builder.meetingRecovery(window, arms);
        break;
      case YouProfileFindingKind::meetingPlacement:
        builder.meetingPlacement(*finding.as<YouProfileMeetingPlacement>(), window, arms);
        break;
      case YouProfileFindingKind::browserFragmentation:
        builder.browserFragmentation(window, arms);
        break;
      case YouProfileFindingKind::researchToCreation:
        builder.researchToCreation(window, arms);
        break;
      case YouProfileFindingKind::scheduleDeviation:
        builder.scheduleDeviation(*finding.as<YouProfileScheduleDeviation>(), window, arms);
        break;
      default:
        break;
    }
  }

  if (!observation.variant) return observation.withContributors(std::move(contributors), std::nullopt);
  YouProfileObservation recentCopy = observation;
  recentCopy.tier = YouProfileClaimTier::recent;
  recentCopy.variant.reset();
  const YouProfileObservation recentResult =
      attachContributors(recentCopy, std::nullopt, recentWindow, calendar);
  YouProfileWindowVariant variant = *observation.variant;
  variant.contributors = recentResult.evidence.contributors;
  return observation.withContributors(std::move(contributors), std::move(variant));
}

}  // namespace orlune::you_profile_recurring_evidence
