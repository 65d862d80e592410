#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/localization.h"
#include "database/records/block.h"
#include "database/records/day_event.h"
#include "model/day/day_coverage.h"
#include "model/day/recording_save_status.h"
#include "ui/history/chronology/history_activity_thread.h"
#include "ui/history/day/history_meeting.h"
#include "ui/history/day/history_presentable_stretches.h"

namespace orlune {

// What one day's chronology is built from.
struct HistoryActivityThreadInputs {
  // The day's blocks as shown (the open block composed in with id 0), in
  // any order. They must outlive the build.
  std::vector<const Block*> blocks;
  const HistoryPresentableStretches& stretches;  // the stretches the presentation shows
  const std::vector<HistoryMeeting>& meetings;
  const std::vector<DayEvent>& dayEvents;
  DayCoverage::Availability coverage = DayCoverage::Availability::known;
  bool isToday = false;
  bool isRecording = false;
  // Today, while what is recorded cannot be saved: a note says so in place
  // of the live marker.
  std::optional<RecordingSaveStatus> notSaved;
};

// The day's chronology: the start marker, the stretches, meetings and notes
// in time order, and the end marker (a past day), the live marker (today
// while capture runs), the note that recording cannot be saved (today, in
// its place) or none (today, capture stopped). No data without a
// block, whatever else is given. Pure: equal inputs give equal threads, in
// whatever order blocks, stretches and meetings come.
HistoryActivityThreadPresentation buildHistoryActivityThread(HistoryActivityThreadInputs inputs,
                                                             const Localizer& localizer = Localizer{});

// The day-level note shown when the day's recording coverage is unknown.
HistoryActivityThreadAnnotation historyCoverageAnnotation(std::int64_t chronologyStart,
                                                          const Localizer& localizer = Localizer{});
// Today's note while what is recorded cannot be saved: why, and what is kept.
HistoryActivityThreadAnnotation historyNotSavedAnnotation(const RecordingSaveStatus& status,
                                                          const Localizer& localizer = Localizer{});
// The day-level note of a day without stretches, meetings or a summary.
HistoryActivityThreadAnnotation historyNoConnectedItemsAnnotation(std::int64_t chronologyStart,
                                                                  const Localizer& localizer = Localizer{});

}  // namespace orlune
