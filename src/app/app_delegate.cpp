#include "app/app_delegate.h"

#include <unicode/timezone.h>

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <future>
#include <utility>

#include "app/app_environment.h"
#include "app/calendar_wiring.h"
#include "app/capture_wiring.h"
#include "app/claim_history_refresh.h"
#include "app/crash_wiring.h"
#include "app/database_damage_watch.h"
#include "app/database_opening.h"
#include "app/day_summary_wiring.h"
#include "app/journal_keeping.h"
#include "app/launch_opener.h"
#include "app/launch_opening.h"
#include "app/launch_steps.h"
#include "app/main_window.h"
#include "app/onboarding_status_item.h"
#include "app/planning_wiring.h"
#include "app/quit_sequence.h"
#include "app/report_problem_wiring.h"
#include "app/retention_wiring.h"
#include "app/status_item_controller.h"
#include "app/status_tray_icon.h"
#include "app/stream_model_passes.h"
#include "app/today_panel_content.h"
#include "app/you_profile_maintenance_wiring.h"
#include "base/calendar.h"
#include "base/clock.h"
#include "base/localization.h"
#include "base/logger.h"
#include "base/serial_executor.h"
#include "database/database_file.h"
#include "database/days/day_key.h"
#include "database/orlune_database.h"
#include "database/sql/connection.h"
#include "model/day/day_summary_service.h"
#include "model/sites/favicon_service.h"
#include "model/sites/site_category_resolver.h"
#include "model/sites/sql_site_category_records.h"
#include "model/streams/stream_editor.h"
#include "platform/freedesktop_notification_center.h"
#include "platform/time_zone_watch.h"
#include "services/curl_http_transport.h"
#include "services/network_gate.h"
#include "services/people/people_service.h"
#include "services/persistent_egress_ledger.h"
#include "services/usage/usage_counts_reporter.h"
#include "settings/appearance_store.h"
#include "settings/meta_store.h"
#include "settings/recording_settings_store.h"
#include "stores/work_roster_store.h"
#include "ui/shell/application_hide_controller.h"
#include "ui/shell/history_startup_text.h"
#include "ui/shell/main_window_commands.h"
#include "ui/shell/shell_meta_writes.h"
#include "ui/shell/views/history_startup_view.h"
#include "ui/shell/views/history_window.h"

