#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/calendar.h"
#include "base/coded_error.h"
#include "model/planning/craft_day_envelope.h"
#include "model/planning/craft_interval.h"
#include "model/planning/craft_planner_input.h"
#include "model/planning/craft_planning_event.h"

namespace orlune {

class Connection;
class DatabaseQueue;
struct DayRollupRow;
struct EventRow;
struct WorkingSchedule;

// Why the planner input or the review events of a calendar snapshot could
// not be read.
enum class CraftQueryError {
  snapshotUnavailable,        // no such generation, not "ready", or no covered range
  targetWeekOutsideSnapshot,  // the covered range does not hold the whole week
  invalidTargetWeek,          // unreadable day keys, or not seven days
};
using CraftQueryFailure = CodedError<CraftQueryError>;

// The events a calendar shows in a window apart from the holds this program
// wrote, and the written holds still placed there.
struct CraftReviewEvents {
  std::vector<CraftPlanningEvent> events;
  std::vector<CraftInterval> placedHolds;

  bool operator==(const CraftReviewEvents&) const = default;
};

// The planning reads. Each operation runs inside a read (or write) its
// caller opened on `database`, writes nothing and passes database errors on
// unchanged. Local dates are computed in `calendar`.
struct CraftQueries {
  DatabaseQueue& database;
  Calendar calendar;

  // Everything the planner reads for the week [targetWeekStart,
  // targetWeekEnd] (day keys six calendar days apart) from one settled
  // calendar snapshot. Throws CraftQueryFailure.
  CraftPlannerInput plannerInput(Connection& db, std::string_view targetWeekStart,
                                 std::string_view targetWeekEnd, std::int64_t snapshotGeneration) const;

  // The working window of each target day whose weekday the history shows
  // worked in at least three distinct weeks, when the schedule gives that
  // day exactly one interval; in the order of the days. Never throws.
  static std::vector<CraftDayEnvelope> dayEnvelopes(const std::vector<std::string>& targetDays,
                                                    const std::vector<DayRollupRow>& history,
                                                    const WorkingSchedule& schedule,
                                                    const Calendar& calendar);

  // The active events of the snapshot overlapping [windowStart, windowEnd)
  // without those that exactly match a hold write, and the written or
  // honoured holds placed in the window. Throws CraftQueryFailure
  // (snapshotUnavailable) unless the snapshot is ready and covers the window.
  CraftReviewEvents reviewEvents(Connection& db, std::int64_t snapshotGeneration, std::int64_t windowStart,
                                 std::int64_t windowEnd) const;

  // Ids of the events overlapping the window whose event key, calendar and
  // source name a hold write's receipt and start: also after the user moved
  // the event, and whatever its generation or deletion state.
  static std::unordered_set<std::int64_t> writtenHoldEventIDs(std::int64_t windowStart,
                                                              std::int64_t windowEnd, Connection& db);

  // Calendar identifier to colour text, for the calendars that have one.
  static std::map<std::string, std::string> calendarColors(Connection& db);

  // The start of the local day of a key (lenient: pieces split at "-",
  // unreadable pieces dropped, exactly three numbers required), as a date in
  // double milliseconds; nullopt when it names no date. Pure.
  static std::optional<double> dateForDay(std::string_view dayKey, const Calendar& calendar);

  // An `events` row as the planner sees it; nullopt for a row without id.
  static std::optional<CraftPlanningEvent> planningEvent(
      const EventRow& row, const std::map<std::string, std::string>& calendarColors,
      const std::unordered_set<std::int64_t>& writtenHoldEventIDs);

  // The Monday of the day's week in the fixed UTC day-key calendar; nullopt
  // for text that is not a day key.
  static std::optional<std::string> weekStartOfDay(std::string_view dayKey);
};

}  // namespace orlune
