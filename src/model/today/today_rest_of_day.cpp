#include "model/today/today_rest_of_day.h"

#include <algorithm>

#include "model/planning/craft_busy_time.h"

namespace orlune {
namespace {

bool restEventCounts(const CraftPlanningEvent& event) {
  if (event.isAllDay || !event.isActive || event.isOrluneHold) return false;
  if (event.responseStatus && *event.responseStatus == "declined") return false;
  if (event.otherAttendeeCount == 0) return true;
  const std::string& a = event.availability;
  return a == "free" || a == "busy" || a == "unavailable" || a == "tentative";
}

// Earlier end, then the smaller title: the tie-break of both picks.
bool restEventTieBefore(const TodayRestEvent& a, const TodayRestEvent& b) {
  return a.end != b.end ? a.end < b.end : a.title < b.title;
}

}  // namespace

TodayRestOfDay TodayRestOfDay::compute(const TodayRestOfDayInputs& inputs, std::int64_t now) {
  if (inputs.workingIntervals.empty()) return hidden();
  std::int64_t workStart = inputs.workingIntervals.front().start;
  std::int64_t workEnd = inputs.workingIntervals.front().end;
  for (const auto& interval : inputs.workingIntervals) {
    workStart = std::min(workStart, interval.start);
    workEnd = std::max(workEnd, interval.end);
  }
  if (now >= workEnd) return hidden();

  switch (inputs.calendarStatus) {
    case CalendarTruthStatus::off:
      return unavailable(TodayCalendarUnavailable::calendarOff);
    case CalendarTruthStatus::checking:
      return unavailable(TodayCalendarUnavailable::checking);
    case CalendarTruthStatus::stale:
      return unavailable(TodayCalendarUnavailable::stale);
    case CalendarTruthStatus::revoked:
      return unavailable(TodayCalendarUnavailable::revoked);
    case CalendarTruthStatus::failed:
      return unavailable(TodayCalendarUnavailable::failed);
    case CalendarTruthStatus::ready:
      break;
  }

  const std::vector<CraftDayEnvelope> envelopes{{inputs.day, {workStart, workEnd}}};
  std::vector<TodayRestEvent> events;
  for (const auto& event : inputs.events) {
    if (!restEventCounts(event)) continue;
    for (const auto& interval : event.busyIntervals(envelopes))
      events.push_back({event.title, interval.start, interval.end});
  }

  const TodayRestEvent* current = nullptr;
  for (const auto& e : events) {
    if (!(e.start <= now && now < e.end)) continue;
    if (current == nullptr || e.start > current->start ||
        (e.start == current->start && restEventTieBefore(e, *current)))
      current = &e;
  }
  if (current != nullptr) return inEvent(*current);

  const TodayRestEvent* next = nullptr;
  for (const auto& e : events) {
    if (!(now <= e.start && e.start <= workEnd)) continue;
    if (next == nullptr || e.start < next->start || (e.start == next->start && restEventTieBefore(e, *next)))
      next = &e;
  }
  if (next == nullptr) return clear();

  std::vector<CraftInterval> busy;
  for (const auto& e : events) busy.push_back({e.start, e.end});
  std::optional<CraftInterval> longest;
  for (const auto& interval : inputs.workingIntervals) {
    const std::int64_t from = std::max(now, interval.start);
    if (from >= interval.end) continue;
    for (const auto& gap : freeIntervals(from, interval.end, busy))
      if (!longest || gap.length() > longest->length() ||
          (gap.length() == longest->length() && gap.start < longest->start))
        longest = gap;
  }
  return upcoming(*next, longest);
}

}  // namespace orlune