namespace orlune {

namespace {

std::string launchActivationPolicyName(ActivationPolicy policy) {
  return policy == ActivationPolicy::regular ? "regular" : "accessory";
}

}  // namespace

AppDelegate::AppDelegate(UserFolders folders, const Logger& logger)
    : folders_(std::move(folders)),
      logger_(logger),
      historySelection_(HistorySelection::dayPage(currentDayKey()),
                        SettingsSection::of(SettingsSection::Body::recording),
                        [] { return currentDayKey(); }),
      windowQueue_(std::make_unique<SerialExecutor>("main window")),
      background_(std::make_unique<SerialExecutor>(
          "app-background", SerialExecutor::ShutdownPolicy::DropPending, BackgroundPriority::low)),
      quitThread_(std::make_unique<SerialExecutor>("quit", SerialExecutor::ShutdownPolicy::DropPending)),
      self_(std::make_shared<AppDelegate*>(this)) {
  exitApplication = [](int status) { QCoreApplication::exit(status); };
  wireQuit();
  makeWindowCommands();
}

AppDelegate::~AppDelegate() {
  lateResults_.close();
  *self_ = nullptr;
  wiring_.reset();        // no later step runs
  launchOpener_.reset();  // the open ends first
  if (fontFill_.joinable()) fontFill_.join();
  // The window's stored choices are written before anything closes.
  windowQueue_->shutdown();
  // What they wrote is copied back into the file beside the rest of the
  // teardown (the quit asked for that once already after capture's writes).
  if (database_) database_->writer().checkpointSoon();
  if (calendars_) calendars_->cancelReads();  // nothing below waits on a calendar read
  timeZoneWatch_.reset();
  // Long background work ends at its next step instead of being waited for.
  if (environment_) environment_->youProfileMaintenance().stop();
  if (siteCategoryResolver_) siteCategoryResolver_->shutdown();
  streamModelTimer_.stop();
  // A stop that hung is not waited for here: the process exits around it.
  quitThread_.reset();
  background_->shutdown();
  // The window's pages observe the services below (the onboarding the
  // recording controller and the permission monitor): they go first.
  mainWindow_.reset();
  // Services go in the reverse of their wiring, before the database.
  retention_.reset();
  recordingSettings_.reset();
  capture_.reset();
  faviconService_.reset();
  siteCategoryResolver_.reset();
  reportProblem_.reset();
  crashes_.reset();
  people_.reset();
  planning_.reset();
  calendars_.reset();
  daySummaries_.reset();
  // An edit already asked for still commits (or rolls back) whole.
  if (streamEdits_) streamEdits_->shutdown();
  if (streamModel_) streamModel_->stop();
  // The tray's panel shows the environment's stores.
  statusItemInstallation_.reset();
  onboardingStatusItem_.reset();
  todayPanel_.reset();
  environment_.reset();
  startupWindow_.reset();
  streamEdits_.reset();
  streamEditor_.reset();
  streamModel_.reset();
  journalKeeping_.reset();
  // Nothing reads or writes any more: what the readers know of the streams'
  // history is kept for the next run.
  if (database_ && opening_) opening_->keepStreamHistory(*database_);
  damageWatch_.reset();
}

// ---- Launch.

void AppDelegate::finishLaunching() {
  if (launched_) return;
  launched_ = true;
  const bool testHost = launchedAsTestHost();
  setActivationPolicy(ActivationPolicy::accessory);
  // The spell checker's warm-up has nothing to warm on this desktop.
  if (testHost) return;

  // The tray shows at once while the file is checked, migrated and opened
  // off the main thread; nothing is written before the check passed.
  installStartupStatusItem();
  // The font database's first fill from the system's fonts runs at once on
  // a thread of its own: neither the open waits for it, nor a window shown
  // meanwhile (the start-up window, at a second start) fills it on the main
  // thread as it lays out its text.
  fillingFonts_ = true;
  fontFill_ = std::jthread([weak = std::weak_ptr<AppDelegate*>(self_), main = &mainExecutor_] {
    [[maybe_unused]] const QStringList families = QFontDatabase::families();
    main->post([weak] {
      if (auto self = weak.lock(); self && *self) (*self)->fontsFilled();
    });
  });
  // The open under way since the process took its data folder, or started
  // now.
  if (!launchOpener_) {
    StartedOpening started = startLaunchOpening(folders_);
    opening_ = std::move(started.opening);
    launchOpener_ = std::move(started.opener);
  }
  launchOpener_->whenOpened([weak = std::weak_ptr<AppDelegate*>(self_),
                             main = &mainExecutor_](std::shared_ptr<LaunchOpening> opened) {
    main->post([weak, opened] {
      if (auto self = weak.lock(); self && *self) (*self)->databaseOpened(opened);
    });
  });
}

void AppDelegate::adoptOpening(StartedOpening started) {
  if (launchOpener_ || launched_) return;
  opening_ = std::move(started.opening);
  launchOpener_ = std::move(started.opener);
}

void AppDelegate::databaseOpened(std::shared_ptr<LaunchOpening> opened) {
  if (!opened->failureTitle.empty()) {
    return launchFailed(opened->failureTitle, opened->failureBody, opened->failureLogLine);
  }
  database_ = std::move(opened->database);
  markers_ = opened->markers;
  launchReads_ = opened;
  if (opened->streamHistory && *opened->streamHistory != StreamHistoryFile::Read::absent)
    logger_.debug(LogCategory::Model, std::string("the streams' history of the last run: ") +
                                          streamHistoryReadName(*opened->streamHistory));
  if (onDatabaseOpened) onDatabaseOpened();
  // A statement that meets a damage from now on stops writing at once and
  // the tray says so.
  std::weak_ptr<AppDelegate*> weak = self_;
  damageWatch_ = std::make_unique<DatabaseDamageWatch>(
      *database_, logger_, [weak, main = &mainExecutor_](const DatabaseDamageNotice& notice) {
        main->post([weak, notice] {
          if (auto self = weak.lock(); self && *self && (*self)->tray_) {
            (*self)->tray_->showCritical(notice.title, notice.body);
          }
        });
      });
  damageWatch_->start();
  JournalKeeping::Hooks keeping;
  keeping.window = [this]() -> QWidget* { return mainWindow_ ? &mainWindow_->window() : nullptr; };
  keeping.captureFinisher = [this]() -> std::function<void()> {
    CaptureWiring* capture = capture_.get();
    return [capture] {
      if (!capture) return;
      capture->retryHeldWrites();
      capture->stopEngineForQuit();
    };
  };
  keeping.relaunch = [this] { relaunch(); };
  journalKeeping_ =
      std::make_unique<JournalKeeping>(*database_, mainExecutor_, logger_, std::move(keeping),
                                       FreedesktopNotificationCenter::connect(mainExecutor_, {}));
  journalKeeping_->start();
  streamModel_ = std::make_unique<StreamModelPasses>(*database_, opening_->dayRollups(),
                                                     opening_->derivedDayRefresh(), &logger_);
  streamEditor_ = std::make_unique<StreamEditor>(database_->writer(), streamModel_->linker(),
                                                 Calendar::current(), [] { return SystemClock().nowMs(); });
  streamEdits_ = std::make_unique<SerialExecutor>("stream-edits");
  if (!needsCatchUp(*markers_)) return wireServices();
  catchUpThenWire();
}

void AppDelegate::launchFailed(const std::string& title, const std::string& body,
                               const std::string& logLine) {
  logger_.fault(LogCategory::History, logLine);
  std::fprintf(stderr, "Orlune: %s\n", logLine.c_str());
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), QString::fromStdString(body),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
  exitApplication(1);
}

