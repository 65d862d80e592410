#include "app/calendar_wiring.h"

#include <chrono>
#include <cstdlib>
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
#include "platform/calendar_folder_permission.h"
#include "platform/eds_bridge_connection.h"
#include "platform/eds_calendar_change_signals.h"
#include "platform/eds_calendar_store.h"
#include "platform/inotify_calendar_change_signals.h"
#include "platform/vdir_calendar_store.h"
#include "platform/vdir_source_signals.h"

namespace orlune {

namespace {

// Whether the calendars can be read is asked of the service with this much
// patience: the pages wait for the answer.
constexpr std::chrono::milliseconds kPermissionTimeout{3000};

}  // namespace

std::string calendarFolderDisplayPath(const std::filesystem::path& folder) {
  const std::string path = folder.string();
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') {
    std::string prefix = std::filesystem::path(home).lexically_normal().string();
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    if (path == prefix) return "~";
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
        path[prefix.size()] == '/')
      return "~" + path.substr(prefix.size());
  }
  return path;
}

struct CalendarWiring::StoredFolder {
  CalendarFolderSettings settings;
  std::filesystem::path dataFolder;
  std::filesystem::path defaultRoot;
};

CalendarWiring::StoredFolder CalendarWiring::loadStoredFolder(const UserFolders& folders) {
  StoredFolder stored;
  try {
    if (folders.applicationSupport) {
      // Kept next to the database.
      stored.dataFolder = OrluneDatabase::directoryURL(folders);
      stored.defaultRoot = CalendarFolderSettings::defaultRoot(folders);
      const CalendarFolderSettingsStore store(stored.dataFolder / CalendarFolderSettingsStore::kFileName,
                                              stored.defaultRoot);
      stored.settings = store.load();
    }
  } catch (const std::exception&) {
    stored.settings = {};  // no folder: the calendars read as unavailable
  }
  return stored;
}

// What the source's stores are made from; replaced when another source or
// folder is chosen. Read on the source's executor and the permission reads'
// threads, written on the main thread.
struct CalendarWiring::FolderChoice {
  std::mutex mutex;
  std::optional<VdirCalendarStore::Options> storeOptions;   // a folder; none: refused
  std::optional<EdsCalendarStore::Options> desktopOptions;  // the desktop's calendars
  std::filesystem::path defaultRoot;

  std::unique_ptr<CalendarStore> makeStore() {
    std::lock_guard lock(mutex);
    if (desktopOptions) return std::make_unique<EdsCalendarStore>(*desktopOptions);
    if (!storeOptions) return std::make_unique<UnavailableCalendarStore>();
    return std::make_unique<VdirCalendarStore>(*storeOptions);
  }
};

CalendarWiring::CalendarWiring(DatabaseQueue& database, MainExecutor& mainExecutor,
                               const UserFolders& folders, const Logger* logger,
                               DerivedDayWriters* derivedDays,
                               std::shared_ptr<CalendarNameDirectory> calendarNames)
    : folders_(folders),
      logger_(logger),
      desktopInstalled_(desktopCalendarServiceInstalled(defaultEdsBridgeProgram())),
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

std::shared_ptr<EdsBridgeConnection> CalendarWiring::bridge() {
  std::lock_guard lock(folderChoice_->mutex);
  if (folderChoice_->desktopOptions) return folderChoice_->desktopOptions->bridge;
  return nullptr;
}

void CalendarWiring::reloadFolderSettings() {
  useFolder(loadStoredFolder(folders_));
  source_->reopenStore();
  // Started again as at launch: the access check, the watch of the new
  // source and the first pass, which syncs at once.
  service_->stop();
  service_->startIfEnabled();
}

CalendarPermissionState CalendarWiring::readPermission() {
  std::optional<EdsCalendarStore::Options> desktop;
  std::optional<VdirCalendarStore::Options> folder;
  std::filesystem::path defaultRoot;
  {
    std::lock_guard lock(folderChoice_->mutex);
    desktop = folderChoice_->desktopOptions;
    folder = folderChoice_->storeOptions;
    defaultRoot = folderChoice_->defaultRoot;
  }
  if (desktop) {
    // A read under way answers for the registry: the permission is not
    // kept waiting behind it.
    if (desktop->bridge && desktop->bridge->busy()) {
      if (auto answered = desktop->bridge->lastRegistryAnswer())
        return *answered ? CalendarPermissionState::granted : CalendarPermissionState::denied;
    }
    desktop->listTimeout = kPermissionTimeout;
    return EdsCalendarStore(*desktop).listCalendars() ? CalendarPermissionState::granted
                                                      : CalendarPermissionState::denied;
  }
  if (!folder) return CalendarPermissionState::denied;  // refused
  return calendarFolderPermission(folder->root.value_or(std::filesystem::path()), defaultRoot);
}

