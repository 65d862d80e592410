#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/work/work_global_day.h"

namespace orlune {

class Calendar;
struct Block;

// One local clock hour summed over a set of days.
struct WorkClockHour {
  int hour = 0;
  std::int64_t recordedMs = 0;                 // block time in the hour, on days that can be placed
  std::int64_t observedMs = 0;                 // observed, on coverage-known days
  std::int64_t availableMs = 0;                // passed and inside the day windows, on coverage-known days
  int supportingDays = 0;                      // coverage-known days with at least 1 ms observed in it
  std::int64_t unknownCoverageRecordedMs = 0;  // the part of recordedMs on coverage-unknown days

  bool operator==(const WorkClockHour&) const = default;
};

// Recorded and observed time by local clock hour over a set of days. Time
// that cannot be put on the clock (days known only from their rollup, days
// whose window cannot be formed or whose zone was assumed) is kept in
// `unmappedRecordedMs`, never dropped. The default value is the empty map.
struct WorkTimeOfDayMap {
  std::vector<WorkClockHour> hours;  // always 24, hour 0 to 23
  std::int64_t unmappedRecordedMs = 0;
  std::optional<std::string> firstRetainedDay;  // smallest mapped day that had blocks
  std::optional<std::string> lastRetainedDay;

  WorkTimeOfDayMap();
  bool operator==(const WorkTimeOfDayMap&) const = default;

  static WorkTimeOfDayMap empty() { return WorkTimeOfDayMap(); }

  // The map of the given days, with the blocks and events of those days
  // (others are ignored). A day counts from the start of its civil window
  // (the zone in force that day) up to `now`; a day is coverage-known when
  // the observation start is present and not after the window's start. A
  // caller without coverage passes no events, no observation start, no eras
  // and the largest instant as now. Pure; never fails.
  static WorkTimeOfDayMap build(const std::vector<WorkGlobalDay>& days, const std::vector<Block>& blocks,
                                const std::vector<DayEvent>& events,
                                std::optional<std::int64_t> observationRecordSince,
                                const std::vector<CivilTimeEra>& eras, std::int64_t now,
                                const Calendar& calendar);

  // The same with blocks and events already grouped by day key.
  using BlocksByDay = std::map<std::string, std::vector<const Block*>, std::less<>>;
  using EventsByDay = std::map<std::string, std::vector<DayEvent>, std::less<>>;
  static WorkTimeOfDayMap build(const std::vector<WorkGlobalDay>& days, const BlocksByDay& blocks,
                                const EventsByDay& events, std::optional<std::int64_t> observationRecordSince,
                                const std::vector<CivilTimeEra>& eras, std::int64_t now,
                                const Calendar& calendar);

  // Adds another map into this one, hour by hour; retained days widen.
  void add(const WorkTimeOfDayMap& other);
};

}  // namespace orlune
