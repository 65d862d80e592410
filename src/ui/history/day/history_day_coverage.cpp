#include "ui/history/day/history_day_coverage.h"

#include <algorithm>

#include "database/days/day_key.h"
#include "database/days/next_local_midnight.h"

namespace orlune {

namespace {

DayEvent unsavedCoverageEvent(const std::string& day, DayEvent::Kind kind, std::int64_t start,
                              std::int64_t end) {
  DayEvent event;
  event.day = day;
  event.kind = kind;
  event.start = start;
  event.end = end;
  return event;
}

}  // namespace

std::optional<DayCoverage> historyDayPageCoverage(const HistoryDayCoverageInputs& inputs) {
  static const std::vector<DayEvent> kNoEvents;
  const std::vector<DayEvent>& stored = inputs.dayEvents ? *inputs.dayEvents : kNoEvents;
  const std::optional<std::int64_t> dayStart = dayStartMs(inputs.day, inputs.calendar);

  std::vector<DayEvent> events;
  const bool todayByTick = dayKey(inputs.nowMs, inputs.calendar) == inputs.day;
  if (todayByTick) {
    if (!inputs.isRecording || !inputs.reconciliation.isReconciled(stored, dayStart)) return std::nullopt;
    events = stored;
    if (const auto& open = inputs.openDegradedInterval; open && open->start < open->end) {
      events.push_back(unsavedCoverageEvent(inputs.day, DayEvent::Kind::degraded, open->start,
                                            std::min(open->end, inputs.nowMs)));
    }
    for (const DayCoverage::Interval& pending : inputs.pendingUnobservedIntervals) {
      events.push_back(
          unsavedCoverageEvent(inputs.day, DayEvent::Kind::unobserved, pending.start, pending.end));
    }
  }

  if (!dayStart) return std::nullopt;
  const std::optional<std::int64_t> nextMidnight = nextLocalMidnight(*dayStart, inputs.calendar);
  if (!nextMidnight || !inputs.observationRecordSince || *inputs.observationRecordSince > *dayStart ||
      *dayStart >= inputs.nowMs) {
    return std::nullopt;
  }
  return DayCoverage::compute(inputs.day, *dayStart, std::min(*nextMidnight, inputs.nowMs),
                              todayByTick ? events : stored);
}

}  // namespace orlune
