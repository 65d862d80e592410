#pragma once

#include "base/localization.h"

namespace orlune::you_texts {

inline constexpr LocalizedString loading{"Loading your work profile", "Loading your work profile",
                                         "You page: shown while the profile loads."};
inline constexpr LocalizedString failureTitle{"Your work profile could not be loaded",
                                              "Your work profile could not be loaded",
                                              "You page: title of the load failure."};
inline constexpr LocalizedString failureDescription{
    "The local database did not return a coherent profile snapshot.",
    "The local database did not return a coherent profile snapshot.",
    "You page: the load failure explained."};
inline constexpr LocalizedString retry{"Retry", "Retry", "You page: button that loads the profile again."};
inline constexpr LocalizedString overview{
    "Overview", "Overview", "You page: the chapter heading of the synthesis and profile summary."};
inline constexpr LocalizedString synthesisAccessibility{
    "Profile synthesis. %@", "Profile synthesis. %@",
    "You page: spoken synthesis; the placeholder is the synthesis sentence."};
inline constexpr LocalizedString profileSummary{"Profile summary", "Profile summary",
                                                "You page: heading of the profile summary card."};
inline constexpr LocalizedString readinessAccessibility{
    "you.readiness.accessibility", "%@. %@. %@",
    "You page: the placeholders are the readiness title, the progress value and the detail."};
inline constexpr LocalizedString factAccessibility{"you.sidebar.fact.accessibility", "%@. %@",
                                                   "You page summary card: the label and value."};
inline constexpr LocalizedString factAccessibilityDetail{
    "you.sidebar.fact.accessibility.detail", "%@. %@. %@",
    "You page summary card: the label, value and detail."};
inline constexpr LocalizedString scheduleAccessibilityDetail{
    "you.sidebar.schedule.accessibility.detail", "%@. %@. %@",
    "You page summary card: the label, the source line (such as \"Set by you\") and the schedule."};
inline constexpr LocalizedString patterns{"Patterns", "Patterns",
                                          "You page chapter part: the chapter's claims."};
inline constexpr LocalizedString record{"Record", "Record",
                                        "You page chapter part: plain facts about the recorded days."};
inline constexpr LocalizedString earlier{"Earlier", "Earlier",
                                         "You page chapter part: claims that held before and no longer do."};
inline constexpr LocalizedString suggestion{
    "Suggestion based on your %@. %@", "Suggestion based on your %@. %@",
    "You page: spoken suggestion; the placeholders are the intent's label and the suggestion."};
inline constexpr LocalizedString chartPlanned{"you.plans.chart.planned", "Planned",
                                              "You page plan chart key: the planned time line."};
inline constexpr LocalizedString chartRecorded{
    "you.plans.chart.recorded", "Recorded in the blocks",
    "You page plan chart key: the time recorded in planned blocks."};
inline constexpr LocalizedString bullet{"\u2022", "\u2022", "You page: the bullet before a claim."};

}  // namespace orlune::you_texts
