#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <thread>

#include "app/calendar_wiring.h"
#include "app/capture_wiring.h"
#include "app/claim_history_refresh.h"
#include "app/crash_wiring.h"
#include "app/database_damage_watch.h"
#include "app/database_opening.h"
#include "app/day_summary_wiring.h"
#include "app/main_loop_probe.h"
#include "app/planning_wiring.h"
#include "app/qt_appearance.h"
#include "app/qt_favicon_image.h"
#include "app/qt_main_executor.h"
#include "app/report_problem_wiring.h"
#include "app/retention_wiring.h"
#include "app/store_wiring.h"
#include "app/stream_model_passes.h"
#include "app/tray_icon.h"
#include "app/you_profile_maintenance_wiring.h"
#include "app/you_store_wiring.h"
#include "base/application_id.h"
#include "base/clock.h"
#include "base/journald_log_backend.h"
#include "base/logger.h"
#include "database/orlune_database.h"
#include "model/sites/favicon_service.h"
#include "model/sites/favicon_store.h"
#include "platform/crash_handler.h"
#include "settings/appearance_store.h"
#include "settings/meta_store.h"

namespace {

// SIGTERM, SIGINT and SIGHUP (a logout among them) end the app as its Quit
// item does, so capture stores why it stopped before the process exits.
int quitSignalPipe[2] = {-1, -1};

void onQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(quitSignalPipe[1], &byte, 1);
}

