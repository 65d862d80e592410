#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/records/calendar_status.h"
#include "model/planning/craft_interval.h"
#include "model/planning/craft_planning_event.h"

namespace orlune {

// What the rest-of-day line is computed from: the calendar's state, the day,
// its working intervals (as the working schedule made them) and its events
// (by start, then row id).
struct TodayRestOfDayInputs {
  CalendarTruthStatus calendarStatus = CalendarTruthStatus::checking;
  std::string day;
  std::vector<CraftInterval> workingIntervals;
  std::vector<CraftPlanningEvent> events;
  bool operator==(const TodayRestOfDayInputs&) const = default;
};

// Why the calendar cannot be consulted.
enum class TodayCalendarUnavailable : std::uint8_t { calendarOff, checking, stale, revoked, failed };

struct TodayRestEvent {
  std::string title;
  std::int64_t start = 0;
  std::int64_t end = 0;
  bool operator==(const TodayRestEvent&) const = default;
};

// The last line of the Today panel: what the rest of the working day holds.
struct TodayRestOfDay {
  enum class Case : std::uint8_t { unavailable, inEvent, upcoming, hidden, clear };
  Case kind = Case::hidden;
  TodayCalendarUnavailable reason = TodayCalendarUnavailable::checking;  // with unavailable
  std::optional<TodayRestEvent> event;       // the current one (inEvent) or the next (upcoming)
  std::int64_t until = 0;                    // with inEvent: the event's end
  std::optional<CraftInterval> longestOpen;  // with upcoming
  bool operator==(const TodayRestOfDay&) const = default;

  static TodayRestOfDay unavailable(TodayCalendarUnavailable why) {
    return {Case::unavailable, why, {}, 0, {}};
  }
  static TodayRestOfDay inEvent(TodayRestEvent e) {
    const std::int64_t end = e.end;
    return {Case::inEvent, TodayCalendarUnavailable::checking, std::move(e), end, {}};
  }
  static TodayRestOfDay upcoming(TodayRestEvent next, std::optional<CraftInterval> longestOpen) {
    return {Case::upcoming, TodayCalendarUnavailable::checking, std::move(next), 0, longestOpen};
  }
  static TodayRestOfDay hidden() { return {}; }
  static TodayRestOfDay clear() { return {Case::clear, TodayCalendarUnavailable::checking, {}, 0, {}}; }

  // The line at now. Pure; every input gives one of the five cases.
  static TodayRestOfDay compute(const TodayRestOfDayInputs& inputs, std::int64_t now);
};

}  // namespace orlune
