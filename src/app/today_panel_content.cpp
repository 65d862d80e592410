#include "app/today_panel_content.h"

#include "app/app_environment.h"
#include "base/calendar.h"
#include "base/clock.h"
#include "database/days/day_key.h"
#include "model/today/today_panel_model.h"
#include "settings/appearance_store.h"
#include "stores/day_store.h"
#include "ui/panel/views/day_rollover_timer.h"
#include "ui/panel/views/panel_view.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/portal_desktop_appearance.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

std::int64_t todayPanelNowMs() { return SystemClock().nowMs(); }

}  // namespace

TodayPanelContent::TodayPanelContent(AppEnvironment& environment, std::function<bool()> recordingPaused,
                                     std::function<TodayPanelActions()> actions,
                                     std::function<CalendarSourceName()> calendarSource)
    : environment_(environment),
      recordingPaused_(std::move(recordingPaused)),
      actions_(std::move(actions)),
      calendarSource_(std::move(calendarSource)),
      qtTheme_(std::make_unique<QtTheme>()),
      theme_(std::make_unique<LiveTheme>(*qtTheme_)),
      desktop_(std::make_unique<PortalDesktopAppearance>()),
      memory_(std::make_shared<TodayPanelNarrationMemory>()) {
  theme_->follow(*desktop_);
  theme_->setStoredTheme(environment_.appearanceStore().theme());
  theme_->setHighlightColor(environment_.appearanceStore().highlightColor());
  DayStore& days = environment_.dayStore();
  DayRolloverSchedule::Dependencies rollover;
  rollover.now = todayPanelNowMs;
  rollover.calendar = [] { return Calendar::current(); };
  // A store not observed now (the panel is closed) only takes the day:
  // its next observation starts there.
  rollover.moveToDay = [&days](const std::string& day) {
    const bool observing = days.isObservingDay();
    days.observe(day);
    if (!observing) days.stopObserving();
  };
  rollover_ = std::make_unique<DayRolloverTimer>(std::move(rollover), days.day());
}

TodayPanelContent::~TodayPanelContent() = default;

StatusPanelContentFactory TodayPanelContent::factory() {
  return [this](StatusPanelSizeSink& sizes) -> QWidget* {
    theme_->setStoredTheme(environment_.appearanceStore().theme());
    theme_->setHighlightColor(environment_.appearanceStore().highlightColor());
    PanelView::Dependencies dependencies{environment_.dayStore(), environment_.todayPanelStore()};
    dependencies.recordingPaused = recordingPaused_;
    dependencies.actions = actions_();
    dependencies.memory = memory_;
    dependencies.now = todayPanelNowMs;
    dependencies.calendar = [] { return Calendar::current(); };
    dependencies.calendarSource = calendarSource_;
    auto* view = new PanelView(*theme_, std::move(dependencies));
    view->setPreferredHeightCallback(
        [&sizes](int height) { sizes.preferredSizeChanged(390.0, static_cast<double>(height)); });
    return view;
  };
}

void TodayPanelContent::timeZoneChanged() { rollover_->timeZoneChanged(); }

}  // namespace orlune
