#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "database/records/day_event.h"
#include "model/day/day_coverage.h"

namespace orlune {

// What the day page knows about recording when it works out a day's
// coverage: the store's events and record start, and capture's live state.
struct HistoryDayCoverageInputs {
  std::string day;
  std::int64_t nowMs = 0;
  Calendar calendar = Calendar::utc();
  const std::vector<DayEvent>* dayEvents = nullptr;  // the store's; none reads as empty
  std::optional<std::int64_t> observationRecordSince;
  bool isRecording = false;
  LiveCoverageReconciliation reconciliation = LiveCoverageReconciliation::starting();
  std::optional<DayCoverage::Interval> openDegradedInterval;
  std::vector<DayCoverage::Interval> pendingUnobservedIntervals;
};

// The coverage the day page shows, or none. A day that began before the
// record's start (or with no record start), has not begun, or has a
// malformed key has none. Today (by `nowMs`) has none while capture is
// stopped or the live coverage check has not caught up; otherwise it covers
// the day so far, counting the open degraded span up to now and the pending
// unobserved spans. Any other day covers its whole local day, 23 or 25 hours
// across a clock change, from the stored events.
std::optional<DayCoverage> historyDayPageCoverage(const HistoryDayCoverageInputs& inputs);

}  // namespace orlune