std::optional<std::vector<EdsCalendarRecord>> CalendarWiring::desktopCalendars() {
  if (!desktopInstalled_) return std::nullopt;
  std::shared_ptr<EdsBridgeConnection> connection = bridge();
  if (!connection) {
    // The desktop's calendars are not read now: a bridge of their own, for
    // the listing only.
    EdsBridgeConnection::Options options;
    options.logger = logger_;
    connection = std::make_shared<EdsBridgeConnection>(options);
  }
  EdsCalendarStore::Options options;
  options.bridge = std::move(connection);
  options.listTimeout = kPermissionTimeout;
  return EdsCalendarStore(options).listCalendars();
}

void CalendarWiring::useFolder(const StoredFolder& stored) {
  const CalendarFolderSettings& settings = stored.settings;
  const CalendarSourceChoice source = resolvedCalendarSource(settings, stored.defaultRoot, desktopInstalled_);
  folderRefusal_.reset();
  std::optional<VdirCalendarStore::Options> storeOptions;
  std::optional<EdsCalendarStore::Options> desktopOptions;
  std::shared_ptr<CalendarChangeSignals> signals;
  if (source == CalendarSourceChoice::desktop) {
    sourceName_ = CalendarSourceName::desktop();
    desktopOptions.emplace();
    // The bridge of the calendars read before, when they were the desktop's.
    desktopOptions->bridge = bridge();
    if (!desktopOptions->bridge) {
      EdsBridgeConnection::Options bridgeOptions;
      bridgeOptions.logger = logger_;
      desktopOptions->bridge = std::make_shared<EdsBridgeConnection>(bridgeOptions);
    }
    desktopOptions->ownAddresses =
        std::set<std::string>(settings.ownAddresses.begin(), settings.ownAddresses.end());
    desktopOptions->excludedCalendars = std::set<std::string>(settings.excludedDesktopCalendars.begin(),
                                                              settings.excludedDesktopCalendars.end());
    desktopOptions->logger = logger_;
    signals = std::make_shared<EdsCalendarChangeSignals>(EdsCalendarChangeSignals::Options{
        desktopOptions->bridge, desktopOptions->excludedCalendars, desktopOptions->callTimeout, true});
  } else {
    sourceName_ = CalendarSourceName::ofFolder(
        settings.root.empty() ? std::string() : calendarFolderDisplayPath(settings.root));
    if (!settings.root.empty()) folderRefusal_ = vdirRootRefusal(settings.root, stored.dataFolder);
    if (folderRefusal_ && logger_) {
      logger_->log(LogCategory::Model, LogLevel::Error,
                   std::string("calendar: ") + std::string(vdirRootRefusalMessage(*folderRefusal_)));
    }
    if (!folderRefusal_) {
      storeOptions.emplace();
      if (!settings.root.empty()) storeOptions->root = settings.root;
      storeOptions->ownAddresses =
          std::set<std::string>(settings.ownAddresses.begin(), settings.ownAddresses.end());
      storeOptions->logger = logger_;
      storeOptions->syncToolConfigFiles = vdirSyncToolConfigFiles();
    }
    if (!settings.root.empty() && !folderRefusal_) {
      InotifyCalendarChangeSignals::Options watch;
      watch.root = settings.root;
      watch.ownDataFolder = stored.dataFolder;
      watch.watchTimedate = true;
      signals = std::make_shared<InotifyCalendarChangeSignals>(std::move(watch));
    }
  }
  std::shared_ptr<EdsBridgeConnection> previous;
  {
    std::lock_guard lock(folderChoice_->mutex);
    if (folderChoice_->desktopOptions && !desktopOptions) previous = folderChoice_->desktopOptions->bridge;
    folderChoice_->storeOptions = std::move(storeOptions);
    folderChoice_->desktopOptions = std::move(desktopOptions);
    folderChoice_->defaultRoot = stored.defaultRoot;
  }
  changeSignals_->replace(std::move(signals));
  // The desktop's calendars are no longer read: their bridge stops.
  if (previous) previous->keepWatching(std::nullopt);
}

}  // namespace orlune
