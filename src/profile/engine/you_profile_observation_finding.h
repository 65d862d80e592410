#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <variant>

#include "profile/claims/you_profile_tool_loop_finding.h"
#include "profile/claims/you_profile_work_on_finding.h"
#include "profile/engine/you_profile_finding_payloads.h"

namespace orlune {

// The 23 kinds of finding, in case order. The claim history names each
// family after the kind's text value (the case name).
enum class YouProfileFindingKind {
  focusShape,
  reliableFocus,
  meetingRecovery,
  meetingPlacement,
  browserFragmentation,
  researchToCreation,
  scheduleDeviation,
  weeklyChange,
  dayStart,
  longestWeekday,
  timeInFocus,
  focusKind,
  toolLoop,
  personalTime,
  personalTimeOfDay,
  whatYouWorkOn,
  meetingTime,
  meetingKind,
  busiestMeetingDay,
  meetingDayFocus,
  plannedPart,
  halfOfDayHold,
  slipReplacement,
};

inline constexpr std::size_t kYouProfileFindingKindCount = 23;

std::string_view youProfileFindingKindText(YouProfileFindingKind kind);
// Case-sensitive; unknown text gives nullopt.
std::optional<YouProfileFindingKind> youProfileFindingKindFromText(std::string_view text);
// The claim-history family version: 2 for researchToCreation and
// weeklyChange, 1 for every other kind.
int youProfileFindingFamilyVersion(YouProfileFindingKind kind);

// What a claim found, with its values. The alternative's index is the kind;
// two findings are equal when kind and payload are equal.
struct YouProfileObservationFinding {
  using Payload = std::variant<
      YouProfileFocusShape, YouProfileReliableFocus, YouProfileMeetingRecovery, YouProfileMeetingPlacement,
      YouProfileBrowserFragmentation, YouProfileResearchToCreation, YouProfileScheduleDeviation,
      YouProfileWeeklyChange, YouProfileDayStart, YouProfileLongestWeekday, YouProfileTimeInFocus,
      YouProfileFocusKind, YouProfileToolLoopFinding, YouProfilePersonalTime, YouProfilePersonalTimeOfDay,
      YouProfileWorkOnFinding, YouProfileMeetingTime, YouProfileMeetingKind, YouProfileBusiestMeetingDay,
      YouProfileMeetingDayFocus, YouProfilePlannedPart, YouProfileHalfOfDayHold, YouProfileSlipReplacement>;
  static_assert(std::variant_size_v<Payload> == kYouProfileFindingKindCount);

  Payload payload;
  bool operator==(const YouProfileObservationFinding&) const = default;

  YouProfileFindingKind kind() const { return static_cast<YouProfileFindingKind>(payload.index()); }
  template <class T>
  const T* as() const {
    return std::get_if<T>(&payload);
  }
};

}  // namespace orlune
