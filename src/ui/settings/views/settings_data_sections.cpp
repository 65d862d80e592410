#include "ui/settings/views/settings_data_sections.h"

#include <QLocale>
#include <chrono>
#include <exception>
#include <memory>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "calendar/calendar_event_service.h"
#include "database/days/day_key.h"
#include "database/sql/database_queue.h"
#include "services/people/people_service.h"
#include "settings/meta_store.h"
#include "settings/recording_settings_store.h"
#include "ui/settings/privacy_page_model.h"
#include "ui/settings/settings_write.h"
#include "ui/settings/views/data_section_view.h"
#include "ui/settings/views/permissions_section_view.h"
#include "ui/settings/views/privacy_section_view.h"
#include "ui/settings/views/settings_page_builder.h"

namespace orlune {

namespace {

// Runs `work` on the queue and hands its value (or `fallback` when it
// threw) to `done` on the main thread.
template <typename T>
void queuedRead(SerialExecutor& queue, MainExecutor& main, std::function<T()> work, T fallback,
                std::function<void(T)> done) {
  queue.post(
      [&main, work = std::move(work), fallback = std::move(fallback), done = std::move(done)]() mutable {
        T value = fallback;
        try {
          value = work();
        } catch (const std::exception&) {
        }
        main.post([done = std::move(done), value = std::move(value)]() mutable { done(std::move(value)); });
      });
}

}  // namespace

void addSettingsDataSections(const SettingsPageServices& s, std::shared_ptr<const SettingsDataSections> more,
                             std::map<SettingsSection::Body, SettingsPage::SectionBuilder>& sections) {
  using Body = SettingsSection::Body;
  const SettingsWrite write = queuedSettingsWrite(s.queue, s.main);
  DatabaseQueue* database = &s.database;
  SerialExecutor* queue = &s.queue;
  MainExecutor* main = &s.main;
  if (!more) more = std::make_shared<const SettingsDataSections>();

  sections[Body::permissions] = [s, more, write, database, queue, main](QWidget* parent) -> QWidget* {
    PermissionsSectionView::Inputs in{s.theme, s.localizer};
    in.permissions = s.permissions;
    in.readSwitches = [database, queue, main](std::function<void(bool, bool)> done) {
      queuedRead<std::pair<bool, bool>>(
          *queue, *main,
          [database] {
            const MetaStore meta(*database);
            return std::pair{meta.calendarEnabled(), meta.peopleEnabled()};
          },
          {false, false}, [done](std::pair<bool, bool> both) { done(both.first, both.second); });
    };
    CalendarEventService* calendar = more->calendar;
    in.setCalendarEnabled = [calendar, write, database](bool on, std::function<void(bool)> done) {
      if (calendar != nullptr) return calendar->setEnabled(on, std::move(done));
      write(
          [database, on] { database->write([on](Connection& c) { MetaStore::setCalendarEnabled(on, c); }); },
          std::move(done));
    };
    PeopleService* people = more->people;
    in.setPeopleEnabled = [people, write, database, queue](bool on, std::function<void(bool)> done) {
      if (people != nullptr) return people->setEnabled(on, *queue, std::move(done));
      write([database, on] { database->write([on](Connection& c) { (void)erasePeopleData(on, c); }); },
            std::move(done));
    };
    if (people != nullptr) {
      in.erasePeople = [people, queue](std::function<void(bool)> done) {
        // The service bumps its refresh generation before it erases, so a
        // refresh still running drops its names; the write runs on the queue.
        people->erase(*queue, std::move(done));
      };
    }
    in.openAccessibilitySettings = more->openAccessibilitySettings;
    in.grantCalendarAccess = more->grantCalendarAccess;
    in.calendarSource = more->calendarSource;
    in.checkCalendarAgain = more->checkCalendarAgain;
    in.loadCalendarSources = more->loadCalendarSources;
    in.chooseCalendarSource = more->chooseCalendarSource;
    if (auto choose = more->chooseCalendarFolder) {
      in.chooseCalendarFolder = [choose](std::function<void()> done) {
        choose([done](bool) {
          if (done) done();
        });
      };
    }
    in.setCalendarCounted = more->setCalendarCounted;
    in.log = more->log;
    in.confirm = more->confirm;
    return new PermissionsSectionView(std::move(in), parent);
  };

  sections[Body::privacy] = [s, more, write, database, queue, main](QWidget* parent) -> QWidget* {
    PrivacySectionView::Inputs in{s.theme, s.localizer};
    in.recordingSettings = more->recordingSettings;
    in.usageCountsAvailable = more->usageCountsAvailable;
    in.readUsageSharing = [database, queue, main](std::function<void(bool)> done) {
      queuedRead<bool>(
          *queue, *main,
          [database] {
            return usageSwitchShownOn(MetaStore(*database).read(MetaKey::analyticsEnabled), false);
          },
          false, std::move(done));
    };
    in.setUsageSharing = [write, database](bool on, std::function<void(bool)> done) {
      write([database,
             on] { MetaStore(*database).write(MetaKey::analyticsEnabled, std::string(on ? "1" : "0")); },
            std::move(done));
    };
    in.resetUsageID = [write, database](std::function<void(bool)> done) {
      write([database] { MetaStore(*database).write(MetaKey::usageInstallID, std::nullopt); },
            std::move(done));
    };
    in.readLedger = [database, queue, main](std::function<void(std::vector<EgressLogEntry>)> done) {
      queuedRead<std::vector<EgressLogEntry>>(
          *queue, *main,
          [database] { return database->read([](Connection& c) { return EgressLogEntry::fetchRecent(c); }); },
          {}, std::move(done));
    };
    in.appIcon = more->appIcon;
    in.log = more->log;
    return new PrivacySectionView(std::move(in), parent);
  };

  sections[Body::data] = [s, more, database, queue, main](QWidget* parent) -> QWidget* {
    DataSectionView::Inputs in{s.theme, s.localizer};
    in.recordingSettings = more->recordingSettings;
    in.countAffectedDays = [database, queue, main](RetentionPolicy policy,
                                                   std::function<void(std::optional<std::int64_t>)> done) {
      const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
      const std::string today = dayKey(nowMs, Calendar::current());
      queuedRead<std::optional<std::int64_t>>(
          *queue, *main,
          [database, policy, today] {
            return RecordingSettingsStore::countAffectedDays(*database, policy, today);
          },
          std::nullopt, std::move(done));
    };
    in.loadEras = [database, queue, main](std::function<void(std::vector<CivilTimeEra>)> done) {
      queuedRead<std::vector<CivilTimeEra>>(
          *queue, *main,
          [database] { return database->read([](Connection& c) { return CivilTimeEras::load(c); }); }, {},
          std::move(done));
    };
    in.locale = QLocale::system().name().toStdString();
    in.watchZone = more->watchZone;
    in.clearAll = more->clearAllData;
    in.log = more->log;
    in.confirm = more->confirm;
    return new DataSectionView(std::move(in), parent);
  };
}

}  // namespace orlune
