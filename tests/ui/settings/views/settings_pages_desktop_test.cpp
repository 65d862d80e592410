// The Permissions and Data pages against the real things they read and
// change: assistive technologies switched off on a private session bus with
// its own accessibility bus, calendar roots that cannot be read as folders,
// and clearing all data on a copy of a recorded year.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <QLabel>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "capture/recording/accessibility_permission.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/upkeep/erase_all_data.h"
#include "platform/calendar_folder_permission.h"
#include "platform/desktop_permissions.h"
#include "privacy_pages_rig.h"
#include "settings/calendar_folder_settings.h"
#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "testing/year_history/year_history.h"
#include "ui/settings/views/data_section_view.h"
#include "ui/settings/views/permissions_section_view.h"
#include "ui/settings/views/settings_status_text.h"
#include "ui/settings/views/settings_switch.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using namespace testing_settings;

// Sets org.a11y.Status.IsEnabled on the session bus and reads it back; true
// once it reads `on`.
bool setAssistiveTechnologies(const std::string& address, bool on) {
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return false;
  sd_bus_set_address(bus, address.c_str());
  sd_bus_set_bus_client(bus, 1);
  bool done = false;
  if (sd_bus_start(bus) >= 0) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_set_property(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status", "IsEnabled", &error, "b",
                        on ? 1 : 0);
    sd_bus_error_free(&error);
    int value = -1;
    const int r = sd_bus_get_property_trivial(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                              "IsEnabled", &error, 'b', &value);
    sd_bus_error_free(&error);
    done = r >= 0 && (value != 0) == on;
  }
  sd_bus_flush_close_unref(bus);
  return done;
}

TEST(SettingsPagesDesktopTest, AccessibilityFollowsTheSessionBusAndTheCalendarTheChosenFolder) {
  testing::TestBus bus;
  if (!bus.available()) GTEST_SKIP() << bus.unavailable();
  const std::string launcher = "/usr/libexec/at-spi-bus-launcher";
  if (::access(launcher.c_str(), X_OK) != 0)
    GTEST_SKIP() << "at-spi2-core (the accessibility bus launcher) is not installed";
  testing::TempDir home;
  auto accessibilityBus = testing::ChildProcess::start(
      {launcher, "--launch-immediately"}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()},
                                           {"HOME", home.path().string()},
                                           // The private bus has no settings service.
                                           {"GSETTINGS_BACKEND", "memory"},
                                           {"XDG_RUNTIME_DIR", home.path().string()},
                                           {"XDG_CACHE_HOME", (home.path() / ".cache").string()}});
  // The launcher reads its stored setting while it starts: switch on until
  // the change holds.
  if (!testing::eventually([&] { return setAssistiveTechnologies(bus.address(), true); }, 10s))
    GTEST_SKIP() << "the accessibility bus launcher did not start";

  PrivacyPagesRig rig;
  DesktopPermissions desktop({bus.address(), 250ms});
  rig.readBlocked = [&desktop] { return std::optional<bool>(!desktop.accessibilityEnabled()); };
  const auto settingsFile = home.path() / CalendarFolderSettingsStore::kFileName;
  const auto defaultRoot = home.path() / "calendars";
  rig.readCalendar = [&] { return storedCalendarFolderPermission(settingsFile, defaultRoot); };
  rig.db.execute("INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1')");
  rig.readPermissions();
  auto page = rig.page(SettingsSection::Body::permissions);
  auto* view = page->findChild<PermissionsSectionView*>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(rig.pumpUntil([&] { return view->calendarSwitch()->isChecked(); }));
  EXPECT_EQ(view->accessibilityStatus()->text(), "Working");
  EXPECT_FALSE(view->accessibilityCallout()->isVisibleTo(view));

  // Switched off by the user's desktop.
  ASSERT_TRUE(setAssistiveTechnologies(bus.address(), false));
  rig.readPermissions();
  EXPECT_EQ(view->accessibilityStatus()->text(), "Not enabled");
  EXPECT_EQ(view->accessibilityStatus()->accessibleName(), "Accessibility: Not enabled");
  EXPECT_TRUE(view->accessibilityCallout()->isVisibleTo(view));
  // "Open Settings" switches them on again over the same bus.
  rig.sections->openAccessibilitySettings = [&] {
    if (!desktop.enableAccessibility())
      DesktopPermissions::openSettingsPane(AccessibilityPermission::kAccessibilitySettingsURL);
  };
  auto reopened = rig.page(SettingsSection::Body::permissions);
  view = reopened->findChild<PermissionsSectionView*>();
  ASSERT_TRUE(rig.pumpUntil([&] { return view->calendarSwitch()->isChecked(); }));
  view->accessibilityCallout()->findChild<QPushButton*>()->click();
  rig.readPermissions();
  EXPECT_EQ(view->accessibilityStatus()->text(), "Working");
  EXPECT_FALSE(view->accessibilityCallout()->isVisibleTo(view));

  // The calendar root as stored: running as the superuser, a folder without
  // permissions still reads, so what cannot be read is a file or a path
  // that is gone.
  const auto aFile = home.path() / "calendars.txt";
  std::ofstream(aFile) << "not a folder";
  const auto aFolder = home.path() / "synced";
  std::filesystem::create_directories(aFolder / "work");
  struct Case {
    std::optional<std::filesystem::path> root;  // nothing stored when absent
    CalendarPermissionState state;
    std::string_view shown;
    bool grantCallout;
    bool unreadableCallout;
  };
  using S = CalendarPermissionState;
  const Case cases[] = {
      {std::nullopt, S::notDetermined, "Not granted", true, false},
      {aFile, S::denied, "Can't be read", false, true},
      {home.path() / "gone", S::denied, "Can't be read", false, true},
      {aFolder, S::granted, "Working", false, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(settingsFile);
    if (c.root) {
      ASSERT_TRUE(CalendarFolderSettingsStore(settingsFile, defaultRoot).save({*c.root, {}}));
    }
    rig.readPermissions();
    const std::string label = c.root ? c.root->string() : "no folder chosen";
    EXPECT_EQ(rig.permissions->calendarPermission(), c.state) << label;
    EXPECT_EQ(view->calendarStatus()->text().toStdString(), c.shown) << label;
    EXPECT_EQ(view->calendarGrantCallout()->isVisibleTo(view), c.grantCallout) << label;
    EXPECT_EQ(view->calendarUnreadableCallout()->isVisibleTo(view), c.unreadableCallout) << label;
  }
}

