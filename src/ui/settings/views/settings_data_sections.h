#pragma once

#include <QPixmap>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "calendar/calendar_source_name.h"
#include "ui/settings/calendar_source_chooser_model.h"
#include "ui/settings/data_page_model.h"
#include "ui/settings/views/settings_page.h"

namespace orlune {

class CalendarEventService;
class PeopleService;
class RecordingSettingsStore;
class SettingsConfirmationDialog;
struct SettingsPageServices;

// What the Permissions, Privacy and Data pages use beyond the shared
// services. Every member may be absent: a page then stores its settings
// directly and skips what only the service does.
struct SettingsDataSections {
  RecordingSettingsStore* recordingSettings = nullptr;
  PeopleService* people = nullptr;
  CalendarEventService* calendar = nullptr;
  // Whether this build counts and sends usage data (it has an analytics
  // key); when not, the Privacy page says so and its switch stays off.
  bool usageCountsAvailable = true;
  std::function<void()> openAccessibilitySettings;
  std::function<void()> grantCalendarAccess;
  // Where the calendars are read from and choosing it (see
  // PermissionsSectionView::Inputs).
  std::function<CalendarSourceName()> calendarSource;
  std::function<void()> checkCalendarAgain;
  std::function<void(std::function<void(CalendarSourceChooserState)>)> loadCalendarSources;
  std::function<void(CalendarSourceChoice, std::function<void()> done)> chooseCalendarSource;
  // Answers whether a folder was chosen (and stored).
  std::function<void(std::function<void(bool chosen)> done)> chooseCalendarFolder;
  std::function<void(const std::string& calendar, bool counts, std::function<void()> done)>
      setCalendarCounted;
  std::function<void(std::function<void(ClearAllStatus)> done)> clearAllData;
  std::function<std::function<void()>(std::function<void()> changed)> watchZone;
  std::function<QPixmap(const std::string& bundleID, const std::filesystem::path& entry,
                        std::function<void()> arrived)>
      appIcon;
  std::function<void(std::string_view message)> log;
  // Tests answer confirmations; the app shows them.
  std::function<bool(SettingsConfirmationDialog&)> confirm;
};

// Adds the Permissions, Privacy and Data builders over the services. Their
// reads and writes run on the services' queue and answer on the main
// thread. `more` is read each time a page is built, so services that start
// later are used from then on.
void addSettingsDataSections(const SettingsPageServices& services,
                             std::shared_ptr<const SettingsDataSections> more,
                             std::map<SettingsSection::Body, SettingsPage::SectionBuilder>& sections);

}  // namespace orlune
