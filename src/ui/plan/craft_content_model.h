#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/records/craft_hold_records.h"
#include "model/planning/craft_canvas_filter.h"
#include "model/planning/craft_generated_draft.h"
#include "model/planning/craft_review_snapshot.h"
#include "ui/plan/craft_calendar_option.h"
#include "ui/plan/craft_canvas_day_model.h"
#include "ui/plan/craft_review_group_model.h"
#include "ui/week/plan_label_chart_model.h"

namespace orlune {

// The plan page's live content, or the same content laid out once without
// scrolling.
enum class CraftContentRenderingMode { production, staticGallery };

// Everything the plan page shows of next week's draft: five day columns,
// the suggestions in review order and what the filter, header and chart
// read. Built by CraftContentModelBuilder from the planning store's review
// snapshot and finish state; immutable once built.
struct CraftContentModel {
  std::string weekStart;                            // the Monday
  std::string weekEnd;                              // the Sunday
  std::vector<CraftCanvasDayModel> days;            // Monday to Friday
  std::vector<CraftReviewGroupModel> reviewGroups;  // in review order
  std::int64_t cursor = 0;                          // as stored; clamped by every reader
  CraftUsableTimeSummary usableTime;
  CraftReviewMode mode;
  CraftFinishState finishState;
  CraftLifecycleCounts lifecycleCounts;
  std::map<std::int64_t, CraftHoldWriteState> holdWriteStates;  // by proposal id
  std::vector<CraftCalendarOption> calendarOptions;
  bool hasReminders = false;
  CraftCanvasFilter filter;
  std::optional<PlanLabelChartModel> labelChart;

  bool operator==(const CraftContentModel&) const = default;

  // The day the page selects when it opens: the suggestion under review's,
  // else the first column's, else the week's start.
  std::string initialSelectedDay() const;
  // The day of the suggestion under review; none once committed or without
  // suggestions.
  std::optional<std::string> currentReviewDay() const;
  // The proposals of the suggestion under review, which the canvas
  // highlights; empty once committed or without suggestions.
  std::set<std::int64_t> activeProposalIDs() const;
  // The number each meeting move wears: 1, 2, … within its suggestion (a
  // later suggestion's number wins for an id listed twice).
  std::map<std::int64_t, std::int64_t> moveNumbersByProposalID() const;
  // The height in points the page's content needs at that width.
  double estimatedHeight(bool extendedHeader, bool showsReview, double width) const;

 private:
  // The suggestion at the clamped cursor; none without suggestions.
  const CraftReviewGroupModel* groupAtCursor() const;
};

}  // namespace orlune
