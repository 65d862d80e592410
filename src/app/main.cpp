#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <thread>

#include "app/calendar_wiring.h"
#include "app/database_damage_watch.h"
#include "app/database_opening.h"
#include "app/qt_appearance.h"
#include "app/qt_favicon_image.h"
#include "app/qt_main_executor.h"
#include "app/tray_icon.h"
#include "base/application_id.h"
#include "base/journald_log_backend.h"
#include "base/logger.h"
#include "database/orlune_database.h"
#include "model/sites/favicon_service.h"
#include "model/sites/favicon_store.h"
#include "settings/appearance_store.h"
#include "settings/meta_store.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Orlune");
  QApplication::setDesktopFileName(
      QString::fromUtf8(orlune::kApplicationId.data(), static_cast<int>(orlune::kApplicationId.size())));
  // A tray application: closing the last window does not quit.
  QApplication::setQuitOnLastWindowClosed(false);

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
                                   &logger);
  calendars.start();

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
  });
  const int status = QApplication::exec();
  quitting = true;
  queuedDays.join();
  return status;
}
