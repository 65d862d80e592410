#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/calendar.h"
#include "base/localization.h"
#include "model/planning/craft_plan_service.h"
#include "stores/value_observation.h"
#include "ui/plan/craft_page_controller.h"
#include "ui/plan/views/plan_label_chart_view.h"

class QBoxLayout;
class QLabel;
class QScrollArea;

namespace orlune {

class CalendarNameDirectory;
class CraftActionList;
class CraftControlsBar;
class CraftNoticeBanner;
class CraftReviewPanel;
class CraftDayCanvas;
class DerivedDayWriters;
class PlanLabellingHost;
class CraftWeekCanvas;
class CraftWeekdaySelector;
class EmptyStateView;
class PlanLabelChartView;
class PlanWeekContentView;
class PlanWeekStore;
class LiveTheme;
class Logger;
class SerialExecutor;

// The PLAN page: the header, then, by next week's readiness and mode, an
// unavailable state, or the week canvas with the guided review (or, once
// finished, the action list) beside it and a notice above it. It follows
// next week's planning store while on screen; the store's first snapshot
// and every write of the page run on the background executor, and the page
// shows nothing in its content area until the snapshot arrives. Main thread
// only.
class CraftView : public QWidget {
  Q_OBJECT

 public:
  struct Dependencies {
    // The observation context the planning store reads through; its fetch
    // executor also reads the first snapshot.
    ValueObservationContext context;
    const CalendarNameDirectory* calendarNames = nullptr;  // required
    SerialExecutor* background = nullptr;                  // the page's writes; none: the caller's thread
    const Logger* logger = nullptr;
    CraftPlanService* planService = nullptr;  // none: refresh, regenerate, retries and Finish do nothing
    std::function<Calendar()> calendar = [] { return Calendar::current(); };
    std::function<std::int64_t()> nowMs;
    std::function<void()> openCalendarSettings;
    std::function<void()> openSystemCalendarSettings;
    std::function<CalendarSourceName()> calendarSource;  // where the calendars are read from
    std::function<bool()> screenReaderActive = [] { return false; };
    // This week's and past weeks' plans; none: those weeks show nothing.
    PlanWeekStore* planWeek = nullptr;
    // The re-derivation of profile days that label edits start; with the
    // background executor it enables plan labelling (menus, actions, sheet).
    DerivedDayWriters* derivedDays = nullptr;
  };

  CraftView(LiveTheme& theme, const Localizer& localizer, Dependencies dependencies,
            QWidget* parent = nullptr);
  ~CraftView() override;

  CraftStore& store() { return *store_; }
  CraftPageController& controller() { return *controller_; }
  CraftControlsBar* controls() const { return controls_; }
  CraftWeekCanvas* canvas() const { return canvas_; }
  // Next week's narrow layout: the weekday selector over one day's card.
  CraftWeekdaySelector* weekdaySelector() const { return selector_; }
  CraftDayCanvas* dayCanvas() const { return dayCanvas_; }
  // Next week's label chart under the review.
  PlanLabelChartView* chart() const { return chart_; }
  // This week or a past week, from the plan-week store.
  PlanWeekContentView* pastWeek() const { return pastWeek_; }
  // None without labelling.
  PlanLabellingHost* labelling() const { return labelling_.get(); }
  CraftReviewPanel* reviewPanel() const { return review_; }
  CraftActionList* actionList() const { return actions_; }
  CraftNoticeBanner* noticeBanner() const { return notice_; }
  EmptyStateView* unavailableState() const { return unavailable_; }
  // Renders what waits at once (renders are otherwise coalesced to one per
  // event-loop turn).
  void renderNow();
  std::int64_t renders() const { return renders_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRender();
  void render();
  void applyBackground();
  void renderPastWeek(const CraftPagePresentation& page, int width);
  void followPastWeek();
  PlanLabelChartFolding chartFolding();

  LiveTheme& theme_;
  const Localizer& localizer_;
  Dependencies deps_;
  std::unique_ptr<CraftStore> store_;
  std::unique_ptr<CraftPageWrites> writes_;
  std::unique_ptr<CraftPageController> controller_;
  std::unique_ptr<PlanLabellingHost> labelling_;
  bool renderPending_ = false;
  std::int64_t renders_ = 0;
  std::optional<CraftUnavailablePresentation> shownUnavailable_;

  CraftControlsBar* controls_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* page_ = nullptr;
  QLabel* intro_ = nullptr;
  CraftNoticeBanner* notice_ = nullptr;
  QWidget* unavailableHolder_ = nullptr;
  EmptyStateView* unavailable_ = nullptr;
  QWidget* week_ = nullptr;
  QBoxLayout* weekLayout_ = nullptr;
  CraftWeekCanvas* canvas_ = nullptr;
  QWidget* main_ = nullptr;
  CraftWeekdaySelector* selector_ = nullptr;
  CraftDayCanvas* dayCanvas_ = nullptr;
  PlanLabelChartView* chart_ = nullptr;
  PlanWeekContentView* pastWeek_ = nullptr;
  std::optional<std::uint64_t> pastWeekObserver_;
  std::string pastSelectedDay_;
  std::string pastModelWeek_;
  bool pastModelStale_ = true;
  QWidget* side_ = nullptr;
  CraftReviewPanel* review_ = nullptr;
  CraftActionList* actions_ = nullptr;
};

}  // namespace orlune
