#include "app/launch_opener.h"

#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "app/capture_wiring.h"
#include "app/database_damage_watch.h"
#include "app/database_opening.h"
#include "app/launch_opening.h"
#include "database/database_file.h"
#include "database/orlune_database.h"
#include "model/sites/site_category_resolver.h"
#include "model/sites/sql_site_category_records.h"
#include "services/curl_http_transport.h"
#include "services/people/people_service.h"
#include "settings/meta_store.h"

namespace orlune {

LaunchOpener::LaunchOpener(Open open) {
  thread_ = std::jthread([this, open = std::move(open)] {
    std::shared_ptr<LaunchOpening> opened = open();
    std::unique_lock lock(mutex_);
    if (!receive_) {
      opened_ = std::move(opened);
      return;
    }
    Receive receive = std::move(receive_);
    lock.unlock();
    receive(std::move(opened));
  });
}

LaunchOpener::~LaunchOpener() {
  if (thread_.joinable()) thread_.join();
}

void LaunchOpener::whenOpened(Receive receive) {
  std::unique_lock lock(mutex_);
  if (handedOn_) return;
  handedOn_ = true;
  if (!opened_) {
    receive_ = std::move(receive);
    return;
  }
  std::shared_ptr<LaunchOpening> opened = std::move(opened_);
  lock.unlock();
  receive(std::move(opened));
}

std::shared_ptr<LaunchOpening> openForLaunch(DatabaseOpening& opening, const UserFolders& folders) {
  auto opened = std::make_shared<LaunchOpening>();
  try {
    opened->database = opening.openDefault();
    opening.shareStreamOwnership(*opened->database);
    // What the last run knew of the streams' history, as far as it still
    // holds: the day's first read then reads only what changed since.
    try {
      opened->streamHistory = opening.restoreStreamHistory(*opened->database);
    } catch (const std::exception&) {
      // The day's first read reads the whole history instead.
    }
    opened->markers = readLaunchMarkers(*opened->database, OrluneDatabase::legacyDatabaseURL(folders));
    opened->recordingSettings = RecordingSettingsStore::readStored(opened->database->writer());
    opened->peopleEnabled = PeopleService::storedEnabled(opened->database->writer());
    MetaStore meta(opened->database->writer());
    opened->recordingState = RecordingController::readStoredState(&meta);
    try {
      opened->appearance = std::pair{meta.appearanceTheme(), meta.highlightColor()};
    } catch (const std::exception&) {
      // The environment reads them, and fails the launch if it cannot.
    }
    try {
      SqlSiteCategoryRecords records(opened->database->writer());
      SiteCategoryResolver::fillCaches(records, *opened->siteCategories, *opened->pageCategories);
      opened->siteCategoriesLoaded = true;
    } catch (const std::exception&) {
      // Wiring reads them again.
    }
    try {
      // The read connections are opened here rather than by the first
      // service that reads, which is made on the main thread.
      (void)opened->database->readers();
    } catch (const std::exception&) {
      // Opened again by the first read.
    }
    try {
      opened->applications = CaptureWiring::readApplications();
    } catch (const std::exception&) {
      // Capture reads them when it is built.
    }
    try {
      opened->accessibilityTrusted = CaptureWiring::readAccessibilityTrust();
    } catch (const std::exception&) {
      // Capture asks when it is built.
    }
    // The network library's one-time set-up (its TLS library's with it)
    // happens here rather than in wiring's network step.
    [[maybe_unused]] const CurlHttpTransport warmed;
  } catch (const DatabaseFileFailure& failure) {
    if (failure.error() == DatabaseFileError::damaged) {
      const auto notice = databaseDamageNotice(failure.path());
      opened->failureTitle = notice.title;
      opened->failureBody = notice.body;
    } else {
      opened->failureTitle = "Orlune could not open its database";
      opened->failureBody = std::string("Orlune cannot start: ") + failure.what() + ".";
    }
    opened->failureLogLine = std::string("database open failed: ") + failure.what();
  } catch (const DatabaseLocationFailure&) {
    opened->failureTitle = "Orlune could not open its database";
    opened->failureBody = "Orlune cannot start: it found no folder for its data (set HOME or XDG_DATA_HOME).";
    opened->failureLogLine = "database open failed: no data folder";
  } catch (const std::exception& error) {
    opened->failureTitle = "Orlune could not open its database";
    opened->failureBody = std::string("Orlune cannot start: ") + error.what() + ".";
    opened->failureLogLine = std::string("database open failed: ") + error.what();
  }
  return opened;
}

StartedOpening startLaunchOpening(const UserFolders& folders) {
  StartedOpening started;
  started.opening = std::make_unique<DatabaseOpening>(folders);
  started.opener = std::make_unique<LaunchOpener>(
      [opening = started.opening.get(), folders] { return openForLaunch(*opening, folders); });
  return started;
}

bool launchedAsTestHost() {
  for (const char* name : {"XCTestConfigurationFilePath", "XCTestSessionIdentifier"}) {
    if (std::getenv(name) != nullptr) return true;
  }
  return false;
}

}  // namespace orlune
