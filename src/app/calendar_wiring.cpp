#include "app/calendar_wiring.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "base/logger.h"
#include "calendar/calendar_event_service.h"
#include "calendar/calendar_store_event_source.h"
#include "calendar/replaceable_change_signals.h"
#include "calendar/unavailable_calendar_store.h"
#include "database/derived_day_writers.h"
#include "database/orlune_database.h"
#include "model/day/meeting_span_links.h"
#include "platform/inotify_calendar_change_signals.h"
#include "platform/vdir_calendar_store.h"
#include "platform/vdir_source_signals.h"
#include "settings/calendar_folder_settings.h"

namespace orlune {

struct CalendarWiring::StoredFolder {
  CalendarFolderSettings settings;
  std::filesystem::path dataFolder;
};

CalendarWiring::StoredFolder CalendarWiring::loadStoredFolder(const UserFolders& folders) {
  StoredFolder stored;
  try {
    if (folders.applicationSupport) {
      // Kept next to the database.
      stored.dataFolder = OrluneDatabase::directoryURL(folders);
      const CalendarFolderSettingsStore store(stored.dataFolder / CalendarFolderSettingsStore::kFileName,
                                              CalendarFolderSettings::defaultRoot(folders));
      stored.settings = store.load();
    }
  } catch (const std::exception&) {
    stored.settings = {};  // no folder: the calendars read as unavailable
  }
  return stored;
}

// What the source's stores are made from; replaced when another folder is
// chosen. Read on the source's executor, written on the main thread.
struct CalendarWiring::FolderChoice {
  std::mutex mutex;
  std::optional<VdirCalendarStore::Options> storeOptions;  // none: refused

  std::unique_ptr<CalendarStore> makeStore() {
    std::optional<VdirCalendarStore::Options> options;
    {
      std::lock_guard lock(mutex);
      options = storeOptions;
    }
    if (!options) return std::make_unique<UnavailableCalendarStore>();
    return std::make_unique<VdirCalendarStore>(*options);
  }
};

CalendarWiring::CalendarWiring(DatabaseQueue& database, MainExecutor& mainExecutor,
                               const UserFolders& folders, const Logger* logger,
                               DerivedDayWriters* derivedDays,
                               std::shared_ptr<CalendarNameDirectory> calendarNames)
    : folders_(folders),
      logger_(logger),
      folderChoice_(std::make_shared<FolderChoice>()),
      changeSignals_(std::make_shared<ReplaceableChangeSignals>()) {
  useFolder(loadStoredFolder(folders));

  CalendarEventService::Dependencies dependencies;
  dependencies.database = &database;
  CalendarStoreEventSource::Dependencies sourceDependencies;
  sourceDependencies.makeStore = [choice = folderChoice_] { return choice->makeStore(); };
  sourceDependencies.logger = logger;
  source_ = std::make_shared<CalendarStoreEventSource>(std::move(sourceDependencies));
  dependencies.source = source_;
  dependencies.mainExecutor = &mainExecutor;
  dependencies.nowMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  dependencies.changeSignals = changeSignals_;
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
  cancelReads();
  service_.reset();
}

void CalendarWiring::cancelReads() {
  if (source_) source_->cancel();
}

void CalendarWiring::start() { service_->startIfEnabled(); }

std::shared_ptr<CalendarEventSource> CalendarWiring::source() const { return source_; }

void CalendarWiring::reloadFolderSettings() {
  useFolder(loadStoredFolder(folders_));
  source_->reopenStore();
  // Started again as at launch: the access check, the watch of the new
  // folder and the first pass, which syncs at once.
  service_->stop();
  service_->startIfEnabled();
}

void CalendarWiring::useFolder(const StoredFolder& stored) {
  const CalendarFolderSettings& settings = stored.settings;
  folderRefusal_.reset();
  if (!settings.root.empty()) folderRefusal_ = vdirRootRefusal(settings.root, stored.dataFolder);
  if (folderRefusal_ && logger_) {
    logger_->log(LogCategory::Model, LogLevel::Error,
                 std::string("calendar: ") + std::string(vdirRootRefusalMessage(*folderRefusal_)));
  }
  std::optional<VdirCalendarStore::Options> storeOptions;
  if (!folderRefusal_) {
    storeOptions.emplace();
    if (!settings.root.empty()) storeOptions->root = settings.root;
    storeOptions->ownAddresses =
        std::set<std::string>(settings.ownAddresses.begin(), settings.ownAddresses.end());
    storeOptions->logger = logger_;
    storeOptions->syncToolConfigFiles = vdirSyncToolConfigFiles();
  }
  {
    std::lock_guard lock(folderChoice_->mutex);
    folderChoice_->storeOptions = std::move(storeOptions);
  }
  std::shared_ptr<CalendarChangeSignals> signals;
  if (!settings.root.empty() && !folderRefusal_) {
    InotifyCalendarChangeSignals::Options watch;
    watch.root = settings.root;
    watch.ownDataFolder = stored.dataFolder;
    watch.watchTimedate = true;
    signals = std::make_shared<InotifyCalendarChangeSignals>(std::move(watch));
  }
  changeSignals_->replace(std::move(signals));
}

}  // namespace orlune
