#pragma once

#include "base/localization.h"

namespace orlune {

// The week page's texts, looked up by their English text.
inline constexpr LocalizedString kWeekGroupingNone{"None", "None", "WORK grouping option for no grouping"};
inline constexpr LocalizedString kWeekGroupingApp{"App", "App", "WORK grouping option by application"};
inline constexpr LocalizedString kWeekGroupingCategory{"Category", "Category",
                                                       "WORK grouping option by category"};
inline constexpr LocalizedString kWeekSortTime{"Time", "Time", "WORK sort or column label for tracked time"};
inline constexpr LocalizedString kWeekSortRecent{"Recent", "Recent",
                                                 "WORK sort option by most recently touched"};
inline constexpr LocalizedString kWeekSortName{"Name", "Name",
                                               "WORK sort or column label for alphabetical order"};
inline constexpr LocalizedString kWeekSessionsLine{
    "%lld sessions · last %@", "%lld sessions · last %@",
    "WORK item sessions line. Placeholders: session count and last-touched date"};
inline constexpr LocalizedString kWeekSessionLine{
    "%lld session · last %@", "%lld session · last %@",
    "WORK item sessions line. Placeholders: session count and last-touched date"};
inline constexpr LocalizedString kWeekDaysBadge{"%lld days", "%lld days", ""};
inline constexpr LocalizedString kWeekTitle{"Work", "Work", ""};
inline constexpr LocalizedString kWeekEmptyTitle{"No multi-day work yet", "No multi-day work yet", ""};
inline constexpr LocalizedString kWeekEmptyDescription{
    "Work items appear here after Orlune sees you return to them on another day.",
    "Work items appear here after Orlune sees you return to them on another day.", ""};
inline constexpr LocalizedString kWeekSectionTitle{"What you worked on", "What you worked on", ""};
inline constexpr LocalizedString kWeekGroupPill{"Group", "Group", ""};
inline constexpr LocalizedString kWeekSortPill{"Sort", "Sort", ""};
inline constexpr LocalizedString kWeekColumnItem{"Work item", "Work item", ""};
inline constexpr LocalizedString kWeekColumnShare{"Share of week", "Share of week", ""};
inline constexpr LocalizedString kWeekColumnTime{"Time", "Time", ""};
inline constexpr LocalizedString kWeekShowLess{"Show less", "Show less", ""};
inline constexpr LocalizedString kWeekShowAll{"Show all %lld", "Show all %lld", ""};
inline constexpr LocalizedString kWeekFootnote{
    "The same document, PR, or channel is recognised across days as one thing.",
    "The same document, PR, or channel is recognised across days as one thing.", ""};

inline constexpr LocalizedString kWeekRevealsRows{
    "Reveals %lld more rows", "Reveals %lld more rows",
    "WORK week page: what the show-all control adds. Placeholder: "
    "rows it reveals"};
inline constexpr LocalizedString kWeekRevealsRow{
    "Reveals %lld more row", "Reveals %lld more row",
    "WORK week page: what the show-all control adds. Placeholder: "
    "rows it reveals"};
inline constexpr LocalizedString kWeekHidesRows{"Hides %lld rows", "Hides %lld rows",
                                                "WORK week page: what the show-less control takes away. "
                                                "Placeholder: rows it hides"};
inline constexpr LocalizedString kWeekHidesRow{"Hides %lld row", "Hides %lld row",
                                               "WORK week page: what the show-less control takes away. "
                                               "Placeholder: rows it hides"};

}  // namespace orlune
