#pragma once

#include "base/localization.h"

namespace orlune {

// The thing page's texts, looked up by their English text.
inline constexpr LocalizedString kThingBackTo{
    "Back to %@", "Back to %@", "WORK item detail back control. Placeholder: a stream's name, or Streams"};
inline constexpr LocalizedString kThingNothingToShow{"Nothing to show", "Nothing to show",
                                                     "WORK item detail empty state title"};
inline constexpr LocalizedString kThingNoActivity{"This item has no recorded activity.",
                                                  "This item has no recorded activity.",
                                                  "WORK item detail empty state description"};
inline constexpr LocalizedString kThingLoading{
    "Loading activity…", "Loading activity…",
    "WORK item detail while its first database snapshot is loading"};
inline constexpr LocalizedString kThingCountsOneOne{
    "%lld session · across %lld day", "%lld session · across %lld day",
    "WORK item detail counts. Placeholders: session count and day count"};
inline constexpr LocalizedString kThingCountsOneMany{
    "%lld session · across %lld days", "%lld session · across %lld days",
    "WORK item detail counts. Placeholders: session count and day count"};
inline constexpr LocalizedString kThingCountsManyOne{
    "%lld sessions · across %lld day", "%lld sessions · across %lld day",
    "WORK item detail counts. Placeholders: session count and day count"};
inline constexpr LocalizedString kThingCountsManyMany{
    "%lld sessions · across %lld days", "%lld sessions · across %lld days",
    "WORK item detail counts. Placeholders: session count and day count"};
inline constexpr LocalizedString kThingLastTouched{"Last touched %@", "Last touched %@",
                                                   "WORK item detail: when the item was last worked on"};
inline constexpr LocalizedString kThingInOneStream{
    "In %@", "In %@", "WORK item detail: the one stream the item belongs to. Placeholder: stream name"};
inline constexpr LocalizedString kThingInSeveralStreams{
    "In %@ · %@", "In %@ · %@",
    "WORK item detail: one of several streams the item's time belongs to. Placeholders: stream name, its "
    "share of the item's time"};
inline constexpr LocalizedString kThingNotInStream{"Not in a stream", "Not in a stream",
                                                   "WORK item detail: the item belongs to no stream"};
inline constexpr LocalizedString kThingOpensStream{"Opens this stream", "Opens this stream",
                                                   "WORK item detail: what activating a stream line does"};
inline constexpr LocalizedString kThingEverySession{"Every session", "Every session",
                                                    "WORK item detail sessions section title"};
inline constexpr LocalizedString kThingLatestSessions{
    "Showing the latest %lld of %lld sessions", "Showing the latest %lld of %lld sessions",
    "WORK item detail: the session list holds only the newest sessions. Placeholders: sessions listed, "
    "sessions recorded"};
inline constexpr LocalizedString kThingStarted{"Started", "Started", "WORK item detail column heading"};
inline constexpr LocalizedString kThingTitle{"Title", "Title", "WORK item detail column heading"};
inline constexpr LocalizedString kThingApp{"App", "App", "WORK item detail column heading"};
inline constexpr LocalizedString kThingTime{"Time", "Time", "WORK item detail column heading"};

}  // namespace orlune
