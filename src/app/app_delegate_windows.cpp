// The delegate's windows: the main window's commands, building the main
// window with its menu bar, the Hide item's controller and the main window's
// part of finishing onboarding.

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <utility>

#include "app/app_delegate.h"
#include "app/app_environment.h"
#include "app/calendar_wiring.h"
#include "app/capture_wiring.h"
#include "app/day_summary_wiring.h"
#include "app/main_window.h"
#include "app/onboarding_wiring.h"
#include "app/planning_wiring.h"
#include "app/report_problem_wiring.h"
#include "app/status_item_controller.h"
#include "app/window_pointer_position.h"
#include "app/x11_window_activation.h"
#include "base/serial_executor.h"
#include "database/days/day_key.h"
#include "database/orlune_database.h"
#include "database/sql/read_connection_pool.h"
#include "ui/settings/views/settings_data_sections.h"
#include "ui/shell/application_hide_controller.h"
#include "ui/shell/latest_history_day.h"
#include "ui/shell/main_window_commands.h"
#include "ui/shell/shell_meta_writes.h"
#include "ui/shell/update_check_texts.h"
#include "ui/shell/views/history_window.h"

namespace orlune {

void AppDelegate::makeWindowCommands() {
  MainWindowCommands::Dependencies commands{historySelection_};
  commands.today = [] { return currentDayKey(); };
  commands.readLatestDay = [this](std::function<void(std::optional<std::string>)> answer) {
    readLatestDay(std::move(answer));
  };
  commands.rememberSettingsSection = [this](SettingsSection::Body body) {
    if (!environment_) return;
    if (ShellMetaWrites* writes = shellMetaWrites()) writes->storeSettingsSection(body);
  };
  commands.windowIsVisible = [this] { return mainWindow_ && mainWindow_->isVisible(); };
  commands.showWindow = [this](HistorySelection selection) {
    MainWindow* window = makeHistoryWindowController();
    if (window == nullptr) return;
    window->show(std::move(selection));
    if (windowPointer_) windowPointer_->forget();
    const HistorySelection& shown = historySelection_.current();
    if (shown.kind == HistorySelection::Kind::day) {
      std::fprintf(stderr, "Orlune: main window shows %s\n", shown.day.c_str());
    }
  };
  windowCommands_ = std::make_unique<MainWindowCommands>(std::move(commands));
}

void AppDelegate::readLatestDay(std::function<void(std::optional<std::string>)> answer) {
  if (!environment_ || !database_) return answer(std::nullopt);
  OrluneDatabase* database = database_.get();
  QtMainExecutor* main = &mainExecutor_;
  // The main window's own queue (the delegate's background work may be a
  // long wait) on a read connection, which never waits behind a write.
  windowQueue_->post([database, main, answer = std::move(answer)] {
    std::optional<std::string> latest;
    try {
      latest = database->readers().read([](Connection& c) { return readLatestRecordedDay(c); });
    } catch (const std::exception&) {
      // Today stands in.
    }
    main->post([answer, latest] { answer(latest); });
  });
}

void AppDelegate::askWherePointerIs() {
  // The window is shown centred on the pointer's screen a few turns from
  // now (once it is made and the latest day read): the question goes now,
  // on a thread of its own, and the showing turn finds its answer there.
  if (!windowPointer_) windowPointer_ = WindowPointerPosition::makeIfX11();
  if (windowPointer_) windowPointer_->ask();
}

void AppDelegate::openHistory() {
  askWherePointerIs();
  if (wiring_ && !wired_) {
    // The window needs every service: it opens once wiring is done.
    openHistoryAfterWiring_ = true;
    return;
  }
  windowCommands_->openHistory();
  // The window is made in a turn of its own while the latest day is read,
  // so that the answer's turn only shows it.
  if (!mainWindow_) {
    std::weak_ptr<AppDelegate*> weak = self_;
    mainExecutor_.post([weak] {
      if (auto self = weak.lock(); self && *self) (*self)->makeHistoryWindowController();
    });
  }
}
void AppDelegate::fontsFilled() {
  fillingFonts_ = false;
  for (const std::string& startupID : std::exchange(activationsAwaitingFonts_, {}))
    activateFromAnotherStart(startupID);
}

void AppDelegate::activateFromAnotherStart(const std::string& startupID) {
  // The window it shows lays out text at once, which would wait in this
  // turn for the font database the launch is filling on its own thread.
  if (fillingFonts_) {
    activationsAwaitingFonts_.push_back(startupID);
    return;
  }
  if (StatusItemController* item = statusItem()) item->closePanel();
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  if (applicationShouldHandleReopen(hasVisibleWindows(), startupID)) {
    // A window was open already: restored when minimised, raised, and given
    // focus with the start's time, which focus-stealing prevention compares
    // with the user's last input. An id without one (an activation token,
    // or time 0) stands for a start made now; an activation that names no
    // start (the desktop's own, or the shortcut's) leaves focus to Qt.
    std::optional<std::uint32_t> timestamp = startupIdTimestamp(startupID);
    if (!startupID.empty() && (!timestamp || *timestamp == 0) && x11) timestamp = x11ServerTimeNow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible() || window->windowType() == Qt::Tool || window->windowType() == Qt::Popup ||
          window->windowType() == Qt::ToolTip) {
        continue;
      }
      if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
      window->raise();
      window->activateWindow();
      if (timestamp && x11)
        requestX11WindowActivation(static_cast<std::uint32_t>(window->winId()), *timestamp);
    }
  }
  // The start that asked maps no window of its own: its launch ends here,
  // and with it the launcher's busy pointer and pending start.
  if (x11 && !startupID.empty()) completeX11Startup(startupID);
}

