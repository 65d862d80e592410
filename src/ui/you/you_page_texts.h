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

inline constexpr LocalizedString supportingEvidence{"Supporting evidence", "Supporting evidence",
                                                    "You page: the evidence popover's heading."};
inline constexpr LocalizedString evidenceControlLabel{
    "Supporting evidence. %@", "Supporting evidence. %@",
    "You page: the spoken label of the evidence control; the placeholder is the plain evidence summary."};
inline constexpr LocalizedString evidenceHint{"Shows the evidence preview", "Shows the evidence preview",
                                              "You page: the spoken hint of the evidence control."};
inline constexpr LocalizedString evidenceVisible{
    "Visible", "Visible", "You page: spoken value of the evidence control, card open."};
inline constexpr LocalizedString evidenceHidden{
    "Hidden", "Hidden", "You page: spoken value of the evidence control, card closed."};
inline constexpr LocalizedString evidencePeriod{"Period: %@", "Period: %@",
                                                "You page evidence: the date range the evidence covers."};
inline constexpr LocalizedString evidenceWeeks{"%lld weeks", "%lld weeks",
                                               "You page evidence: the week count, above one."};
inline constexpr LocalizedString evidenceHeldFor{
    "Held for: %@", "Held for: %@",
    "You page evidence: how long the claim has held, e.g. \u201c3 weeks\u201d."};

}  // namespace orlune::you_texts