void quitOnSignals(QApplication& app) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, quitSignalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(quitSignalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(quitSignalPipe[0], &byte, 1);
    QApplication::quit();
  });
  struct sigaction action = {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // This run's crashes are recorded from the first moment on, for the next launch.
  const std::unique_ptr<orlune::CrashHandler> crashHandler = orlune::installApplicationCrashHandler();

  QApplication app(argc, argv);
  QApplication::setApplicationName("Orlune");
  QApplication::setDesktopFileName(
      QString::fromUtf8(orlune::kApplicationId.data(), static_cast<int>(orlune::kApplicationId.size())));
  // A tray application: closing the last window does not quit.
  QApplication::setQuitOnLastWindowClosed(false);
  quitOnSignals(app);
  // Asked for by the environment only: how long the main loop's turns take.
  const auto mainLoopProbe = orlune::MainLoopProbe::startIfAsked();

  // Holds the repairs the open runs; kept for the life of the process.
  std::unique_ptr<orlune::DatabaseOpening> opening;
  std::unique_ptr<orlune::OrluneDatabase> database;
  try {
    opening = std::make_unique<orlune::DatabaseOpening>(orlune::UserFolders::fromEnvironment());
    database = opening->openDefault();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Orlune could not open its database: %s\n", error.what());
    return 1;
  }

  // Crashes of earlier runs become summaries in the stored log; unsent ones
  // go to the support server while the user shares usage data.
  orlune::CrashWiring crashes(database->writer(),
                              orlune::CrashWiring::applicationOptions(database->writer()));
  crashes.start();

  // The stored appearance is in force before anything shows.
  orlune::QtAppearance qtAppearance;
  std::unique_ptr<orlune::AppearanceStore> appearance;
  try {
    appearance = std::make_unique<orlune::AppearanceStore>(
        orlune::MetaStore(database->writer()),
        [&](orlune::AppearanceTheme theme) { qtAppearance.apply(theme); });
  } catch (const std::exception&) {
    std::fprintf(stderr, "Orlune could not read its appearance; using the desktop's.\n");
  }

  // Site icons for the views, decoded off the main thread.
  orlune::QtMainExecutor mainExecutor;
  std::unique_ptr<orlune::FaviconStore> favicons;
  try {
    favicons = std::make_unique<orlune::FaviconStore>(
        database->writer(), mainExecutor, orlune::makeQtFaviconLoader(),
        orlune::FaviconService::defaultDirectory(orlune::UserFolders::fromEnvironment()));
    favicons->start();
  } catch (const std::exception&) {
    std::fprintf(stderr, "Orlune could not find its site icons folder; showing sites without icons.\n");
  }

  QMenu menu;
  QAction* quit = menu.addAction(QObject::tr("Quit Orlune"));
  QObject::connect(quit, &QAction::triggered, &app, &QApplication::quit);

  QSystemTrayIcon tray(orlune::makeTrayIcon());
  tray.setToolTip("Orlune");
  tray.setContextMenu(&menu);
  tray.show();
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    std::fprintf(stderr, "Orlune: no system tray on this display; running without its icon.\n");
  }

  // With the tray up, the file is checked in the background; damage found
  // there or by any statement stops writing and is shown here.
  const orlune::Logger logger(std::make_shared<orlune::JournaldLogBackend>());
  orlune::DatabaseDamageWatch damageWatch(
      *database, logger, [&tray](const orlune::DatabaseDamageNotice& notice) {
        QMetaObject::invokeMethod(
            &tray,
            [&tray, notice] {
              tray.showMessage(QString::fromStdString(notice.title), QString::fromStdString(notice.body),
                               QSystemTrayIcon::Critical, 0);
            },
            Qt::QueuedConnection);
      });
  damageWatch.start();

  // Calendars sync in the background from here on; with no calendar folder
  // they only read as unavailable.
  orlune::CalendarWiring calendars(database->writer(), mainExecutor, orlune::UserFolders::fromEnvironment(),
                                   &logger, &opening->derivedDayWriters());
  calendars.start();

  // The work-stream model stays current in the background: a full pass now
  // and at every day rollover, a short one every 1800 s. Passes run one at a
  // time off the UI thread and relink only when the recorded inputs changed.
  orlune::StreamModelPasses streamModel(*database, opening->dayRollups(), opening->derivedDayRefresh(),
                                        &logger);
  // A model rebuilt by an older version catches up once before the first
  // pass, in the same background queue, so the window never waits for it.
  streamModel.startLaunchCatchUp([&database, legacyFile = orlune::OrluneDatabase::legacyDatabaseURL(
                                                 orlune::UserFolders::fromEnvironment())] {
    return orlune::legacyAdoptionPending(*database, legacyFile);
  });
  streamModel.startFullPass();
  QTimer streamModelTimer;
  QObject::connect(&streamModelTimer, &QTimer::timeout, [&streamModel] { streamModel.startShortPass(); });
  streamModelTimer.start(orlune::StreamModelPasses::kPeriodicPassSeconds * 1000);

  // The You profile's days follow the time zone (checked now and every
  // minute) and stale finished days are derived again, off the UI thread.
  const orlune::SystemClock systemClock;
  orlune::YouProfileMaintenanceWiring profileMaintenance(database->writer(), *opening, systemClock, &logger);
  profileMaintenance.startLaunchTasks();
  QTimer timeZoneTimer;
  QObject::connect(&timeZoneTimer, &QTimer::timeout,
                   [&profileMaintenance] { profileMaintenance.checkTimeZoneIfChanged(); });
  timeZoneTimer.start(60 * 1000);

  // Today's summary refreshes in the background; past days are finalised now
  // and the daily recap follows for yesterday.
  orlune::DaySummaryWiring daySummaries(database->writer(), opening->derivedDayWriters(), mainExecutor,
                                        &logger, [] {});

  // The application's day and week stores, which the views read.
  orlune::StoreWiring stores(database->writer(), mainExecutor, &logger);
  // The You page's store, idle until the page starts it.
  orlune::YouStoreWiring you(database->writer(), mainExecutor, &logger);

  // Capture records the desktop from here on, once the user has consented.
  orlune::CaptureWiring::Options captureOptions;
  captureOptions.onDayRollover = [&streamModel] { streamModel.startFullPass(); };
  // The open block counts in today's summary and shows in the stores before
  // it is stored.
  captureOptions.onLiveState = [&daySummaries, &stores](const orlune::LiveCaptureSnapshot& snapshot) {
    daySummaries.summaries().setOpenBlock(snapshot.openBlock);
    stores.applyLiveCapture(snapshot);
  };
  captureOptions.askToEnableAccessibility = [](std::function<void(bool)> answer) {
    auto* box =
        new QMessageBox(QMessageBox::Question, QObject::tr("Orlune"),
                        QObject::tr("Orlune reads window titles, documents and web addresses through the "
                                    "desktop's accessibility services. Switch them on for this session?"),
                        QMessageBox::Yes | QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box,
                     [answer = std::move(answer)](int result) { answer(result == QMessageBox::Yes); });
    box->open();
  };
  std::unique_ptr<orlune::CaptureWiring> capture;
  try {
    capture = std::make_unique<orlune::CaptureWiring>(*database, *opening, mainExecutor,
                                                      orlune::UserFolders::fromEnvironment(), &logger,
                                                      std::move(captureOptions));
    capture->recordingController().onStateChanged = [&capture] {
      std::fprintf(stderr, "Orlune: recording state %s\n",
                   std::string(orlune::rawValue(capture->recordingController().state())).c_str());
    };
    capture->start();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Orlune could not start recording: %s\n", error.what());
  }
  daySummaries.start();

  // Report a Problem, from the tray menu: the run's one report window.
  auto reportOptions = orlune::ReportProblemWiring::applicationOptions(database->writer());
  reportOptions.liveState = [&capture] {
    return orlune::reportLiveState(nullptr, capture ? &capture->recordingController() : nullptr);
  };
  reportOptions.storedTheme = [&appearance] {
    return appearance ? appearance->theme() : orlune::AppearanceTheme::system;
  };
  orlune::ReportProblemWiring reportProblem(*database, mainExecutor, std::move(reportOptions));
  auto* reportAction = new QAction(QObject::tr("Report a Problem…"), &menu);
  menu.insertAction(quit, reportAction);
  QObject::connect(reportAction, &QAction::triggered, [&reportProblem] { reportProblem.open(); });

  // Planning drains hold writes after calendar syncs, on a thread of its own.
  // Retention purges go through planning, which first quiets its hold
  // writes; the setting is enforced now and every six hours.
  orlune::PlanningWiring planning(
      database->writer(), calendars, mainExecutor, daySummaries.summaries(),
      orlune::retentionHistoryPurge(opening->dayRollups(), streamModel.scheduler()));
  planning.start();
  orlune::RetentionWiring retention(database->writer(), planning);
  retention.start();
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, [&planning](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) planning.refresh();
  });
  QObject::connect(&app, &QApplication::aboutToQuit, [&capture] {
    if (capture) capture->stopForQuit();
  });

  // What opening left for later (rollups of days a rules change re-filed)
  // runs now that the tray is up, off the UI thread; a quit stops it between
  // batches and the rest waits for the next start.
  std::atomic<bool> quitting{false};
  std::thread queuedDays([&] {
    try {
      opening->refreshQueuedDays(*database, [&] { return !quitting.load(); });
    } catch (const std::exception& error) {
      std::fprintf(stderr, "Orlune could not refresh the days waiting for it: %s\n", error.what());
    }
    if (!quitting.load()) orlune::refreshClaimHistoryAtLaunch(database->writer(), logger);
  });
  const int status = QApplication::exec();
  calendars.cancelReads();  // nothing below waits on a calendar read
  quitting = true;
  streamModelTimer.stop();
  timeZoneTimer.stop();
  profileMaintenance.stop();
  if (capture) capture->stopForQuit();
  streamModel.stop();
  queuedDays.join();
  capture.reset();
  return status;
}