void AppDelegate::catchUpThenWire() {
  catchingUp_ = true;
  logger_.info(LogCategory::Model, "catching up on your history");
  std::fprintf(stderr, "Orlune: catching up on your history\n");
  if (markers_->appearance) appearance_.apply(*markers_->appearance);
  // The start-up item is in the tray already; before onboarding has
  // completed the start-up window shows at once, otherwise a click on the
  // item opens it.
  if (showsStartupWindowAtOnce(*markers_)) showStartupWindow();
  std::weak_ptr<AppDelegate*> weak = self_;
  OrluneDatabase* database = database_.get();
  DatabaseOpening* opening = opening_.get();
  const Logger* logger = &logger_;
  QtMainExecutor* main = &mainExecutor_;
  const auto legacyFile = OrluneDatabase::legacyDatabaseURL(folders_);
  auto keepGoing = [weak] {
    auto self = weak.lock();
    return self && *self && !(*self)->quit_->requested();
  };
  // On the stream model's queue: the re-filing the open left (a rules
  // change), the stream model's rebuilds, then the rollups of the re-filed
  // days, then wiring on the main thread.
  streamModel_->startLaunchCatchUp(
      [database, legacyFile] { return legacyAdoptionPending(*database, legacyFile); },
      [weak, database, opening, logger, main, keepGoing] {
        try {
          opening->refreshQueuedDays(*database, keepGoing);
        } catch (const std::exception& error) {
          logger->error(LogCategory::Model, std::string("Refresh of the re-filed days failed (") +
                                                error.what() + "); retrying next launch");
        }
        main->post([weak] {
          auto self = weak.lock();
          if (!self || !*self || (*self)->quit_->requested()) return;
          (*self)->wireServices();
        });
      },
      [database, opening, logger, keepGoing] {
        try {
          opening->finishDeferredRepairs(*database, keepGoing);
        } catch (const std::exception& error) {
          logger->error(LogCategory::Model, std::string("Re-filing the history's work types failed (") +
                                                error.what() + "); retrying next launch");
        }
      });
}

void AppDelegate::installStartupStatusItem() {
  StatusTrayIcon& tray = trayIcon();
  std::weak_ptr<AppDelegate*> weak = self_;
  tray.setToolTip(Localizer().text(kCatchingUpOnHistory));
  tray.onLeftClick = [weak] {
    if (auto self = weak.lock(); self && *self) (*self)->openStartupWindow();
  };
  tray.onRightClick = {};
  tray.show();
}

