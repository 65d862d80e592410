#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/calendar.h"
#include "model/planning/craft_day_envelope.h"
#include "model/planning/craft_focus_history.h"
#include "model/planning/craft_history.h"
#include "model/planning/craft_planning_event.h"

namespace orlune {

// Everything the planner reads. Two inputs are equal when their stored
// values are and their calendars share a time-zone identifier.
struct CraftPlannerInput {
  std::string targetWeekStart;  // day key of the Monday planned
  std::string targetWeekEnd;    // day key of its Sunday (inclusive)
  std::string timezoneID;
  std::int64_t snapshotGeneration = 0;
  std::int64_t evidenceRevision = 0;
  std::vector<CraftDayEnvelope> envelopes;  // any order; a day may be absent
  std::vector<CraftPlanningEvent> events;
  // The past focus runs: as read from the database, in the compact shape
  // (focusHistory), and any given one by one (focusOutcomes,
  // evidenceSamples). The planner reads all of them alike, in no particular
  // order.
  CraftFocusHistory focusHistory;
  std::vector<CraftFocusOutcome> focusOutcomes;
  std::vector<CraftPriorHoldOutcome> priorHolds;
  std::vector<CraftEvidenceSample> evidenceSamples;
  Calendar calendar = Calendar::utc();  // weekdays and buckets are computed in it

  bool operator==(const CraftPlannerInput&) const = default;
};

}  // namespace orlune
