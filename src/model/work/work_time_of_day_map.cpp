#include "model/work/work_time_of_day_map.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/days/local_day_resolver.h"
#include "database/records/block.h"
#include "model/day/day_coverage.h"
#include "model/work/clock_hour_splitter.h"

namespace orlune {

namespace {

void widenRetainedDays(WorkTimeOfDayMap& map, std::string_view day) {
  if (!map.firstRetainedDay || day < *map.firstRetainedDay) map.firstRetainedDay = std::string(day);
  if (!map.lastRetainedDay || day > *map.lastRetainedDay) map.lastRetainedDay = std::string(day);
}

std::int64_t summedDurations(const std::vector<const Block*>& blocks) {
  std::int64_t total = 0;
  for (const Block* block : blocks) total += block->durationMs;
  return total;
}

}  // namespace

WorkTimeOfDayMap::WorkTimeOfDayMap() : hours(24) {
  for (int hour = 0; hour < 24; ++hour) hours[static_cast<std::size_t>(hour)].hour = hour;
}

WorkTimeOfDayMap WorkTimeOfDayMap::build(const std::vector<WorkGlobalDay>& days,
                                         const std::vector<Block>& blocks,
                                         const std::vector<DayEvent>& events,
                                         std::optional<std::int64_t> observationRecordSince,
                                         const std::vector<CivilTimeEra>& eras, std::int64_t now,
                                         const Calendar& calendar) {
  std::set<std::string_view> wanted;
  for (const WorkGlobalDay& day : days) wanted.insert(day.day);
  BlocksByDay blocksByDay;
  LocalDayResolver resolver(calendar);
  for (const Block& block : blocks) {
    const std::string day = block.day ? *block.day : resolver.dayKey(block.start);
    if (!wanted.contains(day)) continue;
    auto found = blocksByDay.find(day);
    if (found == blocksByDay.end()) found = blocksByDay.emplace(day, std::vector<const Block*>()).first;
    found->second.push_back(&block);
  }
  EventsByDay eventsByDay;
  for (const DayEvent& event : events) {
    if (wanted.contains(event.day)) eventsByDay[event.day].push_back(event);
  }
  return build(days, blocksByDay, eventsByDay, observationRecordSince, eras, now, calendar);
}

WorkTimeOfDayMap WorkTimeOfDayMap::build(const std::vector<WorkGlobalDay>& days, const BlocksByDay& blocks,
                                         const EventsByDay& events,
                                         std::optional<std::int64_t> observationRecordSince,
                                         const std::vector<CivilTimeEra>& eras, std::int64_t now,
                                         const Calendar& calendar) {
  WorkTimeOfDayMap map;
  ClockHourSplitter splitter(eras, calendar);
  static const std::vector<const Block*> kNoBlocks;
  static const std::vector<DayEvent> kNoEvents;
  for (const WorkGlobalDay& entry : days) {
    const auto dayBlocksAt = blocks.find(entry.day);
    const std::vector<const Block*>& dayBlocks =
        dayBlocksAt == blocks.end() ? kNoBlocks : dayBlocksAt->second;
    if (entry.hourDetailUnavailable) {
      map.unmappedRecordedMs += entry.totalMs;
      continue;
    }
    const auto window = CivilTimeEras::window(entry.day, splitter.eras(), calendar);
    if (!window) {
      map.unmappedRecordedMs += summedDurations(dayBlocks);
      continue;
    }
    const std::int64_t end = std::min(now, window->end);
    if (window->start >= end) continue;
    if (window->zoneAssumed) {
      map.unmappedRecordedMs += summedDurations(dayBlocks);
      continue;
    }
    const bool coverageKnown = observationRecordSince && window->start >= *observationRecordSince;

    for (const Block* block : dayBlocks) {
      const std::int64_t from = std::max(block->start, window->start);
      const std::int64_t to = std::min(block->end, now);
      if (from >= to) continue;
      map.unmappedRecordedMs += splitter.split(from, to, [&](int hour, std::int64_t ms) {
        WorkClockHour& slot = map.hours[static_cast<std::size_t>(hour)];
        slot.recordedMs += ms;
        if (!coverageKnown) slot.unknownCoverageRecordedMs += ms;
      });
    }
    if (!dayBlocks.empty()) widenRetainedDays(map, entry.day);
    if (!coverageKnown) continue;

    splitter.split(window->start, end, [&](int hour, std::int64_t ms) {
      map.hours[static_cast<std::size_t>(hour)].availableMs += ms;
    });
    const auto dayEventsAt = events.find(entry.day);
    const std::vector<DayEvent>& dayEvents = dayEventsAt == events.end() ? kNoEvents : dayEventsAt->second;
    const auto unobserved = DayCoverage::unobservedIntervals(window->start, end, dayEvents);
    const auto observed = DayCoverage::subtract({DayCoverage::Interval{window->start, end}}, unobserved);
    std::array<std::int64_t, 24> tally{};
    for (const DayCoverage::Interval& span : observed) {
      splitter.split(span.start, span.end, [&](int hour, std::int64_t ms) {
        map.hours[static_cast<std::size_t>(hour)].observedMs += ms;
        tally[static_cast<std::size_t>(hour)] += ms;
      });
    }
    for (std::size_t hour = 0; hour < tally.size(); ++hour) {
      if (tally[hour] >= 1) ++map.hours[hour].supportingDays;
    }
  }
  return map;
}

void WorkTimeOfDayMap::add(const WorkTimeOfDayMap& other) {
  const std::size_t count = std::min(hours.size(), other.hours.size());
  for (std::size_t i = 0; i < count; ++i) {
    hours[i].recordedMs += other.hours[i].recordedMs;
    hours[i].observedMs += other.hours[i].observedMs;
    hours[i].availableMs += other.hours[i].availableMs;
    hours[i].supportingDays += other.hours[i].supportingDays;
    hours[i].unknownCoverageRecordedMs += other.hours[i].unknownCoverageRecordedMs;
  }
  unmappedRecordedMs += other.unmappedRecordedMs;
  if (other.firstRetainedDay && (!firstRetainedDay || *other.firstRetainedDay < *firstRetainedDay)) {
    firstRetainedDay = other.firstRetainedDay;
  }
  if (other.lastRetainedDay && (!lastRetainedDay || *other.lastRetainedDay > *lastRetainedDay)) {
    lastRetainedDay = other.lastRetainedDay;
  }
}

}  // namespace orlune
