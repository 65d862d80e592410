#include "settings/working_schedule.h"

#include <cmath>
#include <limits>
#include <string>

#include "base/calendar.h"
#include "base/rounding.h"
#include "database/days/day_key.h"

namespace orlune {

namespace {

// Beyond these the calendar cannot form a date we could use.
constexpr std::int64_t kLargestYear = 1'000'000;
constexpr std::int64_t kLargestComponent = 1'000'000;

[[noreturn]] void fail(WorkingScheduleValidationError error) {
  switch (error) {
    case WorkingScheduleValidationError::noWorkingDays:
      throw WorkingScheduleValidationFailure(error, "working schedule has no working days");
    case WorkingScheduleValidationError::invalidRange:
      throw WorkingScheduleValidationFailure(error, "working schedule has an invalid range");
    case WorkingScheduleValidationError::invalidDay:
      break;
  }
  throw WorkingScheduleValidationFailure(error, "not a day key");
}

}  // namespace

std::optional<ISOWeekday> isoWeekdayFromNumber(std::int64_t number) {
  if (number < 1 || number > 7) return std::nullopt;
  return static_cast<ISOWeekday>(number);
}

ISOWeekday isoWeekdayFromCalendarWeekday(int weekday) {
  return static_cast<ISOWeekday>(((weekday + 5) % 7 + 7) % 7 + 1);
}

const WorkingSchedule& WorkingSchedule::defaultSchedule() {
  static const WorkingSchedule schedule = [] {
    WorkingSchedule s;
    for (ISOWeekday day : {ISOWeekday::monday, ISOWeekday::tuesday, ISOWeekday::wednesday,
                           ISOWeekday::thursday, ISOWeekday::friday}) {
      s.ranges[day] = WorkingTimeRange{540, 1020};
    }
    return s;
  }();
  return schedule;
}

void WorkingSchedule::validate() const {
  if (ranges.empty()) fail(WorkingScheduleValidationError::noWorkingDays);
  for (const auto& [day, range] : ranges) {
    if (range.startMinute < 0 || range.startMinute >= range.endMinute || range.endMinute > 1440) {
      fail(WorkingScheduleValidationError::invalidRange);
    }
  }
}

std::vector<WorkingScheduleInterval> WorkingSchedule::intervals(std::string_view dayKey,
                                                                const Calendar& calendar) const {
  validate();
  const auto parts = parseDayKeyParts(dayKey);
  if (!parts) fail(WorkingScheduleValidationError::invalidDay);
  if (std::llabs(parts->year) > kLargestYear || std::llabs(parts->month) > kLargestComponent ||
      std::llabs(parts->day) > kLargestComponent) {
    return {};
  }

  const double noon =
      calendar.instantOf(parts->year, static_cast<int>(parts->month), static_cast<int>(parts->day), 12);
  if (!std::isfinite(noon)) return {};
  const double dayStart = calendar.startOfDay(noon);
  const double dayEnd = calendar.startOfDay(calendar.addingDays(noon, 1));
  if (!std::isfinite(dayStart) || !std::isfinite(dayEnd)) return {};

  const auto noonComponents = calendar.components(static_cast<std::int64_t>(std::floor(noon)));
  const auto found = ranges.find(isoWeekdayFromCalendarWeekday(noonComponents.weekday));
  if (found == ranges.end()) return {};
  const WorkingTimeRange range = found->second;
  if (!(dayStart < dayEnd)) return {};

  std::vector<WorkingScheduleInterval> out;
  for (double cursor = dayStart; cursor < dayEnd;) {
    const double next = std::min(cursor + 60'000.0, dayEnd);
    const auto c = calendar.components(static_cast<std::int64_t>(std::floor(cursor)));
    const int wallMinute = c.hour * 60 + c.minute;
    const bool sameDay = c.year == parts->year && c.month == parts->month && c.day == parts->day;
    if (sameDay && range.startMinute <= wallMinute && wallMinute < range.endMinute) {
      const std::int64_t startMs = roundedMs(cursor);
      const std::int64_t endMs = roundedMs(next);
      if (!out.empty() && out.back().endMs == startMs) {
        out.back().endMs = endMs;
      } else {
        out.push_back({startMs, endMs});
      }
    }
    cursor = next;
  }
  return out;
}

int WorkingSchedule::workingDayCount(std::string_view firstDayKey, std::string_view lastDayKey,
                                     const Calendar& calendar) const {
  int count = 0;
  std::string current(firstDayKey);
  while (current <= lastDayKey) {
    const auto start = dayStartMs(current, calendar);
    if (!start) break;
    if (dayKey(*start, calendar) != current) break;
    const auto components = calendar.components(*start);
    if (ranges.contains(isoWeekdayFromCalendarWeekday(components.weekday))) ++count;
    const double next = calendar.addingDays(static_cast<double>(*start), 1);
    if (!std::isfinite(next)) return count;
    const std::string nextKey = dayKey(truncatedMs(next), calendar);
    if (nextKey <= current) break;
    current = nextKey;
  }
  return count;
}

std::vector<WorkingScheduleDisplayGroup> WorkingSchedule::displayGroups() const {
  std::vector<WorkingScheduleDisplayGroup> groups;
  for (ISOWeekday day : kAllISOWeekdays) {
    const auto found = ranges.find(day);
    if (found == ranges.end()) continue;
    if (!groups.empty()) {
      WorkingScheduleDisplayGroup& last = groups.back();
      const bool follows =
          day != ISOWeekday::monday && isoWeekdayNumber(last.weekdays.back()) == isoWeekdayNumber(day) - 1;
      if (last.range == found->second && follows) {
        last.weekdays.push_back(day);
        continue;
      }
    }
    groups.push_back({{day}, found->second});
  }
  return groups;
}

}  // namespace orlune
