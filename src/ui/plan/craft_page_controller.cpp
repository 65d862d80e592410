#include "ui/plan/craft_page_controller.h"

#include <algorithm>
#include <utility>

#include "base/logger.h"
#include "ui/plan/craft_content_builder.h"
#include "ui/plan/craft_content_layout.h"
#include "ui/plan/craft_week_offset.h"

namespace orlune {

CraftPageController::CraftPageController(Dependencies dependencies) : deps_(std::move(dependencies)) {
  observer_ = deps_.store.addObserver([this](CraftStore::Field field) {
    if (field == CraftStore::Field::snapshot || field == CraftStore::Field::finishState ||
        field == CraftStore::Field::hasLoadedSnapshot) {
      rebuild();
    }
  });
  rebuild();
}

CraftPageController::~CraftPageController() {
  if (observer_) deps_.store.removeObserver(*observer_);
}

void CraftPageController::appeared() {
  deps_.store.start();
  if (deps_.service != nullptr) deps_.service->refresh(logging("Plan refresh failed"));
  std::weak_ptr<int> alive = alive_;
  deps_.writes.loadChartCollapsed([this, alive](bool collapsed) {
    if (alive.expired()) return;
    chartCollapsed_ = collapsed;
    changed();
  });
}

void CraftPageController::disappeared() { deps_.store.stop(); }

void CraftPageController::rebuild() {
  const std::string before = model_.initialSelectedDay();
  model_ = buildCraftContentModel(deps_.store.snapshot(), deps_.store.finishState(), deps_.calendar(),
                                  deps_.localizer);
  ++modelBuilds_;
  // The selected day follows the review cursor's suggestion across days.
  const std::string after = model_.initialSelectedDay();
  if (modelBuilds_ > 1 && after != before) selectedDay_ = after;
  represent();
  changed();
}

void CraftPageController::represent() {
  CraftPageInputs inputs;
  inputs.weekOffset = weekOffset_;
  inputs.hasLoadedSnapshot = deps_.store.hasLoadedSnapshot();
  inputs.snapshot = &deps_.store.snapshot();
  inputs.model = &model_;
  inputs.selectedDay = selectedDay_;
  inputs.calendar = deps_.calendar();
  if (deps_.calendarSource) inputs.calendarSource = deps_.calendarSource();
  if (weekOffset_ < 1) inputs.otherWeekStart = craftWeekStartDay(deps_.nowMs(), inputs.calendar, weekOffset_);
  presentation_ = craftPagePresentation(inputs, deps_.localizer);
}

void CraftPageController::changed() {
  if (onChange_) onChange_();
}

void CraftPageController::logFailure(const std::string& what, const CraftPlanFailure& failure) const {
  if (failure && deps_.logger != nullptr)
    deps_.logger->error(LogCategory::Craft, what + " (" + *failure + ")");
}

std::function<void(CraftPlanFailure)> CraftPageController::logging(std::string what) const {
  return [logger = deps_.logger, what = std::move(what)](CraftPlanFailure failure) {
    if (failure && logger != nullptr) logger->error(LogCategory::Craft, what + " (" + *failure + ")");
  };
}

void CraftPageController::previousWeek() {
  --weekOffset_;
  represent();
  changed();
}

void CraftPageController::nextWeek() {
  if (weekOffset_ >= 1) return;
  ++weekOffset_;
  represent();
  changed();
}

void CraftPageController::selectDay(std::string day) {
  selectedDay_ = std::move(day);
  represent();
  changed();
}

void CraftPageController::changeFilter(CraftCanvasFilter filter) {
  deps_.writes.setFilter(std::move(filter));
}

void CraftPageController::choose(const CraftReviewGroupModel& group, CraftProposalChoice choice) {
  const auto& ids = choice == CraftProposalChoice::skipped && !group.moveProposalIDs.empty()
                        ? group.moveProposalIDs
                        : group.proposalIDs;
  auto write = deps_.store.choiceWrite(ids, choice);
  if (!write) return;
  // Advance to the suggestion after the one under the cursor; on the last
  // one the cursor stays (and is written again).
  const auto count = static_cast<std::int64_t>(model_.reviewGroups.size());
  std::optional<CraftPageWrites::CursorWrite> cursor;
  std::optional<std::string> day;
  const auto& generation = deps_.store.snapshot().generation;
  if (count > 0) {
    const std::int64_t next = std::min(count - 1, std::max<std::int64_t>(model_.cursor, 0)) + 1;
    const std::int64_t index = std::min(next, count - 1);
    if (generation) cursor = CraftPageWrites::CursorWrite{generation->id, index};
    day = model_.reviewGroups[static_cast<std::size_t>(index)].sourceDay;
  }
  std::weak_ptr<int> alive = alive_;
  deps_.writes.choose(std::move(*write), cursor, [this, alive, day](bool stored) {
    if (alive.expired() || !stored || !day) return;
    selectDay(*day);
  });
}

void CraftPageController::moveCursor(std::int64_t index) {
  const auto count = static_cast<std::int64_t>(model_.reviewGroups.size());
  if (count == 0) return;
  const std::int64_t clamped = std::clamp<std::int64_t>(index, 0, count - 1);
  if (const auto& generation = deps_.store.snapshot().generation) {
    deps_.writes.moveCursor({generation->id, clamped});
  }
  selectDay(model_.reviewGroups[static_cast<std::size_t>(clamped)].sourceDay);
}

void CraftPageController::finish() {
  // Without a planning service nothing could ever answer: Finish does not
  // start, so the page never waits in "Checking Calendar" for nothing.
  if (deps_.service == nullptr) return;
  const auto draftID = deps_.store.beginFinish();
  if (!draftID) return;  // not ready, or a Finish of this draft already runs
  std::weak_ptr<int> alive = alive_;
  deps_.service->finish(*draftID, [this, alive](CraftPlanFinishReply reply) {
    if (alive.expired()) return;
    if (!reply.outcome) {
      logFailure("Plan could not be finished", reply.errorType);
      deps_.store.finishFailed();
      return;
    }
    switch (reply.outcome->kind) {
      case CraftFinishOutcome::Kind::committed:
      case CraftFinishOutcome::Kind::alreadyCommitted:
        return;  // the store's observation brings the committed state
      case CraftFinishOutcome::Kind::blocked:
        deps_.store.finishFailed(reply.outcome->blocker.value_or(
            CraftFinishBlocker::of(CraftFinishBlocker::Kind::validationFailed)));
        return;
      case CraftFinishOutcome::Kind::alreadyFinishing:
        // Another Finish holds the service; this one did not run.
        deps_.store.finishFailed();
        return;
    }
  });
}

void CraftPageController::retryWrite(std::int64_t proposalID) {
  if (deps_.service != nullptr) deps_.service->retryHoldWrite(proposalID, logging("Plan hold retry failed"));
}

void CraftPageController::regenerate() {
  if (deps_.service != nullptr) deps_.service->regenerateDraft(logging("Plan draft could not be prepared"));
}

void CraftPageController::perform(CraftReadinessAction action) {
  switch (action) {
    case CraftReadinessAction::openCalendarSettings:
      if (deps_.openCalendarSettings) deps_.openCalendarSettings();
      return;
    case CraftReadinessAction::regenerateDraft:
      regenerate();
      return;
    case CraftReadinessAction::openSystemCalendarSettings:
      if (deps_.openSystemCalendarSettings) deps_.openSystemCalendarSettings();
      return;
    case CraftReadinessAction::retryCalendar:
      if (deps_.service != nullptr) deps_.service->retryCalendar(logging("Plan calendar check failed"));
      return;
  }
}

void CraftPageController::setChartCollapsed(bool collapsed) {
  if (collapsed == chartCollapsed_) return;
  chartCollapsed_ = collapsed;
  deps_.writes.saveChartCollapsed(collapsed);
  changed();
}

}  // namespace orlune
