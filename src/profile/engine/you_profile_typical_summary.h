#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/daily_facts/you_profile_analytics.h"
#include "profile/engine/you_profile_week_metric.h"

namespace orlune {

// Per-workday values of the typical summary.
struct YouProfileWorkdayAverages {
  std::int64_t meetingFreeMs = 0;
  std::int64_t activeMeetingFreeMs = 0;
  YouProfileAnalytics::ModeSummary workModes;
  bool operator==(const YouProfileWorkdayAverages&) const = default;
};

// A typical week before the recent two: every quantity the weighted median
// of the weekly totals, so one unusual week does not move it.
struct YouProfileTypicalSummary {
  PeriodRange range;
  int eligibleWeeks = 0;
  std::int64_t meetingFreeMs = 0;
  std::int64_t activeMeetingFreeMs = 0;
  YouProfileAnalytics::ModeSummary workModes;
  YouProfileWorkdayAverages perWorkday;
  bool operator==(const YouProfileTypicalSummary&) const = default;

  // nullopt with fewer than two weeks.
  static std::optional<YouProfileTypicalSummary> make(const std::vector<YouProfileWeekMetric>& weeks,
                                                      std::int64_t standardDayMs);
};

}  // namespace orlune
