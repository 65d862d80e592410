#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/streams/period_range.h"
#include "things/work_type.h"
#include "profile/claims/you_profile_plan_replacement.h"
#include "profile/daily_facts/you_profile_meeting_size.h"
#include "profile/engine/insight_direction.h"
#include "profile/engine/you_profile_change_metric.h"
#include "profile/engine/you_profile_schedule_direction.h"
#include "settings/working_schedule.h"

namespace orlune {

// The values each kind of profile claim states. Durations are signed 64-bit
// milliseconds, minutes of the day count from local midnight (0–1440), parts
// are fractions 0–1. Fractional values compare as floating-point numbers.

// ---- Recurring findings: the older half against the newer, or the last two weeks.

// A typical workday: time free of meetings, streams worked on, longest
// stretch of sustained work.
struct YouProfileFocusShape {
  std::int64_t typicalMeetingFreeMs = 0;
  double typicalStreamCount = 0;
  std::int64_t typicalLongestSustainedMs = 0;
  bool operator==(const YouProfileFocusShape&) const = default;
};

// The window of the day in which sustained work most dependably happens,
// against equal windows at other times.
struct YouProfileReliableFocus {
  int startMinute = 0;
  int endMinute = 0;
  std::int64_t meanDailyFocusMs = 0;
  std::int64_t alternativeMeanDailyFocusMs = 0;
  bool operator==(const YouProfileReliableFocus&) const = default;
};

// Mean time back into focus after a meeting and after an ordinary pause.
struct YouProfileMeetingRecovery {
  std::int64_t meetingMeanMs = 0;
  std::int64_t ordinaryMeanMs = 0;
  int recoveredCases = 0;
  int censoredCases = 0;
  bool operator==(const YouProfileMeetingRecovery&) const = default;
};

// Meetings inside the reliable focus window, and on how many days.
struct YouProfileMeetingPlacement {
  int focusStartMinute = 0;
  int focusEndMinute = 0;
  int meetingDays = 0;
  bool operator==(const YouProfileMeetingPlacement&) const = default;
};

// Site switches an hour and median dwell between meetings against other
// free time.
struct YouProfileBrowserFragmentation {
  double meetingBoundedSwitchesPerHour = 0;
  double otherSwitchesPerHour = 0;
  std::int64_t meetingBoundedMedianDwellMs = 0;
  std::int64_t otherMedianDwellMs = 0;
  bool operator==(const YouProfileBrowserFragmentation&) const = default;
};

// Moves from reading into making, against moves the other way.
struct YouProfileResearchToCreation {
  int forwardCount = 0;
  int reverseCount = 0;
  bool operator==(const YouProfileResearchToCreation&) const = default;
};

// Activity on one weekday before the schedule's start or after its end.
struct YouProfileScheduleDeviation {
  ISOWeekday weekday = ISOWeekday::monday;
  YouProfileScheduleDirection direction = YouProfileScheduleDirection::before;
  int occurrenceCount = 0;
  int weekCount = 0;
  bool operator==(const YouProfileScheduleDeviation&) const = default;
};

// One week of the weekly trend's chart; no value when the week has none.
struct YouProfileWeeklyPoint {
  PeriodRange period;
  std::optional<std::int64_t> valueMs;
  bool operator==(const YouProfileWeeklyPoint&) const = default;
};

// A daily metric that moved between the two later periods of the weekly
// trend (for startTime the day's start in ms after local midnight).
struct YouProfileWeeklyChange {
  YouProfileChangeMetric metric = YouProfileChangeMetric::activeTime;
  std::int64_t earlierMs = 0;
  std::int64_t laterMs = 0;
  InsightDirection direction = InsightDirection::higher;
  PeriodRange earlierPeriod;
  PeriodRange laterPeriod;
  std::vector<YouProfileWeeklyPoint> points;  // at most the last 54 weeks
  bool operator==(const YouProfileWeeklyChange&) const = default;
};

// ---- Chapter findings.

struct YouProfileDayStart {
  int startMinute = 0;
  bool operator==(const YouProfileDayStart&) const = default;
};

struct YouProfileLongestWeekday {
  ISOWeekday weekday = ISOWeekday::monday;
  std::int64_t weekdayMs = 0;
  std::int64_t otherMs = 0;
  bool operator==(const YouProfileLongestWeekday&) const = default;
};

struct YouProfileTimeInFocus {
  std::int64_t dailyMs = 0;
  bool operator==(const YouProfileTimeInFocus&) const = default;
};

struct YouProfileFocusKind {
  WorkType kind = WorkType::unclassified;
  double part = 0;
  bool operator==(const YouProfileFocusKind&) const = default;
};

struct YouProfilePersonalTime {
  std::int64_t dailyMs = 0;
  bool operator==(const YouProfilePersonalTime&) const = default;
};

struct YouProfilePersonalTimeOfDay {
  int startMinute = 0;
  bool operator==(const YouProfilePersonalTimeOfDay&) const = default;
};

struct YouProfileMeetingTime {
  std::int64_t weeklyMs = 0;
  bool operator==(const YouProfileMeetingTime&) const = default;
};

struct YouProfileMeetingKind {
  YouProfileMeetingSize size = YouProfileMeetingSize::oneOnOne;
  double part = 0;
  bool operator==(const YouProfileMeetingKind&) const = default;
};

struct YouProfileBusiestMeetingDay {
  ISOWeekday weekday = ISOWeekday::monday;
  std::int64_t weekdayMs = 0;
  std::int64_t otherMs = 0;
  bool operator==(const YouProfileBusiestMeetingDay&) const = default;
};

struct YouProfileMeetingDayFocus {
  std::int64_t busyMs = 0;
  std::int64_t clearMs = 0;
  int busyDays = 0;
  int clearDays = 0;
  bool operator==(const YouProfileMeetingDayFocus&) const = default;
};

// A plan label a plans claim is about.
struct YouProfileClaimPlanLabel {
  std::int64_t id = 0;
  std::string name;
  bool operator==(const YouProfileClaimPlanLabel&) const = default;
};

struct YouProfilePlannedPart {
  double part = 0;
  std::optional<YouProfileClaimPlanLabel> label;
  bool operator==(const YouProfilePlannedPart&) const = default;
};

struct YouProfileHalfOfDayHold {
  bool morningHoldsBetter = false;
  double morningKept = 0;
  double afternoonKept = 0;
  std::optional<YouProfileClaimPlanLabel> label;
  bool operator==(const YouProfileHalfOfDayHold&) const = default;
};

struct YouProfileSlipReplacement {
  YouProfilePlanReplacement replacement;
  std::optional<YouProfileClaimPlanLabel> label;
  bool operator==(const YouProfileSlipReplacement&) const = default;
};

}  // namespace orlune
