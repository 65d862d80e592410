#include "profile/engine/you_profile_recurring_observation.h"

#include <algorithm>
#include <utility>

#include "profile/engine/you_profile_observation_weighting.h"

namespace orlune::you_profile_recurring_evidence {

std::int64_t dayWeightMs(const YouProfileFact& fact, std::optional<std::int64_t> observedMs,
                         std::int64_t standardDayMs) {
  if (!observedMs) return 0;
  const std::int64_t reference =
      std::max<std::int64_t>(you_profile_cohorts::referenceDayMs(fact, standardDayMs), 1);
  return std::min(reference, std::max<std::int64_t>(*observedMs, 0));
}

namespace {

YouProfileObservation observationFromClaim(FamilyClaim&& claim) {
  YouProfileObservation observation;
  observation.id = std::move(claim.id);
  observation.section = claim.section;
  observation.finding = std::move(claim.finding);
  observation.evidence.comparison = std::move(claim.comparison);
  observation.evidence.calculation = claim.calculation;
  observation.evidence.candidateCases = claim.candidateCases;
  observation.evidence.baselineCases = claim.baselineCases;
  observation.evidence.exceptions = std::move(claim.exceptions);
  observation.evidence.censoredCases = claim.censoredCases;
  observation.relevance = claim.relevance;
  return observation;
}

}  // namespace

std::optional<YouProfileObservation> halvesObservation(const EvidenceHalves& halves,
                                                       const YouProfileClaimTenure& tenure, FamilyClaim claim,
                                                       std::optional<YouProfileWindowVariant> variant) {
  std::vector<YouProfileFact> both = halves.discovery;
  both.insert(both.end(), halves.confirmation.begin(), halves.confirmation.end());
  const auto period = you_profile_cohorts::period(both);
  if (!period) return std::nullopt;
  YouProfileObservation observation = observationFromClaim(std::move(claim));
  auto& evidence = observation.evidence;
  evidence.period = *period;
  evidence.discoveryDays = static_cast<int>(halves.discovery.size());
  evidence.confirmationDays = static_cast<int>(halves.confirmation.size());
  evidence.discoveryWeeks = static_cast<int>(halves.discoveryWeeks.size());
  evidence.confirmationWeeks = static_cast<int>(halves.confirmationWeeks.size());
  evidence.eligibleDays = evidence.discoveryDays + evidence.confirmationDays;
  evidence.eligibleWeeks = evidence.discoveryWeeks + evidence.confirmationWeeks;
  observation.tier = YouProfileClaimTier::recurring;
  observation.tenure = tenure;
  observation.variant = std::move(variant);
  return observation;
}

YouProfileObservation recentObservation(const RecentContext& context, FamilyClaim claim) {
  YouProfileObservation observation = observationFromClaim(std::move(claim));
  auto& evidence = observation.evidence;
  evidence.period = PeriodRange{context.tenure.since, context.tenure.through};
  evidence.eligibleDays = static_cast<int>(context.window.facts.size());
  evidence.eligibleWeeks = context.tenure.weeksHeld;
  observation.tier = YouProfileClaimTier::recent;
  observation.tenure = context.tenure;
  return observation;
}

YouProfileWindowVariant variantFrame(const YouProfileRecentWindow& window) {
  YouProfileWindowVariant variant;
  variant.window = window.range;
  variant.observedDays = static_cast<int>(window.facts.size());
  variant.agreement = YouProfileWindowAgreement::insufficient;
  return variant;
}

YouProfileWindowVariant measuredVariant(const YouProfileRecentWindow& window, bool held,
                                        YouProfileWindowMeasurement measurement) {
  YouProfileWindowVariant variant = variantFrame(window);
  variant.agreement = held ? YouProfileWindowAgreement::held : YouProfileWindowAgreement::differed;
  variant.measurement = std::move(measurement);
  return variant;
}

}  // namespace orlune::you_profile_recurring_evidence