void AppDelegate::openToday() {
  askWherePointerIs();
  windowCommands_->openToday();
}
void AppDelegate::showHistory(HistorySelection selection) {
  askWherePointerIs();
  windowCommands_->showHistory(std::move(selection));
}
void AppDelegate::openSettings() {
  askWherePointerIs();
  windowCommands_->openSettings();
}
void AppDelegate::openSettingsSection(SettingsSection section) {
  askWherePointerIs();
  windowCommands_->openSettingsSection(std::move(section));
}

void AppDelegate::makeApplicationHideController(bool onboardingCompleted) {
  if (hideController_) return;
  std::weak_ptr<AppDelegate*> weak = self_;
  hideController_ = std::make_unique<ApplicationHideController>(onboardingCompleted, [weak] {
    if (auto self = weak.lock(); self && *self) (*self)->hideApplication();
  });
  hideController_->refresh();
}

MainWindow* AppDelegate::makeHistoryWindowController() {
  if (mainWindow_) return mainWindow_.get();
  if (!wired_ || !database_) return nullptr;
  if (!hideController_) makeApplicationHideController(markers_ && markers_->onboardingCompleted);
  std::weak_ptr<AppDelegate*> weak = self_;
  auto withSelf = [weak](void (AppDelegate::*command)()) {
    return [weak, command] {
      if (auto self = weak.lock(); self && *self) ((*self)->*command)();
    };
  };
  // Onboarding as read at launch (a failed read counts as unfinished) or
  // finished since; nothing else completes it.
  const bool onboardingCompleted = hideController_->onboardingCompleted();
  MainWindow::Inputs inputs{*environment_, historySelection_,  mainExecutor_, *hideController_,
                            *windowQueue_, *shellMetaWrites(), &logger_};
  inputs.recording = capture_ ? &capture_->recordingController() : nullptr;
  inputs.permissions = capture_ ? &capture_->permissionMonitor() : nullptr;
  inputs.notifications = daySummaries_ ? &daySummaries_->notifications() : nullptr;
  inputs.settingsDataSections = settingsDataSections();
  inputs.onboardingCompleted = onboardingCompleted;
  if (streamEditor_ && streamEdits_)
    inputs.streamEditing =
        StreamEditing::live({*streamEditor_, database_->writer(), *streamEdits_, mainExecutor_, &logger_});
  inputs.setActivationPolicy = [weak](ActivationPolicy policy) {
    if (auto self = weak.lock(); self && *self) (*self)->setActivationPolicy(policy);
  };
  inputs.onIncompleteOnboardingClose = withSelf(&AppDelegate::onboardingWindowClosed);
  if (!windowPointer_) windowPointer_ = WindowPointerPosition::makeIfX11();
  if (windowPointer_) {
    inputs.pointerPosition = [weak]() -> std::optional<WindowPoint> {
      auto self = weak.lock();
      if (!self || !*self || !(*self)->windowPointer_) return std::nullopt;
      return (*self)->windowPointer_->position();
    };
  }
  inputs.onOnboardingCompleted = withSelf(&AppDelegate::onboardingDidComplete);
  if (!onboardingCompleted) {
    inputs.onboarding = OnboardingWiring{database_->writer(),
                                         *windowQueue_,
                                         mainExecutor_,
                                         inputs.recording,
                                         capture_ ? &capture_->permissionMonitor() : nullptr,
                                         &environment_->loginItemService(),
                                         calendars_ ? &calendars_->service() : nullptr}
                            .services();
    inputs.onboarding.usageCountsAvailable = usageReporter_ != nullptr;
    inputs.onboarding.historyShortcutReach = historyShortcutReach();
    // The same calendar choices as Settings → Permissions.
    inputs.onboarding.openCalendarSettings = inputs.settingsDataSections->grantCalendarAccess;
    inputs.onboarding.calendarSource = inputs.settingsDataSections->calendarSource;
    inputs.onboarding.chooseCalendarFolder = inputs.settingsDataSections->chooseCalendarFolder;
    inputs.onboarding.checkCalendarAgain = inputs.settingsDataSections->checkCalendarAgain;
  }
  inputs.refreshSchedule = [weak] {
    if (auto self = weak.lock(); self && *self && (*self)->planning_) (*self)->planning_->refresh();
  };
  inputs.calendarSource = [weak] {
    auto self = weak.lock();
    return self && *self && (*self)->calendars_ ? (*self)->calendars_->sourceName() : CalendarSourceName{};
  };
  inputs.planService = [weak]() -> CraftPlanService* {
    auto self = weak.lock();
    return self && *self && (*self)->planning_ ? &(*self)->planning_->planService() : nullptr;
  };
  inputs.openSettingsSection = [weak](SettingsSection section) {
    if (auto self = weak.lock(); self && *self) (*self)->openSettingsSection(std::move(section));
  };
  inputs.menu.about = withSelf(&AppDelegate::showAbout);
  inputs.menu.checkForUpdates = [weak] {
    if (auto self = weak.lock(); self && *self) (*self)->updateCommand_.checkForUpdates();
  };
  inputs.menu.canCheckForUpdates = [weak] {
    auto self = weak.lock();
    return self && *self && (*self)->updateCommand_.validateMenuItem();
  };
  inputs.menu.updatesEverAvailable = [weak] {
    auto self = weak.lock();
    return self && *self && (*self)->updateCommand_.canEverCheck();
  };
  inputs.menu.reportProblem = withSelf(&AppDelegate::reportProblem);
  inputs.menu.sendsReports = ReportProblemWiring::applicationSendsReports();
  inputs.menu.openHistory = withSelf(&AppDelegate::openHistory);
  inputs.menu.openSettings = withSelf(&AppDelegate::openSettings);
  inputs.menu.quit = [weak] {
    if (auto self = weak.lock(); self && *self) (*self)->requestQuit(QuitCause::mainMenu);
  };
  inputs.menu.quitByShortcut = [weak] {
    if (auto self = weak.lock(); self && *self) (*self)->requestQuit(QuitCause::shortcut);
  };
  mainWindow_ = std::make_unique<MainWindow>(std::move(inputs));
  return mainWindow_.get();
}

