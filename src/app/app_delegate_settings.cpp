// What the Permissions, Privacy and Data pages of Settings reach of the
// running application.
#include <algorithm>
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

  // The calendar settings (where the calendars are read from, the folder,
  // the desktop calendars left out) are written off the main thread beside
  // the database; then the sync moves to what they say and the permission
  // is read again.
  auto updateCalendarSettings = [weak](std::function<void(CalendarFolderSettings&)> change,
                                       std::function<void()> done) {
    auto self = weak.lock();
    if (!self || !*self || !(*self)->folders_.applicationSupport || !(*self)->background_) {
      if (done) done();
      return;
    }
    AppDelegate& delegate = **self;
    const std::filesystem::path file =
        OrluneDatabase::directoryURL(delegate.folders_) / CalendarFolderSettingsStore::kFileName;
    const std::filesystem::path defaultRoot = CalendarFolderSettings::defaultRoot(delegate.folders_);
    QtMainExecutor* main = &delegate.mainExecutor_;
    delegate.background_->post(
        [weak, file, defaultRoot, main, change = std::move(change), done = std::move(done)] {
          const CalendarFolderSettingsStore store(file, defaultRoot);
          CalendarFolderSettings settings = store.load();
          change(settings);
          const bool stored = store.save(settings);
          main->post([weak, stored, done] {
            auto self = weak.lock();
            if (self && *self) {
              AppDelegate& delegate = **self;
              if (!stored) {
                delegate.logger_.log(LogCategory::Model, LogLevel::Error,
                                     "settings: the calendar settings could not be stored");
              } else {
                if (delegate.calendars_) delegate.calendars_->reloadFolderSettings();
                if (delegate.capture_) delegate.capture_->permissionMonitor().refreshCalendarPermission();
              }
            }
            if (done) done();
          });
        });
  };

  // A calendar folder is chosen in the desktop's folder chooser; choosing
  // one reads it from then on. Cancelling changes nothing.
  more.chooseCalendarFolder = [weak, updateCalendarSettings](std::function<void(bool)> done) {
    auto self = weak.lock();
    if (!self || !*self || !(*self)->folders_.applicationSupport) {
      if (done) done(false);
      return;
    }
    AppDelegate& delegate = **self;
    const std::filesystem::path file =
        OrluneDatabase::directoryURL(delegate.folders_) / CalendarFolderSettingsStore::kFileName;
    const CalendarFolderSettings stored =
        CalendarFolderSettingsStore(file, CalendarFolderSettings::defaultRoot(delegate.folders_)).load();
    const Localizer localizer;
    const QString title = QString::fromUtf8(localizer.text(permissions_texts::kChooseCalendarFolder).c_str());
    const FolderChooser choose = desktopFolderChooser({false, QString::fromStdString(stored.root.string())});
    choose(nullptr, title, title, [updateCalendarSettings, done](QStringList paths) {
      if (paths.isEmpty()) {
        if (done) done(false);
        return;
      }
      const std::filesystem::path root = paths.front().toStdString();
      updateCalendarSettings(
          [root](CalendarFolderSettings& settings) {
            settings.root = root;
            settings.source = CalendarSourceChoice::folder;
          },
          [done] {
            if (done) done(true);
          });
    });
  };
  more.grantCalendarAccess = [choose = more.chooseCalendarFolder] { choose({}); };
  more.calendarSource = [weak] {
    auto self = weak.lock();
    return self && *self && (*self)->calendars_ ? (*self)->calendars_->sourceName() : CalendarSourceName{};
  };
  // The desktop's calendars are read again at once, as at launch.
  more.checkCalendarAgain = [weak] {
    auto self = weak.lock();
    if (self && *self && (*self)->calendars_) (*self)->calendars_->reloadFolderSettings();
  };
  more.loadCalendarSources = [weak](std::function<void(CalendarSourceChooserState)> done) {
    auto self = weak.lock();
    if (!self || !*self || !(*self)->calendars_ || !(*self)->background_ ||
        !(*self)->folders_.applicationSupport)
      return;
    AppDelegate& delegate = **self;
    CalendarWiring* calendars = delegate.calendars_.get();
    const std::filesystem::path file =
        OrluneDatabase::directoryURL(delegate.folders_) / CalendarFolderSettingsStore::kFileName;
    const std::filesystem::path defaultRoot = CalendarFolderSettings::defaultRoot(delegate.folders_);
    QtMainExecutor* main = &delegate.mainExecutor_;
    delegate.background_->post([calendars, file, defaultRoot, main, done = std::move(done)] {
      const CalendarFolderSettings settings = CalendarFolderSettingsStore(file, defaultRoot).load();
      CalendarSourceChooserState state;
      state.desktopInstalled = calendars->desktopInstalled();
      state.source = resolvedCalendarSource(settings, defaultRoot, state.desktopInstalled);
      if (!settings.root.empty()) state.folder = calendarFolderDisplayPath(settings.root);
      if (state.source == CalendarSourceChoice::desktop) {
        if (auto listed = calendars->desktopCalendars()) {
          std::vector<DesktopCalendarChoice> choices;
          for (const auto& record : *listed) {
            const bool excluded =
                std::find(settings.excludedDesktopCalendars.begin(), settings.excludedDesktopCalendars.end(),
                          record.uid) != settings.excludedDesktopCalendars.end();
            choices.push_back({record.uid, record.displayName.empty() ? record.uid : record.displayName,
                               record.accountName, record.color, !excluded});
          }
          state.desktopCalendars = std::move(choices);
        }
      }
      main->post([done, state = std::move(state)] { done(state); });
    });
  };
  more.chooseCalendarSource = [updateCalendarSettings](CalendarSourceChoice source,
                                                       std::function<void()> done) {
    updateCalendarSettings([source](CalendarFolderSettings& settings) { settings.source = source; }, done);
  };
  more.setCalendarCounted = [updateCalendarSettings](const std::string& calendar, bool counts,
                                                     std::function<void()> done) {
    updateCalendarSettings(
        [calendar, counts](CalendarFolderSettings& settings) {
          settings.excludedDesktopCalendars =
              desktopCalendarsLeftOut(settings.excludedDesktopCalendars, calendar, counts);
        },
        done);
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
