#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/daily_facts/you_profile_analytics.h"
#include "profile/engine/you_profile_claim_contributors.h"

namespace orlune {

// What the day rollups recorded over the last 14 days, for the early
// synthesis before the profile can compare anything with the schedule.
struct YouProfileEarlyActivitySummary {
  PeriodRange range;  // first and last rollup summed
  int activeDayCount = 0;
  std::int64_t totalActiveMs = 0;
  std::int64_t deepWorkMs = 0;
  int focusRunCount = 0;
  YouProfileAnalytics::ModeSummary workModes;
  std::vector<YouProfileContributionDay> days;  // one per rollup, in day order
  bool operator==(const YouProfileEarlyActivitySummary&) const = default;
};

// Long calendar events over a stretch the recorder missed.
struct YouProfileRecordingGapContext {
  PeriodRange range;
  std::vector<std::string> calendarLabels;  // one or two titles
  bool operator==(const YouProfileRecordingGapContext&) const = default;
};

}  // namespace orlune
