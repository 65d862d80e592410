#pragma once

#include <cstdint>
#include <variant>

#include "things/work_type.h"
#include "profile/claims/you_profile_plan_replacement.h"
#include "profile/claims/you_profile_work_on_finding.h"
#include "profile/daily_facts/you_profile_meeting_size.h"
#include "profile/engine/you_profile_observation_finding.h"

namespace orlune {

namespace you_profile_window_measurement {
// The cases of YouProfileWindowMeasurement, one per measured kind.
struct FocusShape {
  double streamCount = 0;
  std::int64_t longestSustainedMs = 0;
  bool operator==(const FocusShape&) const = default;
};
struct ReliableFocus {
  std::int64_t meanDailyFocusMs = 0;
  std::int64_t alternativeMeanDailyFocusMs = 0;
  bool operator==(const ReliableFocus&) const = default;
};
struct MeetingRecovery {
  std::int64_t meetingMeanMs = 0;
  std::int64_t ordinaryMeanMs = 0;
  bool operator==(const MeetingRecovery&) const = default;
};
struct MeetingPlacement {
  int meetingDays = 0;
  bool operator==(const MeetingPlacement&) const = default;
};
struct BrowserFragmentation {
  double meetingBoundedSwitchesPerHour = 0;
  double otherSwitchesPerHour = 0;
  bool operator==(const BrowserFragmentation&) const = default;
};
struct ResearchToCreation {
  int forwardCount = 0;
  int reverseCount = 0;
  bool operator==(const ResearchToCreation&) const = default;
};
struct ScheduleDeviation {
  int occurrenceCount = 0;
  int weekdayInstances = 0;
  bool operator==(const ScheduleDeviation&) const = default;
};
struct DayStart {
  int startMinute = 0;
  bool operator==(const DayStart&) const = default;
};
struct LongestWeekday {
  std::int64_t weekdayMs = 0;
  std::int64_t otherMs = 0;
  bool operator==(const LongestWeekday&) const = default;
};
struct TimeInFocus {
  std::int64_t dailyMs = 0;
  bool operator==(const TimeInFocus&) const = default;
};
struct FocusKind {
  WorkType kind = WorkType::unclassified;
  double part = 0;
  bool operator==(const FocusKind&) const = default;
};
struct ToolLoop {
  int sessionsWithLoop = 0;
  int sessions = 0;
  bool operator==(const ToolLoop&) const = default;
};
struct PersonalTime {
  std::int64_t dailyMs = 0;
  bool operator==(const PersonalTime&) const = default;
};
struct PersonalTimeOfDay {
  int startMinute = 0;
  bool operator==(const PersonalTimeOfDay&) const = default;
};
struct WhatYouWorkOn {
  YouProfileWorkOnFinding finding;
  bool operator==(const WhatYouWorkOn&) const = default;
};
struct MeetingTime {
  std::int64_t weeklyMs = 0;
  bool operator==(const MeetingTime&) const = default;
};
struct MeetingKind {
  YouProfileMeetingSize size = YouProfileMeetingSize::oneOnOne;
  double part = 0;
  bool operator==(const MeetingKind&) const = default;
};
struct BusiestMeetingDay {
  std::int64_t weekdayMs = 0;
  std::int64_t otherMs = 0;
  bool operator==(const BusiestMeetingDay&) const = default;
};
struct MeetingDayFocus {
  std::int64_t busyMs = 0;
  std::int64_t clearMs = 0;
  bool operator==(const MeetingDayFocus&) const = default;
};
struct PlannedPart {
  double part = 0;
  bool operator==(const PlannedPart&) const = default;
};
struct HalfOfDayHold {
  double morningKept = 0;
  double afternoonKept = 0;
  bool operator==(const HalfOfDayHold&) const = default;
};
struct SlipReplacement {
  YouProfilePlanReplacement replacement;
  bool operator==(const SlipReplacement&) const = default;
};
}  // namespace you_profile_window_measurement

// The values a claim's check over the last two weeks measured: one case per
// kind of finding except the weekly change, in the kinds' order.
struct YouProfileWindowMeasurement {
  using FocusShape = you_profile_window_measurement::FocusShape;
  using ReliableFocus = you_profile_window_measurement::ReliableFocus;
  using MeetingRecovery = you_profile_window_measurement::MeetingRecovery;
  using MeetingPlacement = you_profile_window_measurement::MeetingPlacement;
  using BrowserFragmentation = you_profile_window_measurement::BrowserFragmentation;
  using ResearchToCreation = you_profile_window_measurement::ResearchToCreation;
  using ScheduleDeviation = you_profile_window_measurement::ScheduleDeviation;
  using DayStart = you_profile_window_measurement::DayStart;
  using LongestWeekday = you_profile_window_measurement::LongestWeekday;
  using TimeInFocus = you_profile_window_measurement::TimeInFocus;
  using FocusKind = you_profile_window_measurement::FocusKind;
  using ToolLoop = you_profile_window_measurement::ToolLoop;
  using PersonalTime = you_profile_window_measurement::PersonalTime;
  using PersonalTimeOfDay = you_profile_window_measurement::PersonalTimeOfDay;
  using WhatYouWorkOn = you_profile_window_measurement::WhatYouWorkOn;
  using MeetingTime = you_profile_window_measurement::MeetingTime;
  using MeetingKind = you_profile_window_measurement::MeetingKind;
  using BusiestMeetingDay = you_profile_window_measurement::BusiestMeetingDay;
  using MeetingDayFocus = you_profile_window_measurement::MeetingDayFocus;
  using PlannedPart = you_profile_window_measurement::PlannedPart;
  using HalfOfDayHold = you_profile_window_measurement::HalfOfDayHold;
  using SlipReplacement = you_profile_window_measurement::SlipReplacement;
  using Values =
      std::variant<FocusShape, ReliableFocus, MeetingRecovery, MeetingPlacement, BrowserFragmentation,
                   ResearchToCreation, ScheduleDeviation, DayStart, LongestWeekday, TimeInFocus, FocusKind,
                   ToolLoop, PersonalTime, PersonalTimeOfDay, WhatYouWorkOn, MeetingTime, MeetingKind,
                   BusiestMeetingDay, MeetingDayFocus, PlannedPart, HalfOfDayHold, SlipReplacement>;
  static_assert(std::variant_size_v<Values> == kYouProfileFindingKindCount - 1);

  Values values;
  bool operator==(const YouProfileWindowMeasurement&) const = default;

  // The kind of finding the measurement checks.
  YouProfileFindingKind kind() const {
    const auto index = values.index();
    const auto weeklyChange = static_cast<std::size_t>(YouProfileFindingKind::weeklyChange);
    return static_cast<YouProfileFindingKind>(index < weeklyChange ? index : index + 1);
  }
};

}  // namespace orlune
