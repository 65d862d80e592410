#include "profile/claims/you_profile_chapter_claim_shape.h"

#include <algorithm>
#include <utility>

#include "profile/engine/you_profile_observation_weighting.h"

namespace orlune::you_profile_chapter_claims {

ClaimDays DayLists::both() const {
  ClaimDays all = older;
  all.insert(all.end(), newer.begin(), newer.end());
  return all;
}

DayLists dayLists(const YouProfileChapterClaimContext& context) {
  DayLists lists;
  if (context.split) {
    lists.older = context.days(context.split->discovery);
    lists.newer = context.days(context.split->confirmation);
  }
  if (context.window) lists.recent = context.days(context.window->facts);
  return lists;
}

std::optional<YouProfileObservation> recurringObservation(const YouProfileChapterClaimContext& context,
                                                          int olderDays, int newerDays, ClaimFrame frame,
                                                          std::optional<YouProfileWindowVariant> variant) {
  if (!context.split) return std::nullopt;
  const auto& split = *context.split;
  auto tenure = YouProfileEvidenceSplit::evidencePeriod(split);
  if (!tenure) return std::nullopt;
  // The period of both halves' facts, without joining them into one list.
  auto period = you_profile_cohorts::period(split.discovery);
  if (const auto newer = you_profile_cohorts::period(split.confirmation)) {
    if (!period) {
      period = newer;
    } else {
      period->start = std::min(period->start, newer->start);
      period->end = std::max(period->end, newer->end);
    }
  }
  if (!period) return std::nullopt;

  const int discoveryWeeks = static_cast<int>(split.discoveryWeeks.size());
  const int confirmationWeeks = static_cast<int>(split.confirmationWeeks.size());
  YouProfileObservation observation;
  observation.id = std::move(frame.id);
  observation.section = frame.section;
  observation.finding = std::move(frame.finding);
  auto& evidence = observation.evidence;
  evidence.period = std::move(*period);
  evidence.comparison = std::move(frame.comparison);
  evidence.eligibleDays = olderDays + newerDays;
  evidence.eligibleWeeks = discoveryWeeks + confirmationWeeks;
  evidence.discoveryDays = olderDays;
  evidence.discoveryWeeks = discoveryWeeks;
  evidence.confirmationDays = newerDays;
  evidence.confirmationWeeks = confirmationWeeks;
  evidence.candidateCases = olderDays;
  evidence.baselineCases = newerDays;
  evidence.calculation = frame.calculation;
  observation.tier = YouProfileClaimTier::recurring;
  observation.tenure = std::move(*tenure);
  observation.variant = std::move(variant);
  observation.relevance = frame.relevance;
  return observation;
}

std::optional<YouProfileWindowVariant> windowVariant(const YouProfileChapterClaimContext& context,
                                                     int observedDays,
                                                     std::optional<YouProfileWindowMeasurement> measurement,
                                                     bool held) {
  if (!context.window) return std::nullopt;
  YouProfileWindowVariant variant;
  variant.window = context.window->range;
  variant.observedDays = observedDays;
  if (measurement) {
    variant.agreement = held ? YouProfileWindowAgreement::held : YouProfileWindowAgreement::differed;
    variant.measurement = std::move(measurement);
  } else {
    variant.agreement = YouProfileWindowAgreement::insufficient;
  }
  return variant;
}

std::optional<YouProfileObservation> recentObservation(const YouProfileChapterClaimContext& context,
                                                       const ClaimDays& recent, ClaimFrame frame) {
  auto evidence = context.recentEvidence(frame.comparison, recent, frame.calculation);
  if (!evidence) return std::nullopt;
  YouProfileObservation observation;
  observation.id = std::move(frame.id);
  observation.section = frame.section;
  observation.finding = std::move(frame.finding);
  observation.evidence = std::move(evidence->first);
  observation.tier = YouProfileClaimTier::recent;
  observation.tenure = std::move(evidence->second);
  observation.relevance = frame.relevance;
  return observation;
}

}  // namespace orlune::you_profile_chapter_claims
