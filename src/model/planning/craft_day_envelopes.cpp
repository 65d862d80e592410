#include <set>

#include "database/days/day_key.h"
#include "model/day/day_rollup_row.h"
#include "model/planning/craft_queries.h"
#include "settings/working_schedule.h"

namespace orlune {
namespace {

constexpr std::size_t kEnvelopeMinimumWorkedWeeks = 3;

}  // namespace

std::vector<CraftDayEnvelope> CraftQueries::dayEnvelopes(const std::vector<std::string>& targetDays,
                                                         const std::vector<DayRollupRow>& history,
                                                         const WorkingSchedule& schedule,
                                                         const Calendar& calendar) {
  // The distinct weeks in which each weekday was worked.
  std::map<int, std::set<std::string>> workedWeeks;
  for (const DayRollupRow& row : history) {
    if (!row.firstTs || !row.lastTs) continue;
    const auto weekday = weekdayOfDayKey(row.day);
    const auto week = weekStartOfDay(row.day);
    if (weekday && week) workedWeeks[*weekday].insert(*week);
  }

  std::vector<CraftDayEnvelope> out;
  for (const std::string& day : targetDays) {
    const auto weekday = weekdayOfDayKey(day);
    if (!weekday) continue;
    const auto weeks = workedWeeks.find(*weekday);
    if (weeks == workedWeeks.end() || weeks->second.size() < kEnvelopeMinimumWorkedWeeks) continue;
    std::vector<WorkingScheduleInterval> intervals;
    try {
      intervals = schedule.intervals(day, calendar);
    } catch (const WorkingScheduleValidationFailure&) {
      continue;  // a schedule that cannot give the day's hours offers no window
    }
    if (intervals.size() != 1) continue;
    out.push_back({day, {intervals.front().startMs, intervals.front().endMs}});
  }
  return out;
}

}  // namespace orlune
