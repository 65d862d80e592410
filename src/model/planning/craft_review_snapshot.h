#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/calendar.h"
#include "database/records/calendar_status.h"
#include "database/records/craft_draft_records.h"
#include "database/records/craft_hold_records.h"
#include "model/planning/craft_canvas_filter.h"
#include "model/planning/craft_day_envelope.h"
#include "model/planning/craft_draft_state.h"
#include "model/planning/craft_finish_outcome.h"
#include "model/planning/craft_generated_draft.h"
#include "model/planning/craft_interval.h"
#include "model/planning/craft_move_observation.h"
#include "model/planning/craft_planner_input.h"
#include "model/planning/craft_planning_event.h"
#include "model/planning/craft_proposal_drafts.h"
#include "model/planning/plan_label.h"
#include "settings/working_schedule.h"

namespace orlune {

class Connection;
struct CraftQueries;

// One stored proposal under review, with how it stands against the current
// planner input (all three absent when the draft could not be compared).
struct CraftReviewItem {
  CraftProposalRow proposal;
  std::optional<CraftProposalEvidence> evidence;  // a move carries its group's dependent hold's
  std::optional<CraftInterval> source;            // a move's source interval
  std::optional<CraftMoveObservation> moveObservation;

  bool operator==(const CraftReviewItem&) const = default;
};

// What the review shows.
struct CraftReviewMode {
  enum class Kind { learning, empty, noSafeDraft, review, stale, committed };
  Kind kind = Kind::empty;
  std::optional<CraftLearningReason> learningReason;  // set exactly for learning

  static CraftReviewMode learning(CraftLearningReason reason) { return {Kind::learning, std::move(reason)}; }
  static CraftReviewMode of(Kind kind) { return {kind, std::nullopt}; }
  bool operator==(const CraftReviewMode&) const = default;
};

// The plan's hold writes by state; other states are not counted.
struct CraftLifecycleCounts {
  std::int64_t staged = 0;  // "staged", "pending" and "writing"
  std::int64_t written = 0;
  std::int64_t failed = 0;
  std::int64_t unknown = 0;

  bool operator==(const CraftLifecycleCounts&) const = default;
};

// The state of the Finish action.
struct CraftFinishState {
  enum class Kind { blocked, ready, validating, committed };
  Kind kind = Kind::blocked;
  CraftFinishBlocker blocker;   // blocked only
  std::int64_t draftID = 0;     // ready and validating only
  CraftLifecycleCounts counts;  // committed only

  static CraftFinishState blocked(CraftFinishBlocker blocker) { return {Kind::blocked, blocker, 0, {}}; }
  static CraftFinishState ready(std::int64_t draftID) { return {Kind::ready, {}, draftID, {}}; }
  static CraftFinishState validating(std::int64_t draftID) { return {Kind::validating, {}, draftID, {}}; }
  static CraftFinishState committed(CraftLifecycleCounts counts) { return {Kind::committed, {}, 0, counts}; }
  bool operator==(const CraftFinishState&) const = default;
};

// The element of the plan page that should take focus next.
struct CraftSemanticFocus {
  enum class Kind { proposal, group, errorSummary, actionStatus };
  Kind kind = Kind::actionStatus;
  std::string stableKey;        // proposal only
  std::int64_t groupIndex = 0;  // group only

  static CraftSemanticFocus proposal(std::string stableKey) {
    return {Kind::proposal, std::move(stableKey), 0};
  }
  static CraftSemanticFocus group(std::int64_t index) { return {Kind::group, {}, index}; }
  static CraftSemanticFocus of(Kind kind) { return {kind, {}, 0}; }
  bool operator==(const CraftSemanticFocus&) const = default;
};

// The calendar's truth as the last settled snapshot generation gives it.
struct CraftCalendarTruth {
  CalendarTruthStatus status = CalendarTruthStatus::off;
  bool writeQualified = false;

  bool operator==(const CraftCalendarTruth&) const = default;

  // ("off", false) unless `calendarEnabled` is exactly "1" (a failed read of
  // the flag counts as off); ("checking", false) without a settled
  // generation; otherwise the newest settled generation's state (unknown
  // text reads "failed"), write-qualified only when "ready" and qualified.
  // Throws the database error of the generation read.
  static CraftCalendarTruth lastSettled(Connection& db);
};

// The result of comparing the stored proposals with the current planner
// input.
struct CraftReviewAnalysis {
  std::vector<CraftReviewItem> items;  // one per proposal, in stored order
  CraftUsableTimeSummary usableTime;
  bool isCurrent = false;                        // every hold has evidence, every move is complete
  std::vector<std::int64_t> invalidProposalIDs;  // moves that can no longer be carried out, ascending

  bool operator==(const CraftReviewAnalysis&) const = default;

  // Every proposal an item without evidence, source or observation; nothing
  // usable, not current, nothing invalid.
  static CraftReviewAnalysis plain(const std::vector<CraftProposalRow>& proposals);
};

// Everything the plan page shows about the stored draft of one target week.
struct CraftReviewSnapshot {
  std::string targetWeekStart;
  std::string targetWeekEnd;
  std::optional<CraftDraftGenerationRow> generation;
  std::vector<CraftReviewItem> items;
  std::vector<CraftProposalDependencyRow> dependencies;
  std::vector<CraftDayEnvelope> envelopes;
  std::vector<CraftPlanningEvent> events;
  std::map<std::int64_t, CraftHoldWriteState> holdWriteStates;  // by proposal id
  CraftReviewMode mode;
  CalendarTruthStatus calendarStatus = CalendarTruthStatus::off;
  bool calendarWriteQualified = false;
  std::int64_t currentEvidenceRevision = 0;
  CraftUsableTimeSummary usableTime;
  CraftLifecycleCounts lifecycleCounts;
  std::optional<CraftFinishBlocker> finishBlocker;
  bool requiresStaleTransition = false;
  std::vector<std::int64_t> invalidProposalIDs;
  // Filled in by the planning store after the load.
  CraftCanvasFilter filter;
  WorkingSchedule workingSchedule = WorkingSchedule::defaultSchedule();
  std::map<std::string, std::string> calendarNames;
  std::vector<PlanLabel> planLabels;
  PlanBlockLabels blockLabels;

  bool operator==(const CraftReviewSnapshot&) const = default;

  // The snapshot of a week without an active generation: mode empty, Finish
  // blocked for want of a draft, everything else empty or default.
  static CraftReviewSnapshot empty(std::string targetWeekStart, std::string targetWeekEnd);

  // The stored draft of the week analysed in one read (the caller's): the
  // first seventeen fields. Throws database errors; never writes.
  static CraftReviewSnapshot load(std::string_view targetWeekStart, std::string_view targetWeekEnd,
                                  const CraftQueries& queries, Connection& db);
  // The planner input of the generation's week from the newest ready
  // calendar snapshot that assembles, older ones in turn; none when none
  // does. Throws the database error of the candidate read.
  static std::optional<CraftPlannerInput> plannerInput(const CraftDraftGenerationRow& generation,
                                                       const CraftQueries& queries, Connection& db);
  static CraftReviewAnalysis analyze(const std::optional<CraftPlannerInput>& input,
                                     const std::vector<CraftProposalRow>& proposals,
                                     const std::vector<CraftProposalDependencyRow>& dependencies,
                                     bool timeZoneMatches, bool evidenceMatches);
  static std::map<std::int64_t, CraftHoldWriteState> loadHoldWriteStates(std::int64_t generationID,
                                                                         Connection& db);
  static CraftLifecycleCounts loadLifecycleCounts(std::int64_t generationID, Connection& db);
};

}  // namespace orlune