ShellMetaWrites* AppDelegate::shellMetaWrites() {
  if (!shellWrites_ && database_) {
    shellWrites_ =
        std::make_unique<ShellMetaWrites>(database_->writer(), *windowQueue_, mainExecutor_, &logger_);
  }
  return shellWrites_.get();
}

void AppDelegate::showAbout() {
  QWidget* parent = mainWindow_ ? &mainWindow_->window() : nullptr;
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("About Orlune"),
                  QStringLiteral("Orlune\nVersion %1").arg(QStringLiteral(ORLUNE_APP_VERSION)),
                  QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setObjectName(QStringLiteral("aboutBox"));
  box.exec();
}

void AppDelegate::showUpdateCheckOutcome(const UpdateCheckOutcome& outcome) {
  const UpdateCheckMessage message = updateCheckMessage(outcome, ORLUNE_APP_VERSION);
  QWidget* parent = mainWindow_ && mainWindow_->window().isVisible() ? &mainWindow_->window() : nullptr;
  // Not modal: the answer of a check the user started, read when they like.
  auto* box = new QMessageBox(
      outcome.kind == UpdateCheckOutcome::Kind::failed ? QMessageBox::Warning : QMessageBox::Information,
      QString::fromStdString(message.title), QString::fromStdString(message.body), QMessageBox::Ok, parent);
  box->setTextFormat(Qt::PlainText);
  box->setObjectName(QStringLiteral("updateCheckOutcome"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

void AppDelegate::hideApplication() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->isWindow()) window->hide();
  }
}

void AppDelegate::hideControllerOnboardingCompleted() {
  if (!hideController_) return;
  hideController_->setOnboardingCompleted(true);
  hideController_->refresh();
}

void AppDelegate::mainWindowLeaveOnboarding() {
  if (mainWindow_) mainWindow_->leaveOnboarding();
}

void AppDelegate::closeMainWindow() {
  if (mainWindow_) mainWindow_->close();
}

void AppDelegate::statusItemDidInstall() {
  if (!hideController_) return;
  hideController_->setStatusItemInstalled(true);
  hideController_->refresh();
}

void AppDelegate::onboardingDidComplete() {
  hideControllerOnboardingCompleted();
  mainWindowLeaveOnboarding();
  removeOnboardingStatusItem();
  installStatusItem();
  closeMainWindow();
  if (StatusItemController* item = statusItem()) item->presentPanel();
}

}  // namespace orlune
