#include "profile/engine/you_profile_observation_weighting.h"

#include <algorithm>

#include "base/rounding.h"

namespace orlune::you_profile_cohorts {

namespace YPA = YouProfileAnalytics;

bool isEligible(const YouProfileFact& fact, std::optional<std::int64_t> scheduleRevision) {
  return fact.derivationVersion == 7 && fact.scheduleRevision == scheduleRevision;
}

bool isObserved(const YouProfileFact& fact) {
  const bool measurable = fact.coverageState == YPA::CoverageState::covered ||
                          fact.coverageState == YPA::CoverageState::partial ||
                          fact.coverageState == YPA::CoverageState::noCoverage;
  return measurable && !fact.civilTimeDiscontinuity && fact.recordedMs && *fact.recordedMs >= 1 &&
         fact.workModes.has_value();
}

std::int64_t referenceDayMs(const YouProfileFact& fact, std::int64_t standardDayMs) {
  if (fact.expectedMs && *fact.expectedMs > 0) return *fact.expectedMs;
  return standardDayMs;
}

std::int64_t recordedWeightMs(const YouProfileFact& fact, std::int64_t standardDayMs) {
  if (!fact.recordedMs) return 0;
  return std::min(std::max<std::int64_t>(*fact.recordedMs, 0), referenceDayMs(fact, standardDayMs));
}

std::int64_t coveredWeightMs(const YouProfileFact& fact, std::int64_t standardDayMs) {
  if (!fact.coveredMs || *fact.coveredMs < 0) return 0;
  return std::min(*fact.coveredMs, referenceDayMs(fact, standardDayMs));
}

std::optional<YPA::ModeSummary> summedWorkModes(const std::vector<YouProfileFact>& facts) {
  if (facts.empty()) return std::nullopt;
  YPA::ModeSummary sum;
  for (const auto& fact : facts) {
    if (!fact.workModes) return std::nullopt;
    sum.meetingsMs += fact.workModes->meetingsMs;
    sum.messagingMs += fact.workModes->messagingMs;
    sum.outputMs += fact.workModes->outputMs;
    sum.intakeMs += fact.workModes->intakeMs;
  }
  return sum;
}

std::optional<YPA::ModeSummary> cappedWorkModes(const std::vector<YouProfileFact>& facts,
                                                std::int64_t standardDayMs) {
  if (facts.empty()) return std::nullopt;
  double meetings = 0;
  double messaging = 0;
  double output = 0;
  double intake = 0;
  for (const auto& fact : facts) {
    if (!fact.workModes || !fact.recordedMs || *fact.recordedMs < 1) return std::nullopt;
    const double recorded = static_cast<double>(*fact.recordedMs);
    const double factor =
        static_cast<double>(std::min(referenceDayMs(fact, standardDayMs), *fact.recordedMs)) / recorded;
    meetings += factor * static_cast<double>(fact.workModes->meetingsMs);
    messaging += factor * static_cast<double>(fact.workModes->messagingMs);
    output += factor * static_cast<double>(fact.workModes->outputMs);
    intake += factor * static_cast<double>(fact.workModes->intakeMs);
  }
  return YPA::ModeSummary{roundedMs(meetings), roundedMs(messaging), roundedMs(output), roundedMs(intake)};
}

std::optional<PeriodRange> period(const std::vector<YouProfileFact>& facts) {
  if (facts.empty()) return std::nullopt;
  PeriodRange range{facts.front().day, facts.front().day};
  for (const auto& fact : facts) {
    if (fact.day < range.start) range.start = fact.day;
    if (fact.day > range.end) range.end = fact.day;
  }
  return range;
}

}  // namespace orlune::you_profile_cohorts
