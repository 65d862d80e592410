#pragma once

#include <cstdint>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/daily_facts/you_profile_analytics.h"
#include "profile/engine/you_profile_fact.h"

namespace orlune {

// One completed calendar week, Monday to Sunday, and its weekly totals over
// its observed days.
struct YouProfileWeekMetric {
  PeriodRange range;                  // the Monday and the Sunday
  std::vector<YouProfileFact> facts;  // observed, ascending by day, at least one
  std::int64_t meetingFreeMs = 0;
  std::int64_t activeMeetingFreeMs = 0;
  YouProfileAnalytics::ModeSummary workModes;
  YouProfileAnalytics::ModeSummary cappedWorkModes;
  double meanStreamCount = 0;           // weighted by recorded weight
  std::int64_t longestSustainedMs = 0;  // weighted median, by recorded weight
  std::int64_t meetingFreeWeightMs = 0;
  std::int64_t recordedWeightMs = 0;
  bool operator==(const YouProfileWeekMetric&) const = default;

  // The metric of the week from its observed facts (sorted here).
  static YouProfileWeekMetric make(PeriodRange range, std::vector<YouProfileFact> observedFacts,
                                   std::int64_t standardDayMs);
};

}  // namespace orlune
