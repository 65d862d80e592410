#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/localization.h"
#include "database/records/craft_draft_records.h"
#include "database/records/craft_hold_records.h"
#include "model/planning/craft_planning_event.h"
#include "model/planning/craft_proposal_drafts.h"
#include "model/planning/craft_review_snapshot.h"
#include "ui/plan/craft_calendar_option.h"
#include "ui/plan/craft_canvas_block_state.h"

namespace orlune {

// An event's title on the canvas, trimmed of white space and line breaks;
// an untitled one reads "Busy all day" (all-day), "Untitled meeting" (with
// other attendees) or "Busy".
std::string craftCanvasEventTitle(const CraftPlanningEvent& event, const Localizer& localizer);

// One filter option per calendar of the events (the first event of each
// calendar gives its colour), titled by the calendar's trimmed name or
// "Untitled calendar", ordered by title as the user's locale sorts names
// (numbers by value: "Work 9" before "Work 10"), equal titles by id.
std::vector<CraftCalendarOption> craftCalendarOptions(const std::vector<CraftPlanningEvent>& events,
                                                      const std::map<std::string, std::string>& calendarNames,
                                                      const Localizer& localizer);
std::vector<CraftCalendarOption> craftCalendarOptions(const std::vector<const CraftPlanningEvent*>& events,
                                                      const std::map<std::string, std::string>& calendarNames,
                                                      const Localizer& localizer);

// Label id → name; the first pair of a repeated id wins.
std::map<std::int64_t, std::string> planLabelNamesByID(
    const std::vector<std::pair<std::int64_t, std::string>>& pairs);

// The state a hold block shows: unavailable for an unavailable choice, the
// proposal until the plan is committed and its hold has a write, then the
// write's state.
CraftCanvasBlockState craftHoldBlockState(CraftProposalChoice choice,
                                          const std::optional<CraftHoldWriteState>& writeState,
                                          const CraftReviewMode& mode);

// A hold's title: its focus type's name ("Coding"), or "Focus".
std::string craftHoldTitle(const std::optional<CraftProposalEvidence>& evidence, const Localizer& localizer);

}  // namespace orlune
