#include "platform/calendar_folder_permission.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_dir.h"

namespace orlune {
namespace {

TEST(CalendarFolderPermissionTest, NotChosenReadableOrDenied) {
  testing::TempDir dir;
  const auto readable = dir.path() / "calendars";
  std::filesystem::create_directories(readable / "work");
  const auto file = dir.path() / "a-file";
  std::ofstream(file) << "x";
  const auto defaultRoot = dir.path() / "default";
  using S = CalendarPermissionState;
  struct Case {
    std::filesystem::path root;
    S state;
  };
  const Case cases[] = {
      {{}, S::notDetermined}, {defaultRoot, S::notDetermined},   // no sync tool made it yet
      {readable, S::granted}, {dir.path() / "gone", S::denied},  // chosen, then removed
      {file, S::denied},
  };
  for (const auto& c : cases) EXPECT_EQ(calendarFolderPermission(c.root, defaultRoot), c.state) << c.root;

  std::filesystem::create_directories(defaultRoot);
  EXPECT_EQ(calendarFolderPermission(defaultRoot, defaultRoot), S::granted);
}

TEST(CalendarFolderPermissionTest, AFolderChosenSinceStartCounts) {
  testing::TempDir dir;
  const auto settingsFile = dir.path() / CalendarFolderSettingsStore::kFileName;
  const auto defaultRoot = dir.path() / "default";
  EXPECT_EQ(storedCalendarFolderPermission(settingsFile, defaultRoot),
            CalendarPermissionState::notDetermined);
  const auto chosen = dir.path() / "chosen";
  std::filesystem::create_directories(chosen);
  ASSERT_TRUE(CalendarFolderSettingsStore(settingsFile, defaultRoot).save({chosen, {}}));
  EXPECT_EQ(storedCalendarFolderPermission(settingsFile, defaultRoot), CalendarPermissionState::granted);
  std::filesystem::remove(chosen);
  EXPECT_EQ(storedCalendarFolderPermission(settingsFile, defaultRoot), CalendarPermissionState::denied);
}

}  // namespace
}  // namespace orlune
