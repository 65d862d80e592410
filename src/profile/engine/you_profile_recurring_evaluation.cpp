#include "profile/engine/you_profile_recurring_evaluation.h"

#include <utility>

#include "profile/engine/insight_direction.h"
#include "profile/engine/you_profile_focus_families.h"
#include "profile/engine/you_profile_meeting_tool_families.h"
#include "profile/engine/you_profile_recurring_contributors.h"
#include "profile/engine/you_profile_recurring_observation.h"

namespace orlune::you_profile_recurring_evidence {

std::optional<YouProfileObservation> meetingPlacementAcrossHalves(
    const YouProfileEvidenceSplit& split, const YouProfileClaimTenure& tenure,
    const std::optional<YouProfileRecentWindow>& recentWindow, int startMinute, int endMinute) {
  const int startSlot = startMinute / 30;
  const int endSlot = endMinute / 30;
  const int older = meetingPlacementDays(split.discovery, startSlot, endSlot).meetingDays;
  const int newer = meetingPlacementDays(split.confirmation, startSlot, endSlot).meetingDays;
  if (older < 5 || newer < 5) return std::nullopt;
  std::vector<YouProfileFact> both = split.discovery;
  both.insert(both.end(), split.confirmation.begin(), split.confirmation.end());
  const auto overall = meetingPlacementDays(both, startSlot, endSlot);
  const double overallShare = overall.eligibleDays == 0 ? 0.0
                                                        : static_cast<double>(overall.meetingDays) /
                                                              static_cast<double>(overall.eligibleDays);
  std::optional<YouProfileWindowVariant> variant;
  if (recentWindow) {
    if (recentWindow->facts.size() <= 4) {
      variant = variantFrame(*recentWindow);
    } else {
      const auto recent = meetingPlacementDays(recentWindow->facts, startSlot, endSlot);
      const double recentShare = recent.eligibleDays == 0 ? 0.0
                                                          : static_cast<double>(recent.meetingDays) /
                                                                static_cast<double>(recent.eligibleDays);
      const bool lower =
          compareInsightDirection(InsightDirectionRule::rate, recentShare, overallShare).direction ==
          InsightDirection::lower;
      variant = measuredVariant(
          *recentWindow, !lower,
          YouProfileWindowMeasurement{YouProfileWindowMeasurement::MeetingPlacement{recent.meetingDays}});
    }
  }
  FamilyClaim claim;
  claim.id = "meetings.focus-placement";
  claim.section = YouProfileSectionID::collaborationAndMeetings;
  claim.finding.payload = YouProfileMeetingPlacement{startMinute, endMinute, older + newer};
  claim.comparison = "Detected meeting placement within the reliable focus window";
  claim.calculation = YouProfileCalculation::focusWindowVersusEqualWindows;
  claim.relevance = 80;
  claim.candidateCases = older + newer;
  return halvesObservation(
      {split.discovery, split.confirmation, split.discoveryWeeks, split.confirmationWeeks}, tenure,
      std::move(claim), std::move(variant));
}

YouProfileRecurringEvaluation evaluate(const YouProfileCohorts& cohorts, const Calendar& calendar) {
  const auto& split = cohorts.evidenceSplit;
  const auto& recentWindow = cohorts.recentWindow;
  std::optional<YouProfileClaimTenure> halvesTenure;
  if (split) halvesTenure = YouProfileEvidenceSplit::evidencePeriod(*split);
  const bool halves = split && halvesTenure;
  std::optional<RecentContext> context;
  if (recentWindow) {
    if (auto tenure = YouProfileRecentWindow::evidencePeriod(*recentWindow, calendar))
      context = RecentContext{*recentWindow, std::move(*tenure)};
  }

  std::vector<YouProfileObservation> found;
  // Appends the halves claim, or else the recent one; never both.
  const auto runFamily = [&](auto&& acrossHalves, auto&& recent) {
    std::optional<YouProfileObservation> observation;
    if (halves) observation = acrossHalves();
    if (!observation && context) observation = recent();
    if (observation) found.push_back(std::move(*observation));
  };

  runFamily([&] { return focusShapeAcrossHalves(*split, *halvesTenure, recentWindow); },
            [&] { return focusShapeRecent(*context); });

  std::optional<ReliableFocusClaim> halvesFocus;
  std::optional<ReliableFocusClaim> recentFocus;
  if (halves) halvesFocus = reliableFocusAcrossHalves(*split, *halvesTenure, recentWindow);
  if (halvesFocus) {
    found.push_back(halvesFocus->second);
  } else if (context) {
    recentFocus = reliableFocusRecent(*context);
    if (recentFocus) found.push_back(recentFocus->second);
  }

  runFamily(
      [&] {
        return meetingRecoveryAcrossHalves(split->discovery, split->confirmation, split->discoveryWeeks,
                                           split->confirmationWeeks, *halvesTenure, recentWindow);
      },
      [&] { return meetingRecoveryRecent(*context); });

  const YouProfileReliableFocus* focusWindow =
      halvesFocus ? &halvesFocus->first : (recentFocus ? &recentFocus->first : nullptr);
  if (focusWindow) {
    runFamily(
        [&] {
          return meetingPlacementAcrossHalves(*split, *halvesTenure, recentWindow, focusWindow->startMinute,
                                              focusWindow->endMinute);
        },
        [&] { return meetingPlacementRecent(*context, focusWindow->startMinute, focusWindow->endMinute); });
  }

  runFamily([&] { return browserFragmentationAcrossHalves(*split, *halvesTenure, recentWindow); },
            [&] { return browserFragmentationRecent(*context); });
  runFamily(
      [&] {
        return researchToCreationAcrossHalves(split->discovery, split->confirmation, split->discoveryWeeks,
                                              split->confirmationWeeks, *halvesTenure, recentWindow);
      },
      [&] { return researchToCreationRecent(*context); });
  if (halves) {
    if (auto deviation =
            scheduleDeviationAcrossHalves(split->discovery, split->confirmation, split->discoveryWeeks,
                                          split->confirmationWeeks, *halvesTenure, recentWindow, calendar))
      found.push_back(std::move(deviation->second));
  }

  YouProfileRecurringEvaluation evaluation;
  evaluation.observations.reserve(found.size());
  for (const auto& observation : found)
    evaluation.observations.push_back(attachContributors(observation, split, recentWindow, calendar));
  if (halvesFocus)
    evaluation.reliableFocus = halvesFocus->first;
  else if (recentFocus)
    evaluation.recentReliableFocus = recentFocus->first;
  return evaluation;
}

}  // namespace orlune::you_profile_recurring_evidence
