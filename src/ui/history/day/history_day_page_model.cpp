#include "ui/history/day/history_day_page_model.h"

#include "ui/history/day/history_day_coverage.h"

namespace orlune {

HistoryDayPageModel HistoryDayPageModelBuilder::build(HistoryDayPageInputs inputs,
                                                      const Localizer& localizer) {
  HistoryDayPageModel model;
  model.day = inputs.day;
  model.today = inputs.today;
  const HistoryDayPresentationSources sources{inputs.streams, inputs.ownership, inputs.weeklyStreams,
                                              inputs.meetingSpans};
  model.presentation = inputs.storedBlocks != nullptr
                           ? presentations_.build(inputs.day, *inputs.storedBlocks,
                                                  std::move(inputs.openBlock), sources, localizer)
                           : presentations_.build(inputs.day, std::move(inputs.blocks), sources, localizer);

  HistoryDayCoverageInputs coverage;
  coverage.day = inputs.day;
  coverage.nowMs = inputs.nowMs;
  coverage.calendar = inputs.calendar;
  coverage.dayEvents = &inputs.dayEvents;
  coverage.observationRecordSince = inputs.observationRecordSince;
  coverage.isRecording = inputs.isRecording;
  coverage.reconciliation = inputs.reconciliation;
  coverage.openDegradedInterval = inputs.openDegradedInterval;
  coverage.pendingUnobservedIntervals = std::move(inputs.pendingUnobservedIntervals);
  model.presentation.coverage = historyDayPageCoverage(coverage);

  model.tabs = historyDateTabs(inputs.day, inputs.today, inputs.earliestRecordedDay);
  model.previousWeek = previousWeekStep(inputs.day, inputs.earliestRecordedDay);
  model.nextWeek = nextWeekStep(inputs.day, inputs.today, inputs.earliestRecordedDay);

  model.sourceSnapshot.day = inputs.day;
  model.sourceSnapshot.stretchIdentities.reserve(model.presentation.stretchDetails.size());
  for (const HistoryStretchDetail& detail : model.presentation.stretchDetails)
    model.sourceSnapshot.stretchIdentities.push_back(detail.identity);
  model.sourceSnapshot.hasRecordedActivity = model.presentation.blockCount > 0;
  return model;
}

}  // namespace orlune
