#pragma once

#include <string>
#include <variant>
#include <vector>

#include "model/streams/period_range.h"
#include "profile/engine/you_profile_change_metric.h"
#include "profile/engine/you_profile_contribution_metric.h"
#include "profile/engine/you_profile_schedule_direction.h"
#include "settings/working_schedule.h"

namespace orlune {

// The evidence family a claim's contributors come from.
enum class YouProfileContributionFamily {
  focusShape,
  reliableFocus,
  meetingRecovery,
  meetingPlacement,
  browserFragmentation,
  researchToCreation,
  scheduleDeviation,
  weeklyChange,
  namedMeeting,
  collaborator,
  zoom,
  recentSummary,
  earlyActivity,
  toolLoop,
};

// The effects the named evidence counts for a recurring meeting or a
// collaborator: meetings that split the surrounding time, that are followed
// by free time, after which focused work resumed.
enum class YouProfileNamedEffectKind { split, followingFree, recovered };

namespace you_profile_contribution_selection {
// The cases of YouProfileContributionSelection.
struct FocusWindow {
  int startMinute = 0;
  int endMinute = 0;
  bool operator==(const FocusWindow&) const = default;
};
struct Schedule {
  ISOWeekday weekday = ISOWeekday::monday;
  YouProfileScheduleDirection direction = YouProfileScheduleDirection::before;
  bool operator==(const Schedule&) const = default;
};
struct Weekly {
  YouProfileChangeMetric metric = YouProfileChangeMetric::activeTime;
  bool operator==(const Weekly&) const = default;
};
struct NamedMeeting {
  std::string title;
  YouProfileNamedEffectKind effect = YouProfileNamedEffectKind::split;
  bool operator==(const NamedMeeting&) const = default;
};
struct Collaborator {
  std::string name;
  YouProfileNamedEffectKind effect = YouProfileNamedEffectKind::split;
  bool operator==(const Collaborator&) const = default;
};
struct None {
  bool operator==(const None&) const = default;
};
}  // namespace you_profile_contribution_selection

// Which slice of the evidence a claim is about.
struct YouProfileContributionSelection {
  using FocusWindow = you_profile_contribution_selection::FocusWindow;
  using Schedule = you_profile_contribution_selection::Schedule;
  using Weekly = you_profile_contribution_selection::Weekly;
  using NamedMeeting = you_profile_contribution_selection::NamedMeeting;
  using Collaborator = you_profile_contribution_selection::Collaborator;
  using None = you_profile_contribution_selection::None;
  std::variant<FocusWindow, Schedule, Weekly, NamedMeeting, Collaborator, None> value = None{};
  bool operator==(const YouProfileContributionSelection&) const = default;
};

// One side of a comparison: the evidence window (the older half, the newer
// half, the recent two weeks, or the earlier or later period of a trend)
// followed by the side.
enum class YouProfileContributionRole {
  discovery,
  confirmation,
  recent,
  earlier,
  later,
  discoveryCandidate,
  discoveryBaseline,
  confirmationCandidate,
  confirmationBaseline,
  recentCandidate,
  recentBaseline,
  discoveryEarlier,
  discoveryLater,
  confirmationEarlier,
  confirmationLater,
  discoveryMeeting,
  discoveryOrdinary,
  confirmationMeeting,
  confirmationOrdinary,
  recentMeeting,
  recentOrdinary,
  discoveryMeetingBounded,
  discoveryOtherFree,
  confirmationMeetingBounded,
  confirmationOtherFree,
  recentMeetingBounded,
  recentOtherFree,
  discoveryForward,
  discoveryReverse,
  confirmationForward,
  confirmationReverse,
  recentForward,
  recentReverse,
};

// What one day contributed to an arm.
struct YouProfileContributionDay {
  std::string day;
  int cases = 0;
  std::vector<YouProfileContributionMetric> metrics;
  bool operator==(const YouProfileContributionDay&) const = default;
};

// One side of a comparison: its totals and its days.
struct YouProfileContributionArm {
  YouProfileContributionRole role = YouProfileContributionRole::discovery;
  PeriodRange period;
  int caseCount = 0;
  std::vector<YouProfileContributionMetric> values;
  std::vector<YouProfileContributionDay> days;
  bool operator==(const YouProfileContributionArm&) const = default;
};

// The arms and days that produced a claim. The provenance record the
// narration attaches is added with it.
struct YouProfileClaimContributors {
  YouProfileContributionFamily family = YouProfileContributionFamily::focusShape;
  YouProfileContributionSelection selection;
  std::vector<YouProfileContributionArm> arms;
  bool operator==(const YouProfileClaimContributors&) const = default;
};

}  // namespace orlune
