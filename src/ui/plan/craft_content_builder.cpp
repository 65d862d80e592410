#include "ui/plan/craft_content_builder.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/rounding.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "model/planning/craft_queries.h"
#include "ui/plan/craft_day_texts.h"
#include "ui/plan/craft_display_minute.h"
#include "ui/plan/craft_envelopes.h"
#include "ui/plan/craft_event_texts.h"
#include "ui/plan/craft_plan_label_chart.h"
#include "ui/plan/craft_review_groups.h"

namespace orlune {

namespace {

std::optional<std::size_t> craftColumnOf(std::string_view day, const std::array<std::string, 5>& days) {
  for (std::size_t i = 0; i < days.size(); ++i) {
    if (days[i] == day) return i;
  }
  return std::nullopt;
}

// What one build keeps while it runs.
struct CraftContentBuild {
  const CraftReviewSnapshot& snapshot;
  const Calendar& calendar;
  const Localizer& localizer;
  std::array<std::string, 5> days;
  std::vector<CraftDisplayDay> displayDays;
  std::array<std::vector<CraftCanvasBlockModel>, 5> blocks;
  std::unordered_map<std::int64_t, std::vector<const CraftReviewItem*>> movesBySourceEvent;
  std::unordered_map<std::int64_t, const CraftPlanningEvent*> eventsByRow;
  std::unordered_map<std::int64_t, const std::string*> labelNames;

  void indexInputs() {
    displayDays.reserve(days.size());
    for (const std::string& day : days) displayDays.emplace_back(day, calendar);
    for (const CraftReviewItem& item : snapshot.items) {
      if (item.proposal.kind != CraftProposalKind::move || !item.proposal.sourceEventID) continue;
      movesBySourceEvent[*item.proposal.sourceEventID].push_back(&item);
    }
    eventsByRow.reserve(snapshot.events.size());
    for (const CraftPlanningEvent& event : snapshot.events) eventsByRow.emplace(event.rowID, &event);
    for (const PlanLabel& label : snapshot.planLabels) labelNames.emplace(label.id, &label.name);
  }

  void setLabel(CraftCanvasBlockModel& block, const CraftPlanningEvent& event) const {
    if (event.isAllDay || event.start >= event.end) return;
    block.blockKey = event.blockKey;
    block.planLabelID = snapshot.blockLabels.labelOf(event.blockKey, event.calendarID);
    if (!block.planLabelID) return;
    if (const auto name = labelNames.find(*block.planLabelID); name != labelNames.end()) {
      block.planLabelName = *name->second;
    }
  }

  void addEventBlocks() {
    const CraftCanvasFilter& filter = snapshot.filter;
    for (const CraftPlanningEvent& event : snapshot.events) {
      const auto column = craftColumnOf(event.day, days);
      if (!column || !craftIsShownEvent(event, days)) continue;
      const CraftReviewItem* firstMove = nullptr;
      if (const auto moves = movesBySourceEvent.find(event.rowID); moves != movesBySourceEvent.end()) {
        firstMove = moves->second.front();
      }
      CraftCanvasBlockModel block;
      block.state = CraftCanvasBlockState::scheduled;
      if (firstMove == nullptr) {
        if (filter.hiddenCalendarIDs.count(event.calendarID) > 0) continue;
        if (!filter.showsReminders && craftIsReminderLike(event)) continue;
      } else if (firstMove->proposal.choice == CraftProposalChoice::pending ||
                 firstMove->proposal.choice == CraftProposalChoice::agreed) {
        block.state = CraftCanvasBlockState::proposedOut;
        block.proposalID = firstMove->proposal.id;
      }
      block.id = "event-" + std::to_string(event.rowID);
      block.day = event.day;
      block.start = event.start;
      block.end = event.end;
      block.title = craftCanvasEventTitle(event, localizer);
      block.status = craftCanvasBlockStatusText(block.state, localizer);
      block.isAllDay = event.isAllDay;
      craftSetDisplayMinutes(block, displayDays[*column]);
      block.kind = craftEventBlockKind(event);
      block.hasVideoLink = event.hasVideoLink;
      block.calendarColorHex = event.calendarColorHex;
      setLabel(block, event);
      blocks[*column].push_back(std::move(block));
    }
  }

