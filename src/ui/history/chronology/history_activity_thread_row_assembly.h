#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/localization.h"
#include "model/streams/shared_day_list.h"
#include "model/streams/stream_stretches.h"
#include "model/streams/stream_summary.h"
#include "ui/history/chronology/history_activity_thread.h"
#include "ui/history/chronology/history_activity_thread_rows.h"
#include "ui/history/day/history_day_presentation.h"

namespace orlune {

// What the rows are filled in from, besides the stretches themselves: the
// day's streams, the presentation's summaries and story inputs by stretch
// key, and the days each stream was observed on.
struct HistoryRowSources {
  std::vector<StreamSummary> streams;
  std::unordered_map<std::string, HistoryStretchSummary> summaries;
  std::unordered_map<std::string, HistoryStretchStoryInput> storyInputs;
  DayListsByStream observationDays;

  // The summaries and story inputs of the presentation's stretch details.
  static HistoryRowSources of(const HistoryDayPresentation& presentation, std::vector<StreamSummary> streams,
                              DayListsByStream observationDays);
};

// The chronology's rows, laid out and filled in. A whole or head card tells
// its stretch's story (from its story input, else its blocks) in the wording
// its stretch key picks, picked once more when it would open with the same
// words as the story before it; a tail card tells none. A stretch without a
// summary gets one from its own blocks. A meeting carries the cards of the
// stretches worked on during it, laid out on their own.
std::vector<HistoryActivityThreadRow> historyActivityThreadRows(
    const std::vector<const StreamStretch*>& stretches,
    const std::vector<const HistoryActivityThreadAnnotation*>& annotations,
    const std::vector<HistoryMeeting>& meetings, const HistoryRowSources& sources,
    const Localizer& localizer = Localizer{});

// The same over plain lists.
std::vector<HistoryActivityThreadRow> historyActivityThreadRows(
    const std::vector<StreamStretch>& stretches,
    const std::vector<HistoryActivityThreadAnnotation>& annotations,
    const std::vector<HistoryMeeting>& meetings, const HistoryRowSources& sources,
    const Localizer& localizer = Localizer{});

}  // namespace orlune