TEST(SettingsPagesDesktopTest, ClearingAllDataEmptiesACopyOfARecordedYear) {
  testing::YearHistoryCopy copy(testing::YearHistoryShape::small());
  auto database = DatabaseQueue::open(copy.path());
  ASSERT_TRUE(database);
  const std::vector<std::string> recorded = {"blocks", "things", "events", "day_rollups"};
  const auto count = [&](const std::string& table) {
    return database->read(
        [&](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM " + table).value_or(-1); });
  };
  for (const auto& table : recorded) ASSERT_GT(count(table), 0) << table;

  PrivacyPagesRig rig;
  std::jthread worker;
  rig.sections->clearAllData = [&](std::function<void(ClearAllStatus)> done) {
    worker = std::jthread([&database, &rig, done = std::move(done)] {
      ClearAllStatus status = ClearAllStatus::cleared;
      try {
        database->write([](Connection& c) { (void)eraseAllData(1'750'000'000'000, c); });
      } catch (const std::exception&) {
        status = ClearAllStatus::failed;
      }
      rig.main.post([done, status] { done(status); });
    });
  };
  rig.confirmations.answer = true;
  auto page = rig.page(SettingsSection::Body::data);
  auto* view = page->findChild<DataSectionView*>();
  ASSERT_NE(view, nullptr);
  view->clearButton()->click();
  EXPECT_EQ(rig.confirmations.titles, std::vector<std::string>{"Clear all journal data?"});
  ASSERT_TRUE(rig.pumpUntil([&] { return view->clearStatusText() != "Clearing all data…"; }));
  EXPECT_EQ(view->clearStatusText(), "All data was cleared.");
  for (const auto& table : recorded) EXPECT_EQ(count(table), 0) << table;
  for (const auto& table : {"egress_log", "site_identity", "stream_membership_evidence"})
    EXPECT_EQ(count(table), 0) << table;
}

}  // namespace
}  // namespace orlune
