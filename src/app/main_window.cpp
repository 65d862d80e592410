#include "app/main_window.h"

#include <QLayout>
#include <utility>

#include "app/app_environment.h"
#include "app/item_icon_lookups.h"
#include "base/calendar.h"
#include "base/clock.h"
#include "base/serial_executor.h"
#include "calendar/calendar_name_directory.h"
#include "capture/recording/recording_controller.h"
#include "database/days/day_key.h"
#include "database/orlune_database.h"
#include "settings/appearance_store.h"
#include "stores/day_store.h"
#include "stores/thing_store.h"
#include "stores/uncategorized_store.h"
#include "stores/work_roster_store.h"
#include "ui/history/day/views/day_page_view.h"
#include "ui/onboarding/views/onboarding_view.h"
#include "ui/plan/views/craft_screen_reader.h"
#include "ui/plan/views/craft_view.h"
#include "ui/settings/views/settings_data_sections.h"
#include "ui/settings/views/settings_page_builder.h"
#include "ui/shell/shell_meta_writes.h"
#include "ui/shell/views/history_window.h"
#include "ui/shell/views/home_view.h"
#include "ui/shell/views/page_host.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/portal_desktop_appearance.h"
#include "ui/theme/views/qt_theme.h"
#include "ui/work/views/thing_page_root.h"
#include "ui/work/views/work_insights_page.h"
#include "ui/work/views/work_streams_page.h"
#include "ui/you/views/you_page_view.h"

