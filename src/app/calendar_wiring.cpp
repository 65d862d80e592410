#include "app/calendar_wiring.h"

#include <chrono>
#include <exception>
#include <set>
#include <string>
#include <utility>

#include "base/logger.h"
#include "calendar/calendar_event_service.h"
#include "calendar/calendar_store_event_source.h"
#include "calendar/unavailable_calendar_store.h"
#include "database/derived_day_writers.h"
#include "database/orlune_database.h"
#include "model/day/meeting_span_links.h"
#include "platform/inotify_calendar_change_signals.h"
#include "platform/vdir_calendar_store.h"
#include "platform/vdir_source_signals.h"
#include "settings/calendar_folder_settings.h"

namespace orlune {

CalendarWiring::CalendarWiring(DatabaseQueue& database, MainExecutor& mainExecutor,
                               const UserFolders& folders, const Logger* logger,
                               DerivedDayWriters* derivedDays) {
  CalendarFolderSettings settings;
  std::filesystem::path dataFolder;
  try {
    if (folders.applicationSupport) {
      // Kept next to the database.
      dataFolder = OrluneDatabase::directoryURL(folders);
      const CalendarFolderSettingsStore store(dataFolder / CalendarFolderSettingsStore::kFileName,
                                              CalendarFolderSettings::defaultRoot(folders));
      settings = store.load();
    }
  } catch (const std::exception&) {
    settings = {};  // no folder: the calendars read as unavailable
  }
  if (!settings.root.empty()) folderRefusal_ = vdirRootRefusal(settings.root, dataFolder);
  if (folderRefusal_ && logger) {
    logger->log(LogCategory::Model, LogLevel::Error,
                std::string("calendar: ") + std::string(vdirRootRefusalMessage(*folderRefusal_)));
  }
  VdirCalendarStore::Options storeOptions;
  if (!settings.root.empty()) storeOptions.root = settings.root;
  storeOptions.ownAddresses =
      std::set<std::string>(settings.ownAddresses.begin(), settings.ownAddresses.end());
  storeOptions.logger = logger;
  storeOptions.syncToolConfigFiles = vdirSyncToolConfigFiles();

  CalendarEventService::Dependencies dependencies;
  dependencies.database = &database;
  CalendarStoreEventSource::Dependencies sourceDependencies;
  if (folderRefusal_) {
    sourceDependencies.makeStore = [] { return std::make_unique<UnavailableCalendarStore>(); };
  } else {
    sourceDependencies.makeStore = [storeOptions] {
      return std::make_unique<VdirCalendarStore>(storeOptions);
    };
  }
  sourceDependencies.logger = logger;
  source_ = std::make_shared<CalendarStoreEventSource>(std::move(sourceDependencies));
  dependencies.source = source_;
  dependencies.mainExecutor = &mainExecutor;
  dependencies.nowMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  if (!settings.root.empty() && !folderRefusal_) {
    InotifyCalendarChangeSignals::Options watch;
    watch.root = settings.root;
    watch.ownDataFolder = dataFolder;
    watch.watchTimedate = true;
    dependencies.changeSignals = std::make_shared<InotifyCalendarChangeSignals>(std::move(watch));
  }
  dependencies.logger = logger;
  dependencies.meetingSpans = std::make_shared<DayMeetingSpanLinker>();
  if (derivedDays != nullptr) {
    // Not owned: the writers belong to the database opening.
    dependencies.derivedDays = std::shared_ptr<DerivedDayWriters>(std::shared_ptr<void>(), derivedDays);
  }
  service_ = std::make_unique<CalendarEventService>(std::move(dependencies));
}

CalendarWiring::~CalendarWiring() {
  cancelReads();
  service_.reset();
}

void CalendarWiring::cancelReads() {
  if (source_) source_->cancel();
}

void CalendarWiring::start() { service_->startIfEnabled(); }

}  // namespace orlune
