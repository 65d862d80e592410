#include "app/main_window.h"

#include <QLayout>
#include <utility>

#include "app/app_environment.h"
#include "base/calendar.h"
#include "base/clock.h"
#include "base/serial_executor.h"
#include "calendar/calendar_name_directory.h"
#include "capture/recording/recording_controller.h"
#include "settings/appearance_store.h"
#include "stores/day_store.h"
#include "stores/thing_store.h"
#include "stores/uncategorized_store.h"
#include "stores/work_roster_store.h"
#include "ui/history/day/views/day_page_view.h"
#include "ui/onboarding/views/onboarding_view.h"
#include "ui/plan/views/plan_canvas_host.h"
#include "ui/shell/shell_meta_writes.h"
#include "ui/shell/views/history_window.h"
#include "ui/shell/views/home_view.h"
#include "ui/shell/views/page_host.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/portal_desktop_appearance.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune {

namespace {

std::int64_t mainWindowNowMs() { return SystemClock().nowMs(); }

}  // namespace

MainWindow::MainWindow(Inputs inputs)
    : qtTheme_(std::make_unique<QtTheme>()),
      theme_(std::make_unique<LiveTheme>(*qtTheme_)),
      desktop_(std::make_unique<PortalDesktopAppearance>()),
      queue_(inputs.queue),
      metaWrites_(inputs.metaWrites),
      environment_(inputs.environment),
      recording_(inputs.recording) {
  theme_->follow(*desktop_);
  theme_->setStoredTheme(environment_.appearanceStore().theme());
  theme_->setHighlightColor(environment_.appearanceStore().highlightColor());
  HistorySelectionStore& selection = inputs.selection;
  AppEnvironment& environment = environment_;

  HomeView::Dependencies home{*theme_, selection, environment.uncategorizedStore(), metaWrites_};
  home.settings = &environment.settingsStore();
  home.you = &environment.youStore();
  home.now = mainWindowNowMs;
  home.calendar = [] { return Calendar::current(); };
  home.onboardingCompleted = inputs.onboardingCompleted;
  home.onOnboardingCompleted = std::move(inputs.onOnboardingCompleted);
  home.makeOnboarding = [this,
                         services = std::move(inputs.onboarding)](std::function<void()> finish) -> QWidget* {
    return new OnboardingView(*theme_, localizer_, services, std::move(finish), OnboardingView::Options{});
  };
  home.makeDayPage = [this, &selection](const std::string& day, QWidget* parent) {
    const DayPageEnvironment pageEnvironment{environment_.observationContext(),
                                             *theme_,
                                             [] { return Calendar::current(); },
                                             mainWindowNowMs,
                                             &queue_,
                                             &selection};
    auto* page = new DayPageView(day, pageEnvironment, parent);
    // Capture's live state, as the application's day store holds it.
    DayStore& live = environment_.dayStore();
    auto forward = [this, page, &live] {
      page->setOpenBlock(live.openBlock());
      page->setOpenDegradedInterval(live.openDegradedInterval());
      page->setPendingUnobservedIntervals(live.pendingUnobservedIntervals());
      page->setRecording(recording_ != nullptr &&
                         recording_->state() == RecordingController::State::recording);
      page->setCoverageReconciliation(recording_ != nullptr ? recording_->coverageReconciliation()
                                                            : LiveCoverageReconciliation::ready());
    };
    forward();
    dayStoreObserver_ = live.addObserver([forward](DayStore::Field field) {
      if (field == DayStore::Field::openBlock || field == DayStore::Field::openDegradedInterval ||
          field == DayStore::Field::pendingUnobservedIntervals) {
        forward();
      }
    });
    return page;
  };
  auto refreshSchedule = std::move(inputs.refreshSchedule);
  home.makePageHost = [this, &selection, refreshSchedule](QWidget* parent) {
    PageHost::Context context{selection, environment_.workRosterStore(), environment_.thingStore(),
                              [writes = &metaWrites_](const std::string& raw) {
                                if (auto body = settingsSectionBody(raw)) writes->storeSettingsSection(*body);
                              }};
    std::map<PageHostRoot, PageHost::RootBuilder> builders;
    builders[PageHostRoot::craft] = [this, refreshSchedule](const PageHostRootChoice&,
                                                            PageHost::Context&) -> QWidget* {
      PlanCanvasHost::Dependencies plan;
      plan.nowMs = mainWindowNowMs;
      plan.calendarNames = environment_.calendarNames().get();
      plan.refreshSchedule = refreshSchedule;
      return new PlanCanvasHost(*theme_, localizer_, environment_.observationContext(), std::move(plan));
    };
    return new PageHost(std::move(context), std::move(builders), parent);
  };
  home_ = new HomeView(std::move(home));

  HistoryWindow::Options options;
  options.onboardingIsPending = !inputs.onboardingCompleted;
  options.setActivationPolicy = std::move(inputs.setActivationPolicy);
  options.onIncompleteOnboardingClose = std::move(inputs.onIncompleteOnboardingClose);
  window_ = std::make_unique<HistoryWindow>(home_, selection, std::move(options));
  window_->setObjectName(QStringLiteral("mainWindow"));
  window_->setAccessibleName(QStringLiteral("Orlune"));
  menu_ = std::make_unique<MainMenuBar>(*window_, std::move(inputs.menu), inputs.hide, theme_.get());
  window_->layout()->setMenuBar(&menu_->bar());
}

MainWindow::~MainWindow() {
  if (dayStoreObserver_ != 0) environment_.dayStore().removeObserver(dayStoreObserver_);
  menu_.reset();
  window_.reset();
}

HistoryWindowController& MainWindow::controller() { return window_->controller(); }

bool MainWindow::isVisible() const { return window_->isVisible(); }

void MainWindow::show(HistorySelection selection) {
  theme_->setStoredTheme(environment_.appearanceStore().theme());
  theme_->setHighlightColor(environment_.appearanceStore().highlightColor());
  window_->controller().show(std::move(selection));
}

void MainWindow::leaveOnboarding() {
  window_->controller().setOnboardingIsPending(false);
  window_->resize(kHistoryWindowContentSize.width, kHistoryWindowContentSize.height);
}

void MainWindow::close() { window_->close(); }

}  // namespace orlune
