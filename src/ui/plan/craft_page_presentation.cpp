#include "ui/plan/craft_page_presentation.h"

#include "database/days/duration_labels.h"
#include "ui/plan/craft_day_texts.h"
#include "ui/plan/craft_week_offset.h"

namespace orlune {

namespace {

constexpr std::string_view kCraftEnDash = "\u2013";

std::string craftNextWeekLabel(const CraftContentModel& model, const CraftReviewSnapshot& snapshot) {
  if (model.days.empty()) {
    return snapshot.targetWeekStart + std::string(kCraftEnDash) + snapshot.targetWeekEnd;
  }
  return model.days.front().date + std::string(kCraftEnDash) + model.days.back().date;
}

std::string craftOtherWeekLabel(const std::string& weekStart, const Calendar& calendar) {
  return craftCanvasDate(weekStart, calendar) + std::string(kCraftEnDash) +
         craftCanvasDate(craftWeekFriday(weekStart), calendar);
}

CraftControlsModel craftControls(const CraftPageInputs& inputs, const CraftReadinessPresentation& readiness,
                                 const Localizer& localizer) {
  CraftControlsModel controls;
  const auto& snapshot = *inputs.snapshot;
  const auto& model = *inputs.model;
  if (inputs.weekOffset >= 1) {
    controls.weekLabel = craftNextWeekLabel(model, snapshot);
    controls.spokenWeekLabel = "Planning for " + controls.weekLabel;
    controls.hasNext = false;
    const auto mode = snapshot.mode.kind;
    if (mode == CraftReviewMode::Kind::review || mode == CraftReviewMode::Kind::committed) {
      const auto scheduled = compactDuration(snapshot.usableTime.scheduledMs, localizer);
      const auto accepted = compactDuration(snapshot.usableTime.acceptedMs, localizer);
      controls.usableTime =
          localizer.format({"Appreciable focus time %@ \u2192 %@", "Appreciable focus time %@ \u2192 %@", ""},
                           {scheduled, accepted});
      controls.spokenUsableTime = localizer.format({"Scheduled appreciable focus time %@; accepted %@",
                                                    "Scheduled appreciable focus time %@; accepted %@", ""},
                                                   {scheduled, accepted});
    }
    if (readiness.kind == CraftReadinessPresentation::Kind::ready && mode != CraftReviewMode::Kind::stale &&
        mode != CraftReviewMode::Kind::empty) {
      controls.filterBar =
          craftFilterBarModel(model.calendarOptions, model.hasReminders, model.filter, localizer);
    }
    return controls;
  }
  controls.weekLabel = craftOtherWeekLabel(inputs.otherWeekStart, inputs.calendar);
  controls.hasNext = true;
  if (inputs.weekOffset == 0) {
    controls.weekPrefix = localizer.text({"This week", "This week", "Plan controls: the current week"});
    controls.spokenWeekLabel =
        localizer.format({"This week, %@", "This week, %@",
                          "Plan controls, VoiceOver: the current week. Placeholder is its dates."},
                         {controls.weekLabel});
  } else {
    controls.spokenWeekLabel = localizer.format(
        {"Week of %@", "Week of %@", "Plan controls, VoiceOver: a past week. Placeholder is its dates."},
        {controls.weekLabel});
  }
  return controls;
}

}  // namespace

CraftPagePresentation craftPagePresentation(const CraftPageInputs& inputs, const Localizer& localizer) {
  CraftPagePresentation page;
  const auto& snapshot = *inputs.snapshot;
  const auto& model = *inputs.model;
  page.readiness = craftReadiness(inputs.hasLoadedSnapshot, snapshot, localizer, inputs.calendarSource);
  page.controls = craftControls(inputs, page.readiness, localizer);
  page.selectedDay = inputs.selectedDay.value_or(model.initialSelectedDay());
  if (inputs.weekOffset < 1) return page;  // this and past weeks: their own content
  switch (page.readiness.kind) {
    case CraftReadinessPresentation::Kind::loading:
      return page;
    case CraftReadinessPresentation::Kind::blocked:
      page.body = CraftPagePresentation::Body::unavailable;
      page.unavailable = page.readiness.blocked;
      return page;
    case CraftReadinessPresentation::Kind::ready:
      break;
  }
  switch (snapshot.mode.kind) {
    case CraftReviewMode::Kind::review:
      page.body = CraftPagePresentation::Body::week;
      page.introText =
          localizer.text({"Review one day at a time before anything can be added to Calendar.",
                          "Review one day at a time before anything can be added to Calendar.", ""});
      page.showsReview = true;
      page.reviewActions = true;
      break;
    case CraftReviewMode::Kind::committed:
      page.body = CraftPagePresentation::Body::week;
      page.showsReview = true;
      break;
    case CraftReviewMode::Kind::learning:
      page.body = CraftPagePresentation::Body::week;
      page.notice = CraftNoticePresentation::learning(localizer);
      break;
    case CraftReviewMode::Kind::noSafeDraft:
      page.body = CraftPagePresentation::Body::week;
      page.notice = CraftNoticePresentation::noSafeDraft(snapshot.usableTime.scheduledMs < 1,
                                                         snapshot.usableTime.scheduledMs, localizer);
      break;
    case CraftReviewMode::Kind::empty:
      page.body = CraftPagePresentation::Body::unavailable;
      page.unavailable = CraftUnavailablePresentation::noDraft(localizer);
      break;
    case CraftReviewMode::Kind::stale:
      break;
  }
  return page;
}

CraftControlsModel craftShownWeekControls(CraftControlsModel controls, const std::string& weekStart,
                                          const PlanWeekContentModel& week, const Localizer& localizer) {
  controls.filterBar.reset();
  if (week.weekStart == weekStart) {
    controls.filterBar = craftFilterBarModel(week.calendarOptions, week.hasReminders, week.filter, localizer);
  }
  return controls;
}

}  // namespace orlune
