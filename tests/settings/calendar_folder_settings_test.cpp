#include "settings/calendar_folder_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "testing/temp_dir.h"

namespace orlune {
namespace {

TEST(CalendarFolderSettingsTest, DefaultsSaveAndLoad) {
  testing::TempDir dir;
  EXPECT_EQ(CalendarFolderSettings::defaultRoot({dir.path(), std::nullopt}), dir / "calendars");
  EXPECT_EQ(CalendarFolderSettings::defaultRoot({}), std::filesystem::path());
  CalendarFolderSettingsStore store(dir / "calendar-folders.json", dir / "calendars");
  std::optional<CalendarFolderSettingsError> error;
  EXPECT_EQ(store.load(&error), (CalendarFolderSettings{dir / "calendars", {}}));
  EXPECT_FALSE(error);
  const CalendarFolderSettings saved{"/home/me/.calendars", {"me@example.com", "Me@Work.example"}};
  ASSERT_TRUE(store.save(saved));
  EXPECT_EQ(store.load(&error), saved);
  EXPECT_FALSE(error);
  for (const auto source : {CalendarSourceChoice::desktop, CalendarSourceChoice::folder}) {
    const CalendarFolderSettings chosen{"/home/me/.calendars", {}, source, {"work-calendar", "birthdays"}};
    ASSERT_TRUE(store.save(chosen));
    EXPECT_EQ(store.load(&error), chosen);
    EXPECT_FALSE(error);
  }
  EXPECT_EQ(
      std::filesystem::status(dir / "calendar-folders.json").permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(CalendarFolderSettingsTest, ABadFileGivesTheDefaultsAndStaysAsItIs) {
  testing::TempDir dir;
  for (const char* text : {"not json", "[1]", R"({"root": 5})", R"({"ownAddresses": ["a", 3]})",
                           R"({"source": 1})", R"({"excludedDesktopCalendars": "a"})"}) {
    std::ofstream(dir / "calendar-folders.json") << text;
    CalendarFolderSettingsStore store(dir / "calendar-folders.json", "/default");
    std::optional<CalendarFolderSettingsError> error;
    EXPECT_EQ(store.load(&error), (CalendarFolderSettings{"/default", {}})) << text;
    EXPECT_EQ(error, CalendarFolderSettingsError::unreadable) << text;
  }
  CalendarFolderSettingsStore unwritable(dir / "missing-folder" / "calendar-folders.json", "/default");
  EXPECT_FALSE(unwritable.save({"/x", {}}));
}

// Automatic reads the desktop's calendars where their service is, unless a
// folder was read before: chosen, or written by a sync tool at the default
// place.
TEST(CalendarFolderSettingsTest, AutomaticComesToTheFolderReadBeforeElseTheDesktop) {
  testing::TempDir dir;
  const auto defaultRoot = dir / "calendars";
  using S = CalendarSourceChoice;
  struct Case {
    CalendarFolderSettings settings;
    bool defaultRootExists;
    bool desktopInstalled;
    S expected;
  };
  const std::vector<Case> cases{
      {{defaultRoot, {}}, false, true, S::desktop},
      {{defaultRoot, {}}, false, false, S::folder},
      {{defaultRoot, {}}, true, true, S::folder},
      {{"/home/me/.calendars", {}}, false, true, S::folder},
      {{"", {}}, false, true, S::desktop},
      {{"/home/me/.calendars", {}, S::desktop}, false, false, S::desktop},
      {{defaultRoot, {}, S::folder}, false, true, S::folder},
  };
  for (const auto& c : cases) {
    if (c.defaultRootExists) {
      std::filesystem::create_directories(defaultRoot);
    } else {
      std::filesystem::remove_all(defaultRoot);
    }
    EXPECT_EQ(resolvedCalendarSource(c.settings, defaultRoot, c.desktopInstalled), c.expected)
        << c.settings.root << " exists " << c.defaultRootExists << " desktop " << c.desktopInstalled;
  }
  // A choice a later version stored reads as automatic.
  std::ofstream(dir / "calendar-folders.json") << R"({"source": "cloud"})";
  EXPECT_EQ(CalendarFolderSettingsStore(dir / "calendar-folders.json", defaultRoot).load().source,
            S::automatic);
}

}  // namespace
}  // namespace orlune
