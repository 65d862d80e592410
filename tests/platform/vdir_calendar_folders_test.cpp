#include "platform/vdir_calendar_folders.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;

TEST(VdirCalendarFoldersTest, CalendarsAreVisibleFoldersThatReallyLieInsideTheRoot) {
  testing::TempDir dir;
  const fs::path root = fs::canonical(dir.path()) / "calendars";
  const fs::path outside = fs::canonical(dir.path()) / "elsewhere";
  for (const auto& folder : {root / "work", root / ".vdirsyncer", root / "archive" / "2023", outside})
    fs::create_directories(folder);
  std::ofstream(root / "notes.txt") << "x";
  fs::create_directory_symlink(root / "work", root / "alias");
  fs::create_directory_symlink(root / "archive" / "2023", root / "link-c");  // a chain that stays inside
  fs::create_directory_symlink(root / "link-c", root / "link-b");
  fs::create_directory_symlink(root / "link-b", root / "link-a");
  fs::create_directory_symlink(outside, root / "out");
  fs::create_directory_symlink("/dev", root / "devices");
  fs::create_directory_symlink(root, root / "self");
  fs::create_directory_symlink(root / "gone", root / "dangling");
  fs::create_directory_symlink(root / "loop", root / "loop");

  const std::vector<VdirCalendarFolder> expected = {
      {"alias", root / "work"},          {"archive", root / "archive"},     {"link-a", root / "archive/2023"},
      {"link-b", root / "archive/2023"}, {"link-c", root / "archive/2023"}, {"work", root / "work"},
  };
  EXPECT_EQ(vdirCalendarFolders(root, 100), expected);
  EXPECT_EQ(vdirCalendarFolders(root, 2),
            std::vector<VdirCalendarFolder>(expected.begin(), expected.begin() + 2));
  // A root reached through a link has the same calendars, found in the same places.
  fs::create_directory_symlink(root, dir.path() / "linked-root");
  EXPECT_EQ(vdirCalendarFolders(dir.path() / "linked-root", 100), expected);
  EXPECT_TRUE(vdirCalendarFolders(dir.path() / "missing", 100).empty());
}

TEST(VdirCalendarFoldersTest, OnlyEventFilesNamesAndColoursAreCalendarEntries) {
  struct Case {
    const char* name;
    bool entry;
  };
  const Case cases[] = {
      {"a.ics", true},         {"Meeting.ICS", true}, {"displayname", true},
      {"color", true},         {".a.ics", false},     {".ics", false},
      {"a.ics.tmp", false},    {"a.ics~", false},     {"ics", false},
      {"Displayname", false},  {"colour", false},     {"notes.txt", false},
      {".displayname", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isVdirCalendarEntryName(c.name), c.entry) << c.name;
}

TEST(VdirCalendarFoldersTest, ARootHoldingTheOwnDataFolderIsRefused) {
  testing::TempDir dir;
  const fs::path home = fs::canonical(dir.path());
  const fs::path data = home / "share" / "Orlune";
  fs::create_directories(data);
  fs::create_directories(home / "share" / "calendars" / "work");
  fs::create_directory_symlink(home / "share", home / "linked-share");
  struct Case {
    const char* name;
    fs::path root;
    fs::path dataFolder;
    bool refused;
  };
  const Case cases[] = {
      {"the data folder's parent", home / "share", data, true},
      {"the home folder", home, data, true},
      {"the data folder itself", data, data, true},
      {"a link to a folder holding it", home / "linked-share", data, true},
      {"the data folder named through a link", home / "share", home / "linked-share" / "Orlune", true},
      {"a data folder not made yet", home / "share", home / "share" / "Later" / "Orlune", true},
      {"a sibling", home / "share" / "calendars", data, false},
      {"a folder inside the data folder", data / "calendars", data, false},
      {"a root that does not exist", home / "missing", data, false},
      {"no data folder", home, fs::path(), false},
  };
  fs::create_directories(data / "calendars");
  for (const auto& c : cases) {
    const auto refusal = vdirRootRefusal(c.root, c.dataFolder);
    EXPECT_EQ(refusal.has_value(), c.refused) << c.name;
    if (refusal) {
      EXPECT_EQ(*refusal, VdirRootRefusal::holdsOwnData) << c.name;
    }
  }
  EXPECT_FALSE(vdirRootRefusalMessage(VdirRootRefusal::holdsOwnData).empty());
}

}  // namespace
}  // namespace orlune
