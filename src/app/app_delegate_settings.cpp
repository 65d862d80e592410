// What the Permissions, Privacy and Data pages of Settings reach of the
// running application.
#include <exception>

#include "app/app_delegate.h"
#include "app/calendar_wiring.h"
#include "app/capture_wiring.h"
#include "app/planning_wiring.h"
#include "app/qt_main_executor.h"
#include "base/logger.h"
#include "base/serial_executor.h"
#include "capture/recording/accessibility_permission.h"
#include "database/orlune_database.h"
#include "database/upkeep/deletion_scrub.h"
#include "database/upkeep/erase_all_data.h"
#include "database/writes/craft_evidence_revision.h"
#include "model/planning/craft_schedule_service.h"
#include "model/sites/favicon_service.h"
#include "platform/desktop_permissions.h"
#include "settings/calendar_folder_settings.h"
#include "settings/recording_settings_store.h"
#include "ui/settings/permissions_page_model.h"
#include "ui/settings/views/folder_chooser.h"
#include "ui/settings/views/settings_data_sections.h"

namespace orlune {

std::shared_ptr<SettingsDataSections> AppDelegate::settingsDataSections() {
  if (!settingsDataSections_) settingsDataSections_ = std::make_shared<SettingsDataSections>();
  SettingsDataSections& more = *settingsDataSections_;
  std::weak_ptr<AppDelegate*> weak = self_;
  more.recordingSettings = recordingSettings_.get();
  more.people = people_.get();
  more.calendar = calendars_ ? &calendars_->service() : nullptr;
  // Usage counts exist only in a build with an analytics key.
  more.usageCountsAvailable = usageReporter_ != nullptr;
  const Logger* logger = &logger_;
  more.log = [logger](std::string_view message) {
    logger->log(LogCategory::Model, LogLevel::Error, std::string(message));
  };

  // Assistive technologies are switched on over the session bus; where the
  // desktop refuses, its accessibility settings open (fixed argv, no shell).
  more.openAccessibilitySettings = [weak] {
    auto self = weak.lock();
    if (!self || !*self || !(*self)->background_) return;
    QtMainExecutor* main = &(*self)->mainExecutor_;
    (*self)->background_->post([weak, main] {
      if (!DesktopPermissions({}).enableAccessibility())
        DesktopPermissions::openSettingsPane(AccessibilityPermission::kAccessibilitySettingsURL);
      main->post([weak] {
        auto self = weak.lock();
        if (self && *self && (*self)->capture_) (*self)->capture_->permissionMonitor().pollOnce();
      });
    });
  };

  // The calendar folder is chosen in the desktop's folder chooser and
  // stored beside the database; the permission is read again and the sync
  // moves to the new folder at once.
  more.grantCalendarAccess = [weak] {
    auto self = weak.lock();
    if (!self || !*self || !(*self)->folders_.applicationSupport) return;
    AppDelegate& delegate = **self;
    const std::filesystem::path file =
        OrluneDatabase::directoryURL(delegate.folders_) / CalendarFolderSettingsStore::kFileName;
    const CalendarFolderSettings stored =
        CalendarFolderSettingsStore(file, CalendarFolderSettings::defaultRoot(delegate.folders_)).load();
    const Localizer localizer;
    const QString title = QString::fromUtf8(localizer.text(permissions_texts::kChooseCalendarFolder).c_str());
    const FolderChooser choose = desktopFolderChooser({false, QString::fromStdString(stored.root.string())});
    choose(nullptr, title, title, [weak, file](QStringList paths) {
      auto self = weak.lock();
      if (!self || !*self || paths.isEmpty()) return;
      AppDelegate& delegate = **self;
      const CalendarFolderSettingsStore store(file, CalendarFolderSettings::defaultRoot(delegate.folders_));
      CalendarFolderSettings settings = store.load();
      settings.root = paths.front().toStdString();
      if (!store.save(settings)) {
        delegate.logger_.log(LogCategory::Model, LogLevel::Error,
                             "settings: the calendar folder could not be stored");
        return;
      }
      if (delegate.capture_) delegate.capture_->permissionMonitor().refreshCalendarPermission();
      if (delegate.calendars_) delegate.calendars_->reloadFolderSettings();
    });
  };

  // Clearing all data runs planning's cleanup off the main thread and says
  // how it ended: a cleanup already running refuses it. Once it has
  // committed, the avatar and icon files it named are deleted, the pages it
  // freed are dropped from the file and the journal is folded into it, so
  // no erased page can be read back; only then does the page hear of it.
  more.clearAllData = [weak](std::function<void(ClearAllStatus)> done) {
    auto self = weak.lock();
    if (!self || !*self || !(*self)->planning_ || !(*self)->background_ || !(*self)->database_)
      return done(ClearAllStatus::unavailable);
    AppDelegate& delegate = **self;
    PlanningWiring* planning = delegate.planning_.get();
    DatabaseQueue* database = &delegate.database_->writer();
    QtMainExecutor* main = &delegate.mainExecutor_;
    ErasedFileFolders files;
    try {
      files.dataFolder = OrluneDatabase::directoryURL(delegate.folders_);
      files.avatars = files.dataFolder / "avatars";
      files.icons = FaviconService::defaultDirectory(delegate.folders_);
    } catch (const std::exception&) {
      files = {};  // no data folder: no files of ours to delete
    }
    delegate.background_->post([planning, database, main, files, done = std::move(done)] {
      ClearAllStatus status = ClearAllStatus::cleared;
      EraseOutcome erased;
      try {
        planning->schedule().cleanup(CraftCleanupScope::clearAll(), &erased);
      } catch (const CraftPersistenceFailure& failure) {
        status = failure.error() == CraftPersistenceError::cleanupInProgress ? ClearAllStatus::refused
                                                                             : ClearAllStatus::failed;
      } catch (const std::exception&) {
        status = ClearAllStatus::failed;
      }
      if (status == ClearAllStatus::cleared) {
        deleteErasedFiles(files, erased);
        scrubErasedContent(*database);
      }
      main->post([done, status] { done(status); });
    });
  };

  ZoneChangeObservers* zones = &zoneObservers_;
  more.watchZone = [zones](std::function<void()> changed) { return zones->add(std::move(changed)); };
  return settingsDataSections_;
}

}  // namespace orlune
