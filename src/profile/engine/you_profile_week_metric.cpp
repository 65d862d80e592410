#include "profile/engine/you_profile_week_metric.h"

#include <algorithm>
#include <utility>

#include "profile/engine/cohort_statistics.h"
#include "profile/engine/you_profile_observation_weighting.h"

namespace orlune {

YouProfileWeekMetric YouProfileWeekMetric::make(PeriodRange range, std::vector<YouProfileFact> observedFacts,
                                                std::int64_t standardDayMs) {
  namespace cohorts = you_profile_cohorts;
  std::stable_sort(
      observedFacts.begin(), observedFacts.end(),
      [](const YouProfileFact& left, const YouProfileFact& right) { return left.day < right.day; });
  YouProfileWeekMetric week;
  week.range = std::move(range);
  std::vector<std::pair<double, std::int64_t>> streamCounts;
  std::vector<std::pair<std::int64_t, std::int64_t>> sustained;
  for (const auto& fact : observedFacts) {
    const std::int64_t recordedWeight = cohorts::recordedWeightMs(fact, standardDayMs);
    if (fact.meetingFreeMs) {
      week.meetingFreeMs += *fact.meetingFreeMs;
      week.meetingFreeWeightMs += cohorts::coveredWeightMs(fact, standardDayMs);
    }
    if (fact.activeMeetingFreeMs) week.activeMeetingFreeMs += *fact.activeMeetingFreeMs;
    if (fact.recordedMs) week.recordedWeightMs += recordedWeight;
    if (fact.streamSupport) {
      streamCounts.emplace_back(static_cast<double>(fact.streamSupport->distinctCount), recordedWeight);
      sustained.emplace_back(fact.streamSupport->longestSustainedMs, recordedWeight);
    }
  }
  week.workModes = cohorts::summedWorkModes(observedFacts).value_or(YouProfileAnalytics::ModeSummary{});
  week.cappedWorkModes =
      cohorts::cappedWorkModes(observedFacts, standardDayMs).value_or(YouProfileAnalytics::ModeSummary{});
  week.meanStreamCount = cohorts::weightedMean(streamCounts);
  week.longestSustainedMs = cohorts::weightedMedian(std::move(sustained));
  week.facts = std::move(observedFacts);
  return week;
}

}  // namespace orlune
