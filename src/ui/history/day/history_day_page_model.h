#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "database/records/block.h"
#include "database/records/day_event.h"
#include "model/day/day_coverage.h"
#include "ui/history/day/history_day_identities.h"
#include "ui/history/day/history_day_presentation.h"
#include "ui/history/day/history_day_presentation_builder.h"
#include "ui/history/day/history_week_tabs.h"

namespace orlune {

struct DaySnapshotMeetingSpan;
struct StreamSummary;
class StreamOwnershipSnapshot;

// Everything the day page is built from at one moment: the values of its own
// day store, the clock, and capture's live state.
struct HistoryDayPageInputs {
  std::string day;    // the day on screen
  std::string today;  // the wall clock's day
  std::int64_t nowMs = 0;
  Calendar calendar = Calendar::utc();
  std::vector<Block> blocks;  // the store's blocks at now, the open block composed in
  const std::vector<StreamSummary>& streams;
  const StreamOwnershipSnapshot& ownership;
  const std::vector<StreamSummary>& weeklyStreams;
  const std::vector<DaySnapshotMeetingSpan>& meetingSpans;
  const std::vector<DayEvent>& dayEvents;
  std::optional<std::int64_t> observationRecordSince;
  std::optional<std::string> earliestRecordedDay;
  bool isRecording = false;
  LiveCoverageReconciliation reconciliation = LiveCoverageReconciliation::starting();
  std::optional<DayCoverage::Interval> openDegradedInterval;
  std::vector<DayCoverage::Interval> pendingUnobservedIntervals;
  // When given, the day's blocks instead of `blocks`: these stored blocks,
  // read in place for the length of the build, then the open block if any.
  const std::vector<Block>* storedBlocks = nullptr;
  std::optional<Block> openBlock;
};

// What the day page shows: the day's presentation with its coverage, the
// date strip's week and steps, and the snapshot that keeps focus and details
// valid. Compared as a value, so the page repaints only when it changed.
struct HistoryDayPageModel {
  std::string day;
  std::string today;
  HistoryDayPresentation presentation;
  std::vector<HistoryDateTab> tabs;  // none for a malformed day key
  std::optional<HistoryWeekStep> previousWeek;
  std::optional<HistoryWeekStep> nextWeek;
  HistoryDaySourceSnapshot sourceSnapshot;

  bool operator==(const HistoryDayPageModel&) const = default;

  bool isToday() const { return day == today; }
  // Whether the day has a chronology to draw; without one the page shows the
  // empty-day card.
  bool hasChronology() const { return presentation.blockCount > 0; }
};

// Builds the day page's model every minute and at every change of its
// inputs, reusing the aggregations of the blocks that did not change (see
// HistoryDayPresentationBuilder). Equal inputs give equal models.
class HistoryDayPageModelBuilder {
 public:
  HistoryDayPageModel build(HistoryDayPageInputs inputs, const Localizer& localizer = Localizer{});

 private:
  HistoryDayPresentationBuilder presentations_;
};

}  // namespace orlune