void AppDelegate::showStartupWindow() {
  if (!startupWindow_) {
    HistoryWindow::Options options;
    options.onboardingIsPending = false;
    options.setActivationPolicy = [this](ActivationPolicy policy) { setActivationPolicy(policy); };
    options.onIncompleteOnboardingClose = [this] { onboardingWindowClosed(); };
    startupWindow_ = std::make_unique<HistoryWindow>(new HistoryStartupView(), historySelection_, options);
    startupWindow_->setObjectName(QStringLiteral("startupWindow"));
  }
  startupWindow_->controller().show();
}

void AppDelegate::openStartupWindow() { showStartupWindow(); }

void AppDelegate::setActivationPolicy(ActivationPolicy policy) {
  // No Dock here: the change is recorded, the windows show in the taskbar
  // as they are.
  if (policy == activationPolicy_) return;
  activationPolicy_ = policy;
  logger_.debug(LogCategory::History, "activation policy " + launchActivationPolicyName(policy));
}

bool AppDelegate::hasVisibleWindows() const {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    // The Today panel (a tool window) is not a window the user reopens.
    if (window->isVisible() && window->type() != Qt::ToolTip && window->type() != Qt::Popup &&
        window->type() != Qt::Tool) {
      return true;
    }
  }
  return false;
}

// ---- Events.

void AppDelegate::applicationDidBecomeActive() {
  // Until wiring is done the launch itself reads all of it.
  if (!wired_) return;
  if (capture_) {
    capture_->recordingController().refreshAfterActivation();
    capture_->permissionMonitor().refreshNotificationPermission();
    capture_->permissionMonitor().refreshCalendarPermission();
  }
  if (planning_) planning_->refresh();
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows, const std::string& startupID) {
  if (!startupID.empty()) qputenv("DESKTOP_STARTUP_ID", QByteArray::fromStdString(startupID));
  if (wiring_ && !wired_) {
    // Wiring is under way: the main window opens once it is done.
    if (hasVisibleWindows) return true;
    openHistory();
    return false;
  }
  switch (reopenAction(hasVisibleWindows, wired_)) {
    case ReopenAction::nothing:
      return true;
    case ReopenAction::showStartupWindow:
      showStartupWindow();
      return false;
    case ReopenAction::openHistory:
      openHistory();
      // A tray app left running finalises the days that ended meanwhile.
      finalizePastDays();
      return false;
  }
  return false;
}

void AppDelegate::systemTimeZoneDidChange() {
  if (!environment_) return;
  // The C library's and ICU's cached zones are read afresh; ICU's default
  // is the zone the host's own files name (its detection keeps what it
  // found first, and cannot name a zone file copied in place).
  ::tzset();
  const Calendar zone = Calendar::current();
  const std::string& id = zone.zoneIdentifier();
  icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(
      icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())))));
  logger_.info(LogCategory::You, "time zone is now " + zone.zoneIdentifier());
  std::fprintf(stderr, "Orlune: time zone is now %s\n", zone.zoneIdentifier().c_str());
  // Every service that keeps a copy of the calendar takes the new one.
  if (capture_) capture_->timeZoneChanged();
  if (todayPanel_) todayPanel_->timeZoneChanged();
  if (daySummaries_) daySummaries_->summaries().setCalendar(zone);
  zoneObservers_.notify();
  auto checked =
      std::make_shared<std::future<void>>(environment_->youProfileMaintenance().checkTimeZoneIfChanged());
  std::weak_ptr<AppDelegate*> weak = self_;
  background_->post([checked, weak, main = &mainExecutor_] {
    checked->wait();
    main->post([weak] {
      if (auto self = weak.lock(); self && *self) (*self)->finalizePastDays();
    });
  });
}

void AppDelegate::requestQuit(QuitCause cause) {
  if (quit_->requested()) return;
  const std::string line = "quitting: " + std::string(quitCauseText(cause));
  logger_.info(LogCategory::History, line);
  std::fprintf(stderr, "Orlune: %s\n", line.c_str());
  quit_->request();
}

bool AppDelegate::endWithoutDisplay() {
  requestQuit(QuitCause::displayLost);
  return quit_->finishNow();
}

