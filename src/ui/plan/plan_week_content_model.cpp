#include "ui/plan/plan_week_content_model.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_set>

#include "ui/plan/craft_content_builder.h"
#include "ui/plan/craft_day_texts.h"
#include "ui/plan/craft_envelopes.h"
#include "ui/plan/craft_event_texts.h"
#include "ui/plan/craft_week_timeline.h"

namespace orlune {

namespace {

bool planWeekShowsEvent(const CraftPlanningEvent& event, const CraftCanvasFilter& filter) {
  if (event.isOrluneHold) return true;
  if (filter.hiddenCalendarIDs.count(event.calendarID) > 0) return false;
  return filter.showsReminders || !craftIsReminderLike(event);
}

CraftCanvasBlockModel planWeekBlock(const CraftPlanningEvent& event, const PlanWeekSnapshot& snapshot,
                                    const std::map<std::int64_t, std::string>& names,
                                    const CraftDisplayDay& displayDay, const Localizer& localizer) {
  CraftCanvasBlockModel block;
  block.id = "event-" + std::to_string(event.rowID);
  block.day = event.day;
  block.start = event.start;
  block.end = event.end;
  if (event.isOrluneHold) {
    block.title = localizer.text({"Focus", "Focus", "Plan canvas: a focus hold the plan added"});
    block.state = CraftCanvasBlockState::written;
    block.kind = CraftCanvasBlockKind::orluneHold;
  } else {
    block.title = craftCanvasEventTitle(event, localizer);
    block.state = CraftCanvasBlockState::scheduled;
    block.kind = craftEventBlockKind(event);
  }
  block.status = craftCanvasBlockStatusText(block.state, localizer);
  block.isAllDay = event.isAllDay;
  craftSetDisplayMinutes(block, displayDay);
  block.hasVideoLink = event.hasVideoLink;
  block.calendarColorHex = event.calendarColorHex;
  if (event.isAllDay || event.start >= event.end) return block;
  block.blockKey = event.blockKey;
  block.planLabelID = snapshot.blockLabels.labelOf(event.blockKey, event.calendarID);
  if (block.planLabelID) {
    if (const auto name = names.find(*block.planLabelID); name != names.end())
      block.planLabelName = name->second;
  }
  const auto planned = snapshot.plannedBlocks.find(event.rowID);
  block.planStatus = planBlockStatus(planned == snapshot.plannedBlocks.end() ? nullptr : &planned->second);
  return block;
}

}  // namespace

PlanWeekContentModel PlanWeekContentModel::make(const PlanWeekSnapshot& snapshot, const Calendar& calendar,
                                                const Localizer& localizer) {
  PlanWeekContentModel model;
  model.weekStart = snapshot.weekStart;
  model.filter = snapshot.filter;
  std::map<std::int64_t, std::string> names;
  for (const PlanLabel& label : snapshot.labels) names.emplace(label.id, label.name);

  const auto days = craftWeekColumnDays(snapshot.weekStart);
  std::vector<const CraftPlanningEvent*> offered;
  if (days) {
    std::vector<CraftDisplayDay> displayDays;
    displayDays.reserve(days->size());
    for (const std::string& day : *days) displayDays.emplace_back(day, calendar);
    std::array<std::vector<CraftCanvasBlockModel>, 5> blocks;
    for (const CraftPlanningEvent& event : snapshot.events) {
      const auto column = std::find(days->begin(), days->end(), event.day);
      if (column == days->end() || !event.isActive || event.responseStatus == "declined") continue;
      if (!event.isOrluneHold) {
        offered.push_back(&event);
        model.hasReminders = model.hasReminders || craftIsReminderLike(event);
      }
      if (!planWeekShowsEvent(event, snapshot.filter)) continue;
      const auto index = static_cast<std::size_t>(column - days->begin());
      blocks[index].push_back(planWeekBlock(event, snapshot, names, displayDays[index], localizer));
    }
    const CraftInterval envelopeTemplate = craftDefaultEnvelope(snapshot.weekStart, calendar);
    model.days.reserve(days->size());
    for (std::size_t i = 0; i < days->size(); ++i) {
      CraftCanvasDayModel day;
      day.day = (*days)[i];
      day.weekday = craftCanvasWeekday(day.day, calendar);
      day.date = craftCanvasDate(day.day, calendar);
      day.envelope = craftEnvelope(envelopeTemplate, day.day, calendar);
      day.timeRange = craftWorkingRange(day.day, calendar, snapshot.workingSchedule);
      day.blocks = craftSortedBlocks(std::move(blocks[i]));
      model.days.push_back(std::move(day));
    }
  }

  std::vector<PlanWeekBlock> planned;
  planned.reserve(snapshot.plannedBlocks.size());
  for (const auto& [rowID, block] : snapshot.plannedBlocks) planned.push_back(block);
  model.chart = PlanLabelChartModel::make(PlanLabelChartRow::rows(planned, snapshot.now), snapshot.tense,
                                          names, localizer);
  model.calendarOptions = craftCalendarOptions(offered, snapshot.calendarNames, localizer);
  return model;
}

PlanWeekLayout planWeekLayout(double width) {
  if (width >= PlanWeekLayoutMetrics::kWeekWidth) return PlanWeekLayout::weekBesideChart;
  if (width >= PlanWeekLayoutMetrics::kChartBesideWidth) return PlanWeekLayout::dayBesideChart;
  return PlanWeekLayout::dayAboveChart;
}

double planWeekChartWidth(double width) {
  switch (planWeekLayout(width)) {
    case PlanWeekLayout::weekBesideChart:
      return PlanWeekLayoutMetrics::kWeekChartWidth;
    case PlanWeekLayout::dayBesideChart:
      return std::min(width * 0.48, PlanWeekLayoutMetrics::kWeekChartWidth);
    case PlanWeekLayout::dayAboveChart:
      break;
  }
  return std::max(width, 0.0);
}

double planWeekContentHeight(const PlanWeekContentModel& model, double width) {
  if (planWeekLayout(width) == PlanWeekLayout::weekBesideChart)
    return craftWeekCanvasPreferredHeight(model.days);
  double tallest = 0;
  for (const CraftCanvasDayModel& day : model.days) {
    tallest = std::max(tallest, craftDayCanvasPreferredHeight(day, CraftWeekTimeline::kDayTimedMinimum));
  }
  const double h = model.days.empty() ? 58 : tallest + 58;
  return planWeekLayout(width) == PlanWeekLayout::dayBesideChart ? h : 384 + h;
}

const CraftCanvasDayModel* planWeekShownDay(const std::vector<CraftCanvasDayModel>& days,
                                            const std::string& selectedDay) {
  for (const CraftCanvasDayModel& day : days) {
    if (day.day == selectedDay) return &day;
  }
  return days.empty() ? nullptr : &days.front();
}

}  // namespace orlune
