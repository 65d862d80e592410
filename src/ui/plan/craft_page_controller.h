#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "base/localization.h"
#include "model/planning/craft_plan_service.h"
#include "stores/craft_store.h"
#include "ui/plan/craft_content_model.h"
#include "ui/plan/craft_page_presentation.h"
#include "ui/plan/craft_page_writes.h"

namespace orlune {

class Logger;

// The PLAN page root without its widgets: the week shown, the selected day,
// next week's model (built once per change of the planning store) and every
// action of the page, carried to the planning store, its writes and the
// planning service. Failures are logged under "craft" with the error's
// type name and otherwise ignored; only Finish reports one, through the
// store's finish state. Main thread only.
class CraftPageController {
 public:
  struct Dependencies {
    CraftStore& store;
    CraftPageWrites& writes;
    CraftPlanService* service = nullptr;  // absent: refresh, regenerate, retries and Finish do nothing
    const Localizer& localizer;
    std::function<Calendar()> calendar = [] { return Calendar::current(); };
    std::function<std::int64_t()> nowMs;
    std::function<void()> openCalendarSettings;
    // Opens the calendar row of Orlune's Settings, where the calendars this
    // desktop reads (its calendar service, or a calendar folder) are chosen.
    std::function<void()> openSystemCalendarSettings;
    // Where the calendars are read from; empty: a calendar folder.
    std::function<CalendarSourceName()> calendarSource;
    const Logger* logger = nullptr;
  };

  explicit CraftPageController(Dependencies dependencies);
  ~CraftPageController();
  CraftPageController(const CraftPageController&) = delete;
  CraftPageController& operator=(const CraftPageController&) = delete;

  // Called after every change of what the page shows.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  // The page came on screen: the store follows next week (its first
  // snapshot arriving later) and the planning service refreshes; the chart
  // preference is loaded. Leaving stops the store.
  void appeared();
  void disappeared();

  std::int64_t weekOffset() const { return weekOffset_; }
  const std::optional<std::string>& selectedDay() const { return selectedDay_; }
  bool chartCollapsed() const { return chartCollapsed_; }
  const CraftContentModel& model() const { return model_; }
  const CraftPagePresentation& presentation() const { return presentation_; }
  // How many times next week's model has been built.
  std::int64_t modelBuilds() const { return modelBuilds_; }

  // Handlers.
  void previousWeek();
  void nextWeek();  // only below next week
  void selectDay(std::string day);
  void changeFilter(CraftCanvasFilter filter);
  void choose(const CraftReviewGroupModel& group, CraftProposalChoice choice);
  void moveCursor(std::int64_t index);
  void finish();
  void retryWrite(std::int64_t proposalID);
  void regenerate();
  void perform(CraftReadinessAction action);
  void setChartCollapsed(bool collapsed);

  // Rebuilds the model and the presentation from the store (what a store
  // change does).
  void rebuild();

 private:
  void represent();
  void changed();
  void logFailure(const std::string& what, const CraftPlanFailure& failure) const;
  std::function<void(CraftPlanFailure)> logging(std::string what) const;

  Dependencies deps_;
  std::function<void()> onChange_;
  std::optional<CraftStore::ObserverId> observer_;
  std::int64_t weekOffset_ = 1;
  std::optional<std::string> selectedDay_;
  bool chartCollapsed_ = false;
  CraftContentModel model_;
  CraftPagePresentation presentation_;
  std::int64_t modelBuilds_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orlune
