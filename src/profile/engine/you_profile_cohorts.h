#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/engine/you_profile_evidence_split.h"
#include "profile/engine/you_profile_fact.h"
#include "profile/engine/you_profile_readiness.h"
#include "profile/engine/you_profile_recent_summary.h"
#include "profile/engine/you_profile_recent_window.h"
#include "profile/engine/you_profile_typical_summary.h"
#include "profile/engine/you_profile_week_days.h"
#include "profile/engine/you_profile_week_metric.h"

namespace orlune {

class Calendar;
struct WorkingSchedule;

// The stored day facts cut into the groups every later step of the profile
// measures: eligible facts, the recent two weeks, the completed calendar
// weeks, the weeks before the recent window and the two halves of the
// evidence, with the summaries and readiness made from them. Pure.
struct YouProfileCohorts {
  std::vector<YouProfileFact> facts;  // eligible, ascending by day
  std::optional<PeriodRange> recentRange;
  std::vector<YouProfileWeekMetric> completedWeeks;
  std::vector<YouProfileWeekMetric> olderWeeks;  // ending before the recent window
  YouProfileRecentSummary recent;
  std::optional<YouProfileTypicalSummary> typical;
  std::optional<YouProfileEvidenceSplit> evidenceSplit;
  std::optional<YouProfileRecentWindow> recentWindow;
  YouProfileReadiness readiness;
  bool operator==(const YouProfileCohorts&) const = default;

  static YouProfileCohorts make(const std::vector<YouProfileFact>& facts, const WorkingSchedule& schedule,
                                std::optional<std::int64_t> scheduleRevision, std::string_view today,
                                const Calendar& calendar);

  // The completed weeks of another fact list (the whole history), built as
  // make() builds its own.
  static std::vector<YouProfileWeekMetric> completedHistoryWeeks(const std::vector<YouProfileFact>& facts,
                                                                 const WorkingSchedule& schedule,
                                                                 std::optional<std::int64_t> scheduleRevision,
                                                                 std::string_view today,
                                                                 const Calendar& calendar);
  // The ranges and observed days of those weeks, ascending: the weeks
  // completedHistoryWeeks gives, without copies of their facts.
  static std::vector<YouProfileWeekDays> completedHistoryWeekDays(
      const std::vector<YouProfileFact>& facts, std::optional<std::int64_t> scheduleRevision,
      std::string_view today, const Calendar& calendar);
};

}  // namespace orlune
