#include "profile/engine/you_profile_observation_finding.h"

namespace orlune {
namespace {

constexpr std::array<std::string_view, kYouProfileFindingKindCount> kYouProfileFindingKindTexts = {
    "focusShape",         "reliableFocus",     "meetingRecovery", "meetingPlacement",  "browserFragmentation",
    "researchToCreation", "scheduleDeviation", "weeklyChange",    "dayStart",          "longestWeekday",
    "timeInFocus",        "focusKind",         "toolLoop",        "personalTime",      "personalTimeOfDay",
    "whatYouWorkOn",      "meetingTime",       "meetingKind",     "busiestMeetingDay", "meetingDayFocus",
    "plannedPart",        "halfOfDayHold",     "slipReplacement"};

}  // namespace

std::string_view youProfileFindingKindText(YouProfileFindingKind kind) {
  return kYouProfileFindingKindTexts[static_cast<std::size_t>(kind)];
}

std::optional<YouProfileFindingKind> youProfileFindingKindFromText(std::string_view text) {
  for (std::size_t index = 0; index < kYouProfileFindingKindTexts.size(); ++index) {
    if (kYouProfileFindingKindTexts[index] == text) return static_cast<YouProfileFindingKind>(index);
  }
  return std::nullopt;
}

int youProfileFindingFamilyVersion(YouProfileFindingKind kind) {
  return kind == YouProfileFindingKind::researchToCreation || kind == YouProfileFindingKind::weeklyChange ? 2
                                                                                                          : 1;
}

}  // namespace orlune
