#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "database/records/block.h"
#include "model/day/day_snapshot.h"
#include "model/planning/craft_canvas_filter.h"
#include "model/planning/craft_planning_event.h"
#include "model/planning/plan_label.h"
#include "settings/working_schedule.h"

namespace orlune {

class Connection;
class StreamOwnershipSnapshot;

// The labelled plan of one Monday-to-Sunday week with the facts of its ended
// blocks.
struct PlanWeekSnapshot {
  std::string weekStart;  // as given
  std::string weekEnd;
  std::int64_t now = 0;  // when it was built (0 in an empty snapshot)
  PlanWeekTense tense = PlanWeekTense::upcoming;
  std::vector<CraftPlanningEvent> events;  // every active event overlapping the week, by start
  std::vector<PlanLabel> labels;
  PlanBlockLabels blockLabels;
  std::map<std::int64_t, PlanWeekBlock> plannedBlocks;  // by event row id
  CraftCanvasFilter filter;
  WorkingSchedule workingSchedule = WorkingSchedule::defaultSchedule();
  std::map<std::string, std::string> calendarNames;  // filled in by the store

  bool operator==(const PlanWeekSnapshot&) const = default;

  // The week with nothing in it: now 0, upcoming, default filter and schedule.
  static PlanWeekSnapshot empty(std::string weekStart, std::string weekEnd);
};

// One recorded piece of a day: the block's segment before the cutoff, the
// block itself (for its tool) and, for a pull request or issue the day's
// sources know, that thing's identity key.
struct PlanDayActivity {
  DaySnapshot::Segment segment;
  Block block;
  std::optional<std::string> workItemIdentity;

  bool operator==(const PlanDayActivity&) const = default;
};

// What was recorded on one local day.
struct PlanDayEvidence {
  std::int64_t windowStart = 0;  // the day's civil window
  std::int64_t windowEnd = 0;
  Calendar calendar = Calendar::utc();  // of the window's zone
  std::vector<PlanDayActivity> activities;
  std::vector<std::pair<std::int64_t, std::int64_t>> unobserved;
  std::vector<std::pair<std::int64_t, std::int64_t>> meetings;

  bool operator==(const PlanDayEvidence&) const = default;
};

// Measures one ended planned block against its day's evidence (the You
// profile's planned-block fact, at block index 0): observed time is the
// window without its unobserved spans, the meetings are merged and cut to
// it, and the activities are clipped to it.
class PlanWeekFactBuilder {
 public:
  virtual ~PlanWeekFactBuilder() = default;
  virtual PlannedBlockFact fact(const PlanLabelledBlock& block, const PlanDayEvidence& evidence) const = 0;
};

// The plan-week reads, all inside the caller's read; database errors pass
// on unchanged.
struct PlanWeekQueries {
  // The week's snapshot at now. Unreadable week keys give the empty
  // snapshot without a query. Without a fact builder no block has a fact.
  static PlanWeekSnapshot snapshot(Connection& db, std::string_view weekStart, std::string_view weekEnd,
                                   std::int64_t now, const Calendar& calendar,
                                   const PlanWeekFactBuilder* facts);
  // What was recorded on the day up to now; none when the day has no civil
  // window.
  static std::optional<PlanDayEvidence> dayEvidence(std::string_view day, std::int64_t now,
                                                    const StreamOwnershipSnapshot& ownership,
                                                    const Calendar& calendar, Connection& db);
  // Event id → the intended stream of its hold-attainment row, where it has
  // one; no statement for an empty list.
  static std::map<std::int64_t, std::int64_t> intendedStreams(const std::vector<std::int64_t>& eventIDs,
                                                              Connection& db);
};

}  // namespace orlune
