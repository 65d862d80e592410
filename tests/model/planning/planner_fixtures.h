#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "model/day/focus_bucket.h"
#include "model/planning/craft_planner_input.h"

namespace orlune::planning_testing {

inline constexpr std::int64_t kMinute = 60'000;
inline constexpr std::int64_t kHour = 3'600'000;
inline constexpr std::int64_t kTwoHours = 2 * kHour;

inline Calendar berlin() { return *Calendar::inZone("Europe/Berlin"); }

// The instant of a local time in January 2025 in Berlin; the 6th is a Monday.
inline std::int64_t jan(int day, int hour, int minute = 0) {
  return static_cast<std::int64_t>(berlin().instantOf(2025, 1, day, hour, minute));
}

inline std::string janKey(int day) {
  return std::string("2025-01-") + (day < 10 ? "0" : "") + std::to_string(day);
}

// The working window of a January day, 09:00 to 17:00 unless told.
inline CraftDayEnvelope envelope(int day, int fromHour = 9, int toHour = 17) {
  return {janKey(day), {jan(day, fromHour), jan(day, toHour)}};
}

// A timed event that blocks time: a one-to-one meeting marked busy, movable.
inline CraftPlanningEvent meeting(std::int64_t rowID, std::string key, std::int64_t start, std::int64_t end,
                                  int day) {
  CraftPlanningEvent event;
  event.rowID = rowID;
  event.occurrenceKey = std::move(key);
  event.start = start;
  event.end = end;
  event.day = janKey(day);
  event.availability = "busy";
  event.otherAttendeeCount = 1;
  event.organizerStatus = CalendarOrganizerStatus::other;
  event.title = "Meeting";
  event.calendarID = "work";
  event.blockKey = "event:" + std::to_string(rowID);
  return event;
}

// A meeting the planner may not move: three people.
inline CraftPlanningEvent groupMeeting(std::int64_t rowID, std::string key, std::int64_t start,
                                       std::int64_t end, int day) {
  CraftPlanningEvent event = meeting(rowID, std::move(key), start, end, day);
  event.otherAttendeeCount = 2;
  return event;
}

// Three weeks of eligible focus runs of `focusedMs`: the gate learns exactly
// that threshold.
inline std::vector<CraftFocusOutcome> readyOutcomes(std::int64_t focusedMs) {
  std::vector<CraftFocusOutcome> outcomes;
  for (const char* week : {"2024-12-02", "2024-12-09", "2024-12-16"}) {
    outcomes.push_back({week, week, 0, focusedMs, focusedMs, true, true, {}});
  }
  return outcomes;
}

// Evidence at every weekday and bucket over `weeks` weeks, `focusMs` each.
inline std::vector<CraftEvidenceSample> samplesEverywhere(std::int64_t focusMs, int weeks = 3) {
  std::vector<CraftEvidenceSample> samples;
  for (int week = 0; week < weeks; ++week) {
    for (int weekday = 1; weekday <= 7; ++weekday) {
      for (const char* bucket : {"wee", "morning", "midday", "afternoon", "evening", "late"}) {
        samples.push_back({"2024-11-" + std::to_string(10 + week * 7),
                           weekday,
                           bucket,
                           focusMs,
                           {{WorkType::coding, focusMs}}});
      }
    }
  }
  return samples;
}

// A planner input for the week of Monday 6 January 2025 in Berlin.
inline CraftPlannerInput weekInput(std::int64_t thresholdMs) {
  CraftPlannerInput input;
  input.targetWeekStart = "2025-01-06";
  input.targetWeekEnd = "2025-01-12";
  input.timezoneID = "Europe/Berlin";
  input.snapshotGeneration = 7;
  input.evidenceRevision = 3;
  input.calendar = berlin();
  input.focusOutcomes = readyOutcomes(thresholdMs);
  input.evidenceSamples = samplesEverywhere(thresholdMs);
  return input;
}

}  // namespace orlune::planning_testing
