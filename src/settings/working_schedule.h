#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "base/coded_error.h"

namespace orlune {

class Calendar;

// The seven weekdays in ISO order, raw values 1 (Monday) to 7 (Sunday).
enum class ISOWeekday { monday = 1, tuesday, wednesday, thursday, friday, saturday, sunday };

inline constexpr std::array<ISOWeekday, 7> kAllISOWeekdays = {
    ISOWeekday::monday, ISOWeekday::tuesday,  ISOWeekday::wednesday, ISOWeekday::thursday,
    ISOWeekday::friday, ISOWeekday::saturday, ISOWeekday::sunday};

inline int isoWeekdayNumber(ISOWeekday day) { return static_cast<int>(day); }
// nullopt outside 1–7.
std::optional<ISOWeekday> isoWeekdayFromNumber(std::int64_t number);
// From a calendar weekday (1 = Sunday … 7 = Saturday).
ISOWeekday isoWeekdayFromCalendarWeekday(int weekday);

// One day's working hours in minutes after local midnight, end exclusive.
// Valid when 0 ≤ startMinute < endMinute ≤ 1440; never crosses midnight.
struct WorkingTimeRange {
  int startMinute = 0;
  int endMinute = 0;
  bool operator==(const WorkingTimeRange&) const = default;
  auto operator<=>(const WorkingTimeRange&) const = default;
};

enum class WorkingScheduleValidationError { noWorkingDays, invalidRange, invalidDay };
using WorkingScheduleValidationFailure = CodedError<WorkingScheduleValidationError>;

// One working interval of a concrete day, epoch milliseconds, end exclusive.
struct WorkingScheduleInterval {
  std::int64_t startMs = 0;
  std::int64_t endMs = 0;
  bool operator==(const WorkingScheduleInterval&) const = default;
};

// A run of consecutive weekdays with equal hours, for texts.
struct WorkingScheduleDisplayGroup {
  std::vector<ISOWeekday> weekdays;
  WorkingTimeRange range;
  bool operator==(const WorkingScheduleDisplayGroup&) const = default;
};

// The span of wall-clock minutes the user normally works, per weekday. A
// weekday missing from `ranges` is not a working day. Everything here is pure.
struct WorkingSchedule {
  std::map<ISOWeekday, WorkingTimeRange> ranges;
  bool operator==(const WorkingSchedule&) const = default;

  // Monday to Friday 09:00–17:00.
  static const WorkingSchedule& defaultSchedule();

  // Throws WorkingScheduleValidationFailure: noWorkingDays for an empty map,
  // invalidRange for the first range outside 0 ≤ start < end ≤ 1440.
  void validate() const;

  // The working intervals of the local day `dayKey` in the calendar's zone,
  // in time order, minute by minute of absolute time, so a day of 23 or 25
  // hours gets 23 or 25 hours. Throws the validation errors, or invalidDay
  // for a key that does not give three integers; a date the calendar cannot
  // form gives an empty list.
  std::vector<WorkingScheduleInterval> intervals(std::string_view dayKey, const Calendar& calendar) const;

  // Working days from `firstDayKey` to `lastDayKey`, both inclusive; 0 when
  // the first is after the last. Stops early at a day key it cannot follow.
  int workingDayCount(std::string_view firstDayKey, std::string_view lastDayKey,
                      const Calendar& calendar) const;

  // Runs of consecutive weekdays (Monday to Sunday, never wrapping) with
  // equal hours.
  std::vector<WorkingScheduleDisplayGroup> displayGroups() const;
};

}  // namespace orlune
