#include "settings/calendar_folder_settings.h"

#include <gtest/gtest.h>

#include <fstream>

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
  EXPECT_EQ(
      std::filesystem::status(dir / "calendar-folders.json").permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(CalendarFolderSettingsTest, ABadFileGivesTheDefaultsAndStaysAsItIs) {
  testing::TempDir dir;
  for (const char* text : {"not json", "[1]", R"({"root": 5})", R"({"ownAddresses": ["a", 3]})"}) {
    std::ofstream(dir / "calendar-folders.json") << text;
    CalendarFolderSettingsStore store(dir / "calendar-folders.json", "/default");
    std::optional<CalendarFolderSettingsError> error;
    EXPECT_EQ(store.load(&error), (CalendarFolderSettings{"/default", {}})) << text;
    EXPECT_EQ(error, CalendarFolderSettingsError::unreadable) << text;
  }
  CalendarFolderSettingsStore unwritable(dir / "missing-folder" / "calendar-folders.json", "/default");
  EXPECT_FALSE(unwritable.save({"/x", {}}));
}

}  // namespace
}  // namespace orlune
