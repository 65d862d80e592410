#include "app/calendar_wiring.h"

#include <chrono>
#include <exception>
#include <set>
#include <string>

#include "base/logger.h"
#include "calendar/calendar_event_service.h"
#include "calendar/calendar_store_event_source.h"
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
                               DerivedDayWriters* derivedDays,
                               std::shared_ptr<CalendarNameDirectory> calendarNames) {
  CalendarFolderSettings settings;
  try {
    if (folders.applicationSupport) {
      // Kept next to the database.
      const CalendarFolderSettingsStore store(
          OrluneDatabase::directoryURL(folders) / CalendarFolderSettingsStore::kFileName,
          CalendarFolderSettings::defaultRoot(folders));
      settings = store.load();
    }
  } catch (const std::exception&) {
    settings = {};  // no folder: the calendars read as unavailable
  }
  VdirCalendarStore::Options storeOptions;
  if (!settings.root.empty()) storeOptions.root = settings.root;
  storeOptions.ownAddresses =
      std::set<std::string>(settings.ownAddresses.begin(), settings.ownAddresses.end());
  storeOptions.logger = logger;
  storeOptions.syncToolConfigFiles = vdirSyncToolConfigFiles();

  CalendarEventService::Dependencies dependencies;
  dependencies.database = &database;
  source_ = std::make_shared<CalendarStoreEventSource>(CalendarStoreEventSource::Dependencies{
      .makeStore = [storeOptions] { return std::make_unique<VdirCalendarStore>(storeOptions); }});
  dependencies.source = source_;
  dependencies.mainExecutor = &mainExecutor;
  dependencies.nowMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  if (!settings.root.empty()) {
    InotifyCalendarChangeSignals::Options watch;
    watch.root = settings.root;
    watch.watchTimedate = true;
    dependencies.changeSignals = std::make_shared<InotifyCalendarChangeSignals>(std::move(watch));
  }
  dependencies.logger = logger;
  dependencies.calendarNames = std::move(calendarNames);
  dependencies.meetingSpans = std::make_shared<DayMeetingSpanLinker>();
  if (derivedDays != nullptr) {
    // Not owned: the writers belong to the database opening.
    dependencies.derivedDays = std::shared_ptr<DerivedDayWriters>(std::shared_ptr<void>(), derivedDays);
  }
  service_ = std::make_unique<CalendarEventService>(std::move(dependencies));
}

CalendarWiring::~CalendarWiring() {
  if (starter_.joinable()) starter_.join();
  service_.reset();
}

void CalendarWiring::start() {
  if (starter_.joinable()) return;
  starter_ = std::jthread([service = service_.get()] {
    try {
      service->startIfEnabled();
    } catch (const std::exception&) {
      // The calendars stay unavailable; the rest of the app runs on.
    }
  });
}

}  // namespace orlune