  void addProposalBlocks() {
    for (const CraftReviewItem& item : snapshot.items) {
      const CraftProposalRow& proposal = item.proposal;
      if (proposal.choice == CraftProposalChoice::skipped) continue;
      CraftCanvasBlockModel block;
      if (proposal.kind == CraftProposalKind::move) {
        if (!proposal.destinationStart || !proposal.destinationEnd || !proposal.sourceEventID) continue;
        const auto source = eventsByRow.find(*proposal.sourceEventID);
        if (source == eventsByRow.end()) continue;
        block.id = "move-in-" + std::to_string(proposal.id);
        block.start = *proposal.destinationStart;
        block.end = *proposal.destinationEnd;
        block.state = CraftCanvasBlockState::proposedIn;
        block.title = craftCanvasEventTitle(*source->second, localizer);
        block.kind = CraftCanvasBlockKind::oneOnOne;
        block.hasVideoLink = source->second->hasVideoLink;
        block.calendarColorHex = source->second->calendarColorHex;
      } else {
        if (!proposal.holdStart || !proposal.holdEnd) continue;
        block.id = "hold-" + std::to_string(proposal.id);
        block.start = *proposal.holdStart;
        block.end = *proposal.holdEnd;
        const auto write = snapshot.holdWriteStates.find(proposal.id);
        block.state = craftHoldBlockState(
            proposal.choice,
            write == snapshot.holdWriteStates.end() ? std::nullopt : std::optional(write->second),
            snapshot.mode);
        block.title = craftHoldTitle(item.evidence, localizer);
        block.kind = CraftCanvasBlockKind::orluneHold;
      }
      block.day = dayKey(block.start, calendar);
      const auto column = craftColumnOf(block.day, days);
      if (!column) continue;
      block.proposalID = proposal.id;
      block.status = craftCanvasBlockStatusText(block.state, localizer);
      craftSetDisplayMinutes(block, displayDays[*column]);
      blocks[*column].push_back(std::move(block));
    }
  }