void AppDelegate::sessionBusPresenceChanged(bool present) {
  const std::string line =
      present ? "the session bus is back: notifications, bringing this Orlune forward when it is started "
                "again, reading windows through accessibility and the screen saver's state are on again"
              : "the session bus went away; recording goes on. Until it comes back these are off: "
                "notifications, bringing this Orlune forward when it is started again, reading windows "
                "through accessibility and the screen saver's state. A tray icon shown through the bus and "
                "the desktop's light or dark preference are followed again after Orlune is started again";
  logger_.notice(LogCategory::Capture, line);
  std::fprintf(stderr, "Orlune: %s\n", line.c_str());
}

void AppDelegate::onboardingWindowClosed() {
  const bool recordingOn = capture_ && capture_->recordingController().consented();
  if (!recordingOn) return requestQuit(QuitCause::onboardingClosed);
  // Recording goes on: the window only hides, and the onboarding item in
  // the tray brings it back. Closing it again still only hides it.
  logger_.info(LogCategory::History, "onboarding window closed; recording goes on in the tray");
  std::fprintf(stderr, "Orlune: onboarding window closed; recording goes on in the tray\n");
  if (mainWindow_) mainWindow_->controller().setOnboardingIsPending(true);
}

void AppDelegate::relaunch() {
  relaunch_ = true;
  requestQuit(QuitCause::journalRestart);
}

bool AppDelegate::quitWasCut() const { return quit_->cut(); }

void AppDelegate::reportProblem() {
  if (!database_) return;  // nothing to report from before the database opened
  if (!reportProblem_) {
    auto options = ReportProblemWiring::applicationOptions(database_->writer());
    options.liveState = [this] {
      return reportLiveState(nullptr, capture_ ? &capture_->recordingController() : nullptr);
    };
    options.storedTheme = [this] {
      return environment_ ? environment_->appearanceStore().theme() : AppearanceTheme::system;
    };
    reportProblem_ = std::make_unique<ReportProblemWiring>(*database_, mainExecutor_, std::move(options));
  }
  reportProblem_->open();
}

// ---- Past days and the stream model's passes.

void AppDelegate::finalizePastDays(std::function<void()> then) {
  if (!daySummaries_) {
    if (then) then();
    return;
  }
  if (then) afterFinalizing_.push_back(std::move(then));
  if (finalizing_) {
    finalizeAgain_ = true;
    return;
  }
  finalizing_ = true;
  std::weak_ptr<AppDelegate*> weak = self_;
  daySummaries_->summaries().finalizePendingDays([weak] {
    auto self = weak.lock();
    if (!self || !*self) return;
    AppDelegate& delegate = **self;
    delegate.finalizing_ = false;
    if (delegate.finalizeAgain_) {
      delegate.finalizeAgain_ = false;
      return delegate.finalizePastDays();
    }
    auto continuations = std::move(delegate.afterFinalizing_);
    delegate.afterFinalizing_.clear();
    for (auto& continuation : continuations) continuation();
  });
}

void AppDelegate::afterStreamPass() {
  if (firstStreamPassDone_) return;
  firstStreamPassDone_ = true;
  finalizePastDays();
  // The streams as the pass left them: the Streams page's first visit then
  // finds the history before its period read, not a pass over it to wait for.
  if (environment_) environment_->workRosterStore().readAhead(currentDayKey());
}

void AppDelegate::dayRolledOver() {
  if (!streamModel_) return;
  auto pass = std::make_shared<std::future<StreamModelPassOutcome>>(streamModel_->startFullPass());
  std::weak_ptr<AppDelegate*> weak = self_;
  background_->post([pass, weak, main = &mainExecutor_] {
    try {
      pass->get();
    } catch (const std::exception&) {
      // A pass that did not run leaves its work to the next one.
    }
    main->post([weak] {
      auto self = weak.lock();
      if (!self || !*self || !(*self)->daySummaries_ || !(*self)->environment_) return;
      AppDelegate& delegate = **self;
      // The new day's periods need another history before them.
      delegate.environment_->workRosterStore().readAhead(currentDayKey());
      // The finalisation, then the profile's repair and the claim history.
      delegate.finalizePastDays([weak] {
        auto again = weak.lock();
        if (!again || !*again || !(*again)->environment_) return;
        AppDelegate& ready = **again;
        ready.environment_->youProfileMaintenance().startRepair(
            [database = ready.database_.get(), logger = &ready.logger_] {
              refreshClaimHistoryAtLaunch(database->writer(), *logger);
            });
      });
    });
  });
}

}  // namespace orlune
