#pragma once

// Generated planner inputs for property tests and benchmarks: a week of
// working windows, meetings of every kind and evidence, from a seed.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "model/planning/craft_planner_input.h"

namespace orlune::planning_testing {

struct GeneratedWeekShape {
  std::string zone = "Europe/Berlin";
  int year = 2025, month = 3, mondayDay = 24;  // a Monday
  int meetings = 40;
  int sampleWeeks = 6;
};

inline std::string generatedDayKey(const Calendar& calendar, std::int64_t instant) {
  const Calendar::Components c = calendar.components(instant);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(c.year), c.month, c.day);
  return text;
}

inline CraftPlannerInput generatedWeek(std::uint64_t seed, const GeneratedWeekShape& shape = {}) {
  std::mt19937_64 random(seed);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const Calendar calendar = *Calendar::inZone(shape.zone);
  auto at = [&](int dayOffset, int hour, int minute) {
    return static_cast<std::int64_t>(
        calendar.instantOf(shape.year, shape.month, shape.mondayDay + dayOffset, hour, minute));
  };
  constexpr std::int64_t kMin = 60'000;

  CraftPlannerInput input;
  input.calendar = calendar;
  input.timezoneID = shape.zone;
  input.targetWeekStart = generatedDayKey(calendar, at(0, 12, 0));
  input.targetWeekEnd = generatedDayKey(calendar, at(6, 12, 0));
  input.snapshotGeneration = pick(1, 100);
  input.evidenceRevision = pick(0, 100);

  for (int day = 0; day < 7; ++day) {
    if (pick(0, 99) < 12) continue;
    const int from = pick(14, 20);  // half hours: 07:00–10:00
    const int to = pick(30, 38);    // 15:00–19:00
    input.envelopes.push_back({generatedDayKey(calendar, at(day, 12, 0)),
                               {at(day, from / 2, (from % 2) * 30), at(day, to / 2, (to % 2) * 30)}});
  }

  const int lengths[] = {15, 30, 30, 45, 60, 60, 90, 120};
  for (int i = 0; i < shape.meetings; ++i) {
    const int day = pick(0, 6);
    const int quarter = pick(7 * 4, 19 * 4);
    CraftPlanningEvent event;
    event.rowID = 1000 + i;
    event.occurrenceKey = "occ-" + std::to_string(i);
    event.start = at(day, quarter / 4, (quarter % 4) * 15);
    event.end = event.start + lengths[pick(0, 7)] * kMin;
    event.day = generatedDayKey(calendar, event.start);
    event.availability = "busy";
    event.otherAttendeeCount = 1;
    event.organizerStatus = static_cast<CalendarOrganizerStatus>(pick(0, 2));
    event.isRecurring = pick(0, 2) == 0;
    event.moveCount = pick(0, 6) == 0 ? pick(1, 3) : 0;
    event.title = "Meeting " + std::to_string(i);
    event.calendarID = "work";
    event.blockKey = "event:" + std::to_string(event.rowID);
    const int kind = pick(0, 99);
    if (kind < 45) {
      // a movable one-to-one meeting
    } else if (kind < 65) {
      event.otherAttendeeCount = pick(2, 8);
    } else if (kind < 72) {
      event.otherAttendeeCount = 0;
    } else if (kind < 76) {
      event.availability = "tentative";
    } else if (kind < 80) {
      event.hasPhysicalLocation = true;
    } else if (kind < 84) {
      event.responseStatus = "declined";
    } else if (kind < 88) {
      event.isOrluneHold = true;
    } else if (kind < 91) {
      event.isAllDay = true;
      event.hasPhysicalLocation = pick(0, 1) == 0;
      event.start = static_cast<std::int64_t>(calendar.startOfDay(static_cast<double>(event.start)));
      event.end = at(day + 1, 0, 0);
    } else if (kind < 94) {
      event.otherAttendeeCount = 2;
      event.availability = "unknown";
    } else if (kind < 96) {
      event.occurrenceKey.reset();
    } else if (kind < 98) {
      event.end = event.start;  // zero length
    } else {
      std::swap(event.start, event.end);  // inverted
    }
    input.events.push_back(std::move(event));
  }

  const std::int64_t thresholds[] = {30 * kMin, 45 * kMin, 60 * kMin, 90 * kMin, 120 * kMin};
  const std::int64_t threshold = thresholds[pick(0, 4)];
  for (int week = 0; week < 3; ++week) {
    const std::string weekKey = "2024-12-0" + std::to_string(2 + week);
    input.focusOutcomes.push_back({weekKey, weekKey, 0, threshold, threshold, true, true, {}});
  }
  for (int i = 0; i < 3; ++i) input.priorHolds.push_back({0, threshold, threshold});

  const char* buckets[] = {"wee", "morning", "midday", "afternoon", "evening", "late"};
  for (int week = 0; week < shape.sampleWeeks; ++week) {
    const std::string weekKey = "2024-11-" + std::to_string(10 + week);
    for (int weekday = 1; weekday <= 7; ++weekday) {
      for (const char* bucket : buckets) {
        if (pick(0, 3) == 0) continue;
        const std::int64_t focus = pick(10, 180) * kMin;
        input.evidenceSamples.push_back({weekKey,
                                         weekday,
                                         bucket,
                                         focus,
                                         {{static_cast<WorkType>(pick(0, 10)), focus / 2},
                                          {static_cast<WorkType>(pick(0, 10)), focus / 3}}});
      }
    }
  }
  return input;
}

}  // namespace orlune::planning_testing