  std::vector<CraftCanvasDayModel> columns() {
    std::unordered_map<std::string_view, const CraftInterval*> envelopes;
    for (const CraftDayEnvelope& envelope : snapshot.envelopes)
      envelopes.emplace(envelope.day, &envelope.interval);
    const CraftInterval envelopeTemplate = craftDefaultEnvelope(snapshot.targetWeekStart, calendar);
    std::vector<CraftCanvasDayModel> out;
    out.reserve(days.size());
    for (std::size_t i = 0; i < days.size(); ++i) {
      CraftCanvasDayModel column;
      column.day = days[i];
      const auto envelope = envelopes.find(days[i]);
      column.envelope = envelope != envelopes.end() ? *envelope->second
                                                    : craftEnvelope(envelopeTemplate, days[i], calendar);
      column.weekday = craftCanvasWeekday(days[i], calendar);
      column.date = craftCanvasDate(days[i], calendar);
      column.timeRange = craftWorkingRange(days[i], calendar, snapshot.workingSchedule);
      column.blocks = craftSortedBlocks(std::move(blocks[i]));
      out.push_back(std::move(column));
    }
    return out;
  }
};

}  // namespace

CraftCanvasBlockKind craftEventBlockKind(const CraftPlanningEvent& event) {
  if (craftIsReminderLike(event)) return CraftCanvasBlockKind::reminder;
  return event.otherAttendeeCount == 1 ? CraftCanvasBlockKind::oneOnOne : CraftCanvasBlockKind::group;
}

void craftSetDisplayMinutes(CraftCanvasBlockModel& block, const CraftDisplayDay& day) {
  const CraftDisplayMinutes minutes = day.minutes(block.start, block.end);
  block.displayStartMinute = minutes.start;
  block.displayEndMinute = minutes.end;
}

std::optional<CraftCanvasTimeRange> craftWorkingRange(std::string_view day, const Calendar& calendar,
                                                      const WorkingSchedule& schedule) {
  const auto start = CraftQueries::dateForDay(day, calendar);
  if (!start || schedule.ranges.empty()) return std::nullopt;
  const int weekday = calendar.components(truncatedMs(*start)).weekday;
  const auto iso = isoWeekdayFromNumber(((weekday + 5) % 7) + 1);
  if (!iso) return std::nullopt;
  const auto range = schedule.ranges.find(*iso);
  if (range == schedule.ranges.end()) return std::nullopt;
  return CraftCanvasTimeRange{range->second.startMinute, range->second.endMinute};
}

std::vector<CraftCanvasBlockModel> craftSortedBlocks(std::vector<CraftCanvasBlockModel> blocks) {
  std::vector<CraftCanvasBlockModel*> order;
  order.reserve(blocks.size());
  for (CraftCanvasBlockModel& block : blocks) order.push_back(&block);
  std::stable_sort(order.begin(), order.end(),
                   [](const CraftCanvasBlockModel* a, const CraftCanvasBlockModel* b) {
                     return craftCanvasBlockOrder(*a, *b);
                   });
  std::vector<CraftCanvasBlockModel> sorted;
  sorted.reserve(blocks.size());
  for (CraftCanvasBlockModel* block : order) sorted.push_back(std::move(*block));
  return sorted;
}

std::optional<std::array<std::string, 5>> craftWeekColumnDays(std::string_view weekStart) {
  const auto monday = dayLabelDate(weekStart);
  if (!monday) return std::nullopt;
  std::array<std::string, 5> days;
  for (int i = 0; i < 5; ++i)
    days[static_cast<std::size_t>(i)] = dayKeyOfDate(dayLabelDateAddingDays(*monday, i), labelCalendar());
  return days;
}

bool craftIsShownEvent(const CraftPlanningEvent& event, const std::array<std::string, 5>& days) {
  return craftColumnOf(event.day, days).has_value() && event.isActive && event.responseStatus != "declined" &&
         !event.isOrluneHold;
}

bool craftIsReminderLike(const CraftPlanningEvent& event) {
  return event.otherAttendeeCount == 0 || event.isAllDay || event.availability == "free";
}

CraftContentModel buildCraftContentModel(const CraftReviewSnapshot& snapshot,
                                         const CraftFinishState& finishState, const Calendar& calendar,
                                         const Localizer& localizer, std::string_view timeLocale) {
  CraftContentModel model;
  model.weekStart = snapshot.targetWeekStart;
  model.weekEnd = snapshot.targetWeekEnd;
  const auto days = craftWeekColumnDays(snapshot.targetWeekStart);
  if (days) {
    CraftContentBuild build{snapshot, calendar, localizer, *days, {}, {}, {}, {}, {}};
    build.indexInputs();
    build.addEventBlocks();
    build.addProposalBlocks();
    model.days = build.columns();
  }
  model.reviewGroups = craftReviewGroups(snapshot, calendar, localizer, timeLocale);
  model.cursor = snapshot.generation ? snapshot.generation->cursor : 0;
  model.usableTime = snapshot.usableTime;
  model.mode = snapshot.mode;
  model.finishState = finishState;
  model.lifecycleCounts = snapshot.lifecycleCounts;
  model.holdWriteStates = snapshot.holdWriteStates;
  model.filter = snapshot.filter;
  std::vector<const CraftPlanningEvent*> shown;
  if (days) {
    for (const CraftPlanningEvent& event : snapshot.events) {
      if (!craftIsShownEvent(event, *days)) continue;
      model.hasReminders = model.hasReminders || craftIsReminderLike(event);
      shown.push_back(&event);
    }
  }
  model.calendarOptions = craftCalendarOptions(shown, snapshot.calendarNames, localizer);
  model.labelChart = craftPlanLabelChart(
      snapshot, days ? std::span<const std::string>(*days) : std::span<const std::string>(), localizer);
  return model;
}

}  // namespace orlune
