// The Permissions, Privacy and Data pages over a migrated database, with
// the stores and the permission monitor they read, the confirmations they
// ask and what they log.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "base/calendar.h"
#include "base/main_executor.h"
#include "base/manual_clock.h"
#include "base/serial_executor.h"
#include "capture/recording/permission_monitor.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "services/login_item/login_item_service.h"
#include "settings/appearance_store.h"
#include "settings/recording_settings_store.h"
#include "settings/settings_store.h"
#include "settings_stores_rig.h"
#include "testing/database/migrated_test_database.h"
#include "testing/qt_test_application.h"
#include "ui/settings/views/data_section_view.h"
#include "ui/settings/views/permissions_section_view.h"
#include "ui/settings/views/privacy_section_view.h"
#include "ui/settings/views/settings_confirmation_dialog.h"
#include "ui/settings/views/settings_data_sections.h"
#include "ui/settings/views/settings_page_builder.h"
#include "ui/settings/views/settings_status_text.h"
#include "ui/settings/views/settings_switch.h"
#include "ui/shell/history_selection_store.h"
#include "ui/shell/history_window_rules.h"
#include "ui/shell/navigation_rail_model.h"
#include "ui/theme/views/live_theme.h"
#include "ui/theme/views/qt_theme.h"

namespace orlune::testing_settings {

class NoLoginItem final : public LoginItemControlling {
 public:
  LoginItemStatus status() const override { return LoginItemStatus::notRegistered; }
  void registerLoginItem() override {}
  void unregisterLoginItem() override {}
};

// What the pages' confirmations were asked, and the answer they get.
struct Confirmations {
  bool answer = false;
  std::vector<std::string> titles;
  std::function<void(SettingsConfirmationDialog&)> look;
  bool operator()(SettingsConfirmationDialog& dialog) {
    titles.push_back(dialog.title().toStdString());
    if (look) look(dialog);
    return answer;
  }
};

struct PrivacyPagesRig : SettingsStoresRig<NoLoginItem> {
  PrivacyPagesRig() : SettingsStoresRig("privacy-pages-test") {
    testing::qtTestApplication();
    RecordingSettingsStore::Dependencies deps;
    deps.database = &db.queue();
    deps.mainExecutor = &main;
    deps.applyExclusions = [this](const std::set<std::string>& ids) { captured.push_back(ids); };
    deps.loadInstalledApplications = [](auto completion) {
      completion({{"firefox.desktop", "Firefox", "/usr/share/applications/firefox.desktop"},
                  {"org.gnome.TextEditor.desktop", "Text Editor", "/usr/share/applications/te.desktop"},
                  {"xterm.desktop", "XTerm", "/usr/share/applications/xterm.desktop"}});
    };
    deps.nowMs = [] {
      return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
    };
    deps.today = [] { return std::string("2025-03-31"); };
    deps.cleanup = [this](std::string cutoff, std::function<void(std::int64_t)> done) {
      purges.push_back(cutoff);
      done(0);
    };
    recording = std::make_unique<RecordingSettingsStore>(std::move(deps));
    PermissionMonitor::Dependencies monitor;
    monitor.main = &main;
    monitor.runInBackground = [](std::function<void()> job) { job(); };
    monitor.readAccessibilityBlocked = [this] {
      return readBlocked ? readBlocked() : std::optional<bool>(blocked);
    };
    monitor.readNotificationPermission = [] { return NotificationPermissionState::authorized; };
    monitor.readCalendarPermission = [this] { return readCalendar ? readCalendar() : calendarPermission; };
    monitor.readFocusActive = [] { return false; };
    permissions = std::make_unique<PermissionMonitor>(std::move(monitor));
    sections = std::make_shared<SettingsDataSections>();
    sections->recordingSettings = recording.get();
    sections->confirm = [this](SettingsConfirmationDialog& dialog) { return confirmations(dialog); };
    sections->openAccessibilitySettings = [this] { ++accessibilityOpened; };
    sections->grantCalendarAccess = [this] { ++calendarChooser; };
    sections->log = [this](std::string_view message) { logged.emplace_back(message); };
    pump();
  }

  // The monitor reads the permissions again.
  void readPermissions() {
    permissions->pollOnce();
    permissions->refreshCalendarPermission();
    pump();
  }

  SettingsPageServices services() {
    SettingsPageServices s{theme_, localizer,  selection, settings, appearance,
                           logins, db.queue(), queue,     main};
    s.permissions = permissions.get();
    s.dataSections = sections;
    return s;
  }
  std::unique_ptr<SettingsPage> page(SettingsSection::Body body) {
    selection.setSettingsSection(SettingsSection::of(body));
    std::unique_ptr<SettingsPage> made(makeSettingsPage(services()));
    made->resize(kHistoryWindowContentSize.width - NavigationRailMetrics::width,
                 kHistoryWindowContentSize.height);
    made->show();
    pump();
    return made;
  }

  // Every write of a `meta` row fails while refused, as a full disk would.
  void refuseMetaWrites(bool refuse) {
    if (refuse) {
      db.execute(
          "CREATE TRIGGER refuse_meta_insert BEFORE INSERT ON meta BEGIN SELECT RAISE(ABORT, 'refused'); "
          "END");
      db.execute(
          "CREATE TRIGGER refuse_meta_update BEFORE UPDATE ON meta BEGIN SELECT RAISE(ABORT, 'refused'); "
          "END");
      db.execute(
          "CREATE TRIGGER refuse_meta_delete BEFORE DELETE ON meta BEGIN SELECT RAISE(ABORT, 'refused'); "
          "END");
    } else {
      db.execute("DROP TRIGGER refuse_meta_insert");
      db.execute("DROP TRIGGER refuse_meta_update");
      db.execute("DROP TRIGGER refuse_meta_delete");
    }
  }

  std::vector<std::set<std::string>> captured;
  std::vector<std::string> purges;
  std::unique_ptr<RecordingSettingsStore> recording;
  bool blocked = false;
  CalendarPermissionState calendarPermission = CalendarPermissionState::unknown;
  // Where set, the monitor reads these instead of the two fields above.
  std::function<std::optional<bool>()> readBlocked;
  std::function<CalendarPermissionState()> readCalendar;
  std::unique_ptr<PermissionMonitor> permissions;
  std::shared_ptr<SettingsDataSections> sections;
  Confirmations confirmations;
  int accessibilityOpened = 0;
  int calendarChooser = 0;
  std::vector<std::string> logged;
};

}  // namespace orlune::testing_settings
