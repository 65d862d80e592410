#pragma once

// The busy week of the plan page's benchmarks and pictures as the plan-week
// store would read it for a past week: the same events, calendars and
// labels, every timed meeting a planned block, most of them measured.
#include <algorithm>
#include <string>

#include "model/planning/plan_week.h"
#include "ui/plan/craft_busy_week.h"

namespace orlune::plan_testing {

inline PlanWeekSnapshot planBusyWeek(const CraftBusyWeekShape& shape, const Calendar& calendar,
                                     const std::string& weekStart = "2025-03-03") {
  const CraftReviewSnapshot busy = craftBusyWeek(shape, calendar, weekStart);
  PlanWeekSnapshot snapshot = PlanWeekSnapshot::empty(busy.targetWeekStart, busy.targetWeekEnd);
  snapshot.tense = PlanWeekTense::past;
  snapshot.events = busy.events;
  snapshot.labels = busy.planLabels;
  snapshot.blockLabels = busy.blockLabels;
  snapshot.calendarNames = busy.calendarNames;
  snapshot.workingSchedule = busy.workingSchedule;
  for (const CraftPlanningEvent& event : busy.events) {
    if (event.isAllDay || event.start >= event.end) continue;
    snapshot.now = std::max(snapshot.now, event.end + 1);
    PlanWeekBlock block;
    const auto label = busy.blockLabels.labelOf(event.blockKey, event.calendarID);
    block.key = label ? PlanChartKey::label(*label) : PlanChartKey::focusHolds();
    block.start = event.start;
    block.end = event.end;
    if (event.rowID % 4 != 0) {
      PlannedBlockFact fact;
      fact.plannedMs = event.end - event.start;
      fact.onPlanMs = fact.plannedMs * (event.rowID % 10) / 10;
      block.fact = fact;
    }
    snapshot.plannedBlocks[event.rowID] = block;
  }
  return snapshot;
}

}  // namespace orlune::plan_testing
