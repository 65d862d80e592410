#pragma once

#include <cstdint>
#include <vector>

#include "base/localization.h"
#include "database/records/day_event.h"
#include "model/day/day_coverage.h"
#include "ui/history/chronology/history_activity_thread.h"
#include "ui/history/day/history_meeting.h"
#include "ui/history/day/history_presentable_stretches.h"

namespace orlune {

// The time recording did not observe, from the day's unobserved events cut
// to the chronology: in start order, non-overlapping; touching or
// overlapping intervals of one cause merge, and of two overlapping intervals
// with different causes the one that sorts first keeps the common time.
std::vector<HistoryUnobservedInterval> historyUnobservedIntervals(const std::vector<DayEvent>& events,
                                                                  std::int64_t chronologyStart,
                                                                  std::int64_t chronologyEnd);

// The observed inactivity: the chronology's time covered by neither a block
// nor an unobserved interval, in start order.
std::vector<DayCoverage::Interval> historyIdleIntervals(
    std::int64_t chronologyStart, std::int64_t chronologyEnd, const std::vector<const Block*>& blocks,
    const std::vector<HistoryUnobservedInterval>& unobserved);

// What the notes of a thread are made from.
struct HistoryNonStreamNoteInputs {
  const std::vector<const Block*>& blocks;     // the day's, ordered
  const std::vector<const Block*>& uncovered;  // in no shown stretch or meeting, ordered
  const std::vector<HistoryUnobservedInterval>& unobserved;
  const HistoryPresentableStretches& stretches;
  const std::vector<HistoryMeeting>& meetings;
  std::int64_t chronologyStart = 0;
  std::int64_t chronologyEnd = 0;
  DayCoverage::Availability coverage = DayCoverage::Availability::known;
  bool noConnected = false;
};

// One summary note per place of the thread where unstreamed activity, idle
// time or unrecorded time lies, in the order of the places; a day without
// stretches or meetings gets at most one whole-day note.
std::vector<HistoryActivityThreadAnnotation> historyNonStreamAnnotations(
    const HistoryNonStreamNoteInputs& inputs, const Localizer& localizer = Localizer{});

}  // namespace orlune
