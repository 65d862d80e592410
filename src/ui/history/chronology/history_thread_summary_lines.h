#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/localization.h"
#include "model/day/day_coverage.h"
#include "ui/history/chronology/history_activity_thread.h"

namespace orlune {

// The lines of a chronology note: what the day's unstreamed activity, idle
// time and unrecorded time of one place in the thread amount to.

// The activity of a group's blocks: leading activity, the one or two leading
// apps or browsers, total time, span and source. A block seen twice (same
// thread identity) counts once. None when no block counts.
std::optional<HistoryThreadActivitySummary> summarizeHistoryThreadActivity(
    const std::vector<const Block*>& blocks);

// The activity line: "Coding in Editor", "Browsing 3 different sites in
// Firefox and in Terminal" …
std::string historyThreadActivityLabel(const HistoryThreadActivitySummary& summary,
                                       const Localizer& localizer = Localizer{});

// The gap line's text: "Computer asleep", "Screen locked" …
std::string historyUnobservedSummaryLabel(HistoryUnobservedSummaryKind kind,
                                          const Localizer& localizer = Localizer{});

// The gap line of one kind, from the group's unobserved intervals by kind;
// none when the kind has under two minutes.
std::optional<HistoryThreadSummaryComponent> historyThreadGapLine(
    HistoryUnobservedSummaryKind kind,
    const std::map<HistoryUnobservedSummaryKind, std::vector<HistoryUnobservedInterval>>& intervals,
    const Localizer& localizer = Localizer{});

// The spoken duration: "1 minute", "1 hour 2 minutes", "3 hours" …
std::string historyVoiceOverDurationText(std::int64_t durationMs, const Localizer& localizer = Localizer{});

// The summary note of a group of fragments, or none when nothing in it is
// worth a line. `wholeDay`: the note stands for the whole day (no start or
// end; a one-minute activity suffices). `insideStretch`: the group lies
// inside a shown stretch (short lines count once something is substantial).
std::optional<HistoryActivityThreadAnnotation> historyThreadSummaryAnnotation(
    const std::vector<HistoryNonStreamFragment>& fragments, bool wholeDay, bool insideStretch,
    const Localizer& localizer = Localizer{});

}  // namespace orlune
