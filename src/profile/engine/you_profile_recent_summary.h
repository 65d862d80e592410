#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/daily_facts/you_profile_analytics.h"
#include "profile/engine/you_profile_evidence_state.h"
#include "profile/engine/you_profile_fact.h"
#include "profile/engine/you_profile_recent_window.h"

namespace orlune {

class Calendar;
struct WorkingSchedule;

// The last two weeks added up, with the state of their evidence.
struct YouProfileRecentSummary {
  YouProfileEvidenceState state = YouProfileEvidenceState::stillLearning;
  std::optional<PeriodRange> range;
  std::optional<std::int64_t> expectedMs;
  std::optional<std::int64_t> coveredMs;
  std::optional<std::int64_t> meetingFreeMs;
  std::optional<std::int64_t> activeMeetingFreeMs;
  std::optional<YouProfileAnalytics::ModeSummary> workModes;
  int scheduledWorkdays = 0;
  int observedWorkdays = 0;
  std::optional<std::int64_t> activeRecordedMs;
  std::int64_t offScheduleMs = 0;
  std::optional<std::int64_t> weightedMeetingFreePerWorkdayMs;
  std::optional<YouProfileAnalytics::ModeSummary> weightedWorkModesPerWorkday;
  bool operator==(const YouProfileRecentSummary&) const = default;

  // The empty stillLearning summary without a window; otherwise make() over
  // the window's allFacts and the working days of its range.
  static YouProfileRecentSummary forWindow(const std::optional<YouProfileRecentWindow>& window,
                                           const WorkingSchedule& schedule, const Calendar& calendar);

  // `facts` is every eligible fact of the window, observed or not.
  static YouProfileRecentSummary make(const std::vector<YouProfileFact>& facts, const PeriodRange& range,
                                      int requiredWorkdays, std::int64_t standardDayMs);

  // The modes of one recent workday: the weighted ones, else the summed ones
  // divided (truncating) by the observed workdays; nullopt when neither.
  static std::optional<YouProfileAnalytics::ModeSummary> workModesPerWorkday(
      const YouProfileRecentSummary& summary);
};

}  // namespace orlune
