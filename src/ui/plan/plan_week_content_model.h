#pragma once

#include <string>
#include <vector>

#include "base/calendar.h"
#include "base/localization.h"
#include "model/planning/craft_canvas_filter.h"
#include "model/planning/plan_week.h"
#include "ui/plan/craft_calendar_option.h"
#include "ui/plan/craft_canvas_day_model.h"
#include "ui/week/plan_label_chart_model.h"

namespace orlune {

// This week or a past week as the calendar has it: Monday to Friday as
// canvas days with the user's events and the plan's own focus holds, their
// plan labels and how each planned block went, the label chart, and what
// the calendar filter offers. Built from the plan-week store's snapshot.
struct PlanWeekContentModel {
  std::string weekStart;
  std::vector<CraftCanvasDayModel> days;  // always five, Monday to Friday
  PlanLabelChartModel chart;
  std::vector<CraftCalendarOption> calendarOptions;  // before the filter: a hidden calendar stays on offer
  bool hasReminders = false;
  CraftCanvasFilter filter;

  bool operator==(const PlanWeekContentModel&) const = default;

  // Pure. `calendar` is the page's: display minutes, labels, envelopes and
  // weekdays are read in it.
  static PlanWeekContentModel make(const PlanWeekSnapshot& snapshot, const Calendar& calendar,
                                   const Localizer& localizer);
};

// The three ways the week is laid out by the width it is given.
enum class PlanWeekLayout {
  weekBesideChart,  // 960 points and wider: the week canvas, the chart beside it
  dayBesideChart,   // 620 to 960: the weekday selector, one day and the chart beside it
  dayAboveChart,    // narrower: the selector, one day and the chart under it
};

struct PlanWeekLayoutMetrics {
  static constexpr double kWeekWidth = 960;
  static constexpr double kChartBesideWidth = 620;
  static constexpr double kWeekChartWidth = 300;
  static constexpr double kDayMinimumWidth = 280;
  static constexpr double kWeekMinimumWidth = 624;
  static constexpr double kRowSpacing = 12;
  static constexpr double kColumnSpacing = 24;
  static constexpr double kPageMinimumHeight = 620;
};

PlanWeekLayout planWeekLayout(double width);
// The chart's width in a layout at a width: 300 beside the week, at most
// 300 (48% of the width) beside a day, the full width under it.
double planWeekChartWidth(double width);

// The height the page gives the content at a width (the page itself keeps
// at least 620 points): the week canvas's, or the tallest day's with the
// selector and, when narrow, the chart under it.
double planWeekContentHeight(const PlanWeekContentModel& model, double width);

// The day the narrow layouts show: the selected one, else Monday; none when
// there are no days.
const CraftCanvasDayModel* planWeekShownDay(const std::vector<CraftCanvasDayModel>& days,
                                            const std::string& selectedDay);

}  // namespace orlune