namespace orlune {

namespace {

std::int64_t mainWindowNowMs() { return SystemClock().nowMs(); }

}  // namespace

MainWindow::MainWindow(Inputs inputs)
    : qtTheme_(std::make_unique<QtTheme>()),
      theme_(std::make_unique<LiveTheme>(*qtTheme_)),
      desktop_(std::make_unique<PortalDesktopAppearance>()),
      itemIcons_(makeItemIconSource(inputs.environment.faviconStore(), inputs.environment.appIconCache())),
      queue_(inputs.queue),
      metaWrites_(inputs.metaWrites),
      environment_(inputs.environment),
      recording_(inputs.recording),
      mainExecutor_(inputs.mainExecutor),
      streamEditing_(inputs.streamEditing),
      permissions_(inputs.permissions),
      notifications_(inputs.notifications),
      settingsDataSections_(std::move(inputs.settingsDataSections)) {
  theme_->follow(*desktop_);
  theme_->setStoredTheme(environment_.appearanceStore().theme());
  theme_->setHighlightColor(environment_.appearanceStore().highlightColor());
  // A theme or colour chosen in Settings repaints the window at once.
  appearanceObserver_ = environment_.appearanceStore().addObserver([this] {
    theme_->setStoredTheme(environment_.appearanceStore().theme());
    theme_->setHighlightColor(environment_.appearanceStore().highlightColor());
  });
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
    DayPageEnvironment pageEnvironment{environment_.observationContext(),
                                       *theme_,
                                       [] { return Calendar::current(); },
                                       mainWindowNowMs,
                                       &queue_,
                                       &selection};
    pageEnvironment.icons = itemIcons_.get();
    auto* page = new DayPageView(day, pageEnvironment, parent);
    // Capture's live state, as the application's day store holds it.
    DayStore& live = environment_.dayStore();
    auto forward = [this, page, &live] {
      page->setOpenBlock(live.openBlock());
      page->setOpenDegradedInterval(live.openDegradedInterval());
      page->setPendingUnobservedIntervals(live.pendingUnobservedIntervals());
      page->setRecordingSaveStatus(live.recordingSaveStatus());
      page->setRecording(recording_ != nullptr &&
                         recording_->state() == RecordingController::State::recording);
      page->setCoverageReconciliation(recording_ != nullptr ? recording_->coverageReconciliation()
                                                            : LiveCoverageReconciliation::ready());
    };
    forward();
    dayStoreObserver_ = live.addObserver([forward](DayStore::Field field) {
      if (field == DayStore::Field::openBlock || field == DayStore::Field::openDegradedInterval ||
          field == DayStore::Field::pendingUnobservedIntervals ||
          field == DayStore::Field::recordingSaveStatus) {
        forward();
      }
    });
    // Whether recording is live follows the recording controller itself: a
    // pause or a lost permission shows while no block is open too.
    if (recording_ != nullptr) recordingObserver_ = recording_->addStateObserver(forward);
    return page;
  };
  auto planService = std::move(inputs.planService);
  auto openSettingsSection = std::move(inputs.openSettingsSection);
  auto calendarSource = std::move(inputs.calendarSource);
  const Logger* logger = inputs.logger;
  home.makePageHost = [this, &selection, planService, openSettingsSection, calendarSource,
                       logger](QWidget* parent) {
    PageHost::Context context{selection, environment_.workRosterStore(), environment_.thingStore(),
                              [writes = &metaWrites_](const std::string& raw) {
                                if (auto body = settingsSectionBody(raw)) writes->storeSettingsSection(*body);
                              }};
    std::map<PageHostRoot, PageHost::RootBuilder> builders;
    builders[PageHostRoot::craft] = [this, planService, openSettingsSection, calendarSource, logger](
                                        const PageHostRootChoice&, PageHost::Context&) -> QWidget* {
      CraftView::Dependencies plan{environment_.observationContext()};
      plan.calendarNames = environment_.calendarNames().get();
      plan.background = &queue_;
      plan.logger = logger;
      plan.planService = planService ? planService() : nullptr;
      plan.nowMs = mainWindowNowMs;
      // Calendar, and where this desktop's calendars are read from, are set
      // in the Permissions section of Settings.
      auto openCalendar = [openSettingsSection] {
        if (openSettingsSection) openSettingsSection(SettingsSection::of(SettingsSection::Body::permissions));
      };
      plan.openCalendarSettings = openCalendar;
      plan.openSystemCalendarSettings = openCalendar;
      plan.calendarSource = calendarSource;
      plan.screenReaderActive = craftDesktopScreenReaderEnabled;
      plan.planWeek = &environment_.planWeekStore();
      plan.derivedDays = &environment_.derivedDayWriters();
      return new CraftView(*theme_, localizer_, std::move(plan));
    };
    builders[PageHostRoot::you] = [this](const PageHostRootChoice&, PageHost::Context&) -> QWidget* {
      return YouPageView::forStore(*theme_, localizer_, environment_.youStore(), nullptr, itemIcons_.get());
    };
    // The item opened from a stream's item log: back on that stream, its
    // row takes the keyboard again.
    auto openedItem = std::make_shared<std::optional<std::pair<std::string, std::int64_t>>>();
    builders[PageHostRoot::workRoster] = [this, &selection, openedItem](
                                             const PageHostRootChoice& choice,
                                             PageHost::Context& context) -> QWidget* {
      if (choice.workPage == WorkRosterPageKind::streams) {
        WorkStreamsPage::Actions actions;
        actions.openStream = [&selection](const StreamSummary& stream) {
          selection.setCurrent(HistorySelection::stream(stream.anchorKey));
        };
        actions.back = [&selection] { selection.setCurrent(HistorySelection::streams()); };
        actions.openThing = [&selection, openedItem](std::int64_t thing) {
          if (selection.current().kind == HistorySelection::Kind::stream)
            *openedItem = std::pair{selection.current().anchorKey, thing};
          selection.setCurrent(HistorySelection::thing(thing));
        };
        auto* page =
            new WorkStreamsPage(*theme_, localizer_, context.workRoster, currentDayKey(),
                                choice.openAnchorKey, std::move(actions), [] { return currentDayKey(); });
        page->setStreamEditing(streamEditing_, itemIcons_.get());
        if (*openedItem && choice.openAnchorKey == (*openedItem)->first) {
          page->returnFocusToItem((*openedItem)->second);
        }
        openedItem->reset();
        return page;
      }
      WorkRosterStore& store = context.workRoster;
      WorkInsightsPage::Dependencies insights{
          *theme_, store, {}, mainWindowNowMs, [] { return Calendar::current(); }, itemIcons_.get()};
      // Today's figures brought up to the minute, while capture records.
      insights.globalMetrics = [this, &store](std::int64_t now) {
        const bool recording =
            recording_ != nullptr && recording_->state() == RecordingController::State::recording;
        return store.snapshot().globalMetrics.refreshingToday(now, recording,
                                                              recording_ != nullptr
                                                                  ? recording_->coverageReconciliation()
                                                                  : LiveCoverageReconciliation::ready(),
                                                              Calendar::current());
      };
      return new WorkInsightsPage(std::move(insights));
    };
    builders[PageHostRoot::thing] = [this](const PageHostRootChoice&, PageHost::Context& host) -> QWidget* {
      return new ThingPageRoot({*theme_, localizer_, host.things, host.selection, host.workRoster,
                                itemIcons_.get(), mainWindowNowMs, [] { return Calendar::current(); }});
    };
    builders[PageHostRoot::settings] = [this, &selection, logger](const PageHostRootChoice&,
                                                                  PageHost::Context&) -> QWidget* {
      SettingsPageServices settings{*theme_,
                                    localizer_,
                                    selection,
                                    environment_.settingsStore(),
                                    environment_.appearanceStore(),
                                    environment_.loginItemService(),
                                    environment_.database().writer(),
                                    queue_,
                                    mainExecutor_};
      settings.recording = recording_;
      settings.permissions = permissions_;
      settings.notifications = notifications_;
      if (settingsDataSections_) {
        auto more = std::make_shared<SettingsDataSections>(*settingsDataSections_);
        ItemIconSource* icons = itemIcons_.get();
        more->appIcon = [icons](const std::string& bundleID, const std::filesystem::path&,
                                std::function<void()>) {
          return icons != nullptr ? icons->applicationIcon(bundleID) : QPixmap();
        };
        settings.dataSections = std::move(more);
      }
      settings.designations = &environment_.designationStore();
      settings.uncategorized = &environment_.uncategorizedStore();
      settings.categoryFiling = &environment_.categoryFiling();
      settings.goals = &environment_.goalPins();
      settings.icons = itemIcons_.get();
      settings.appPathIcon = [](const std::string& path) { return desktopEntryIcon(path, 60); };
      settings.logger = logger;
      return makeSettingsPage(settings);
    };
    return new PageHost(std::move(context), std::move(builders), parent);
  };
  home_ = new HomeView(std::move(home));

  HistoryWindow::Options options;
  options.onboardingIsPending = !inputs.onboardingCompleted;
  options.setActivationPolicy = std::move(inputs.setActivationPolicy);
  options.onIncompleteOnboardingClose = std::move(inputs.onIncompleteOnboardingClose);
  options.pointerPosition = std::move(inputs.pointerPosition);
  window_ = std::make_unique<HistoryWindow>(home_, selection, std::move(options));
  window_->setObjectName(QStringLiteral("mainWindow"));
  window_->setAccessibleName(QStringLiteral("Orlune"));
  menu_ = std::make_unique<MainMenuBar>(*window_, std::move(inputs.menu), inputs.hide, theme_.get());
  window_->layout()->setMenuBar(&menu_->bar());
}

MainWindow::~MainWindow() {
  if (appearanceObserver_ != 0) environment_.appearanceStore().removeObserver(appearanceObserver_);
  if (dayStoreObserver_ != 0) environment_.dayStore().removeObserver(dayStoreObserver_);
  if (recordingObserver_ != 0 && recording_ != nullptr) recording_->removeStateObserver(recordingObserver_);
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
