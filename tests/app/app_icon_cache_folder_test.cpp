// Where the built app keeps the applications' icons: in the user's cache
// folder, which can be emptied, not in the data folder, which holds what
// cannot be made again. A copy an older version left in the data folder
// goes at start, and nothing else there is touched.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "capture/app_icon_cache.h"
#include "running_app.h"
#include "testing/desktop_services.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune::testing {
namespace {

using namespace std::chrono_literals;

std::string iconFolderFileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeIconFolderFile(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

ino_t iconFolderInode(const std::filesystem::path& file) {
  struct stat info = {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(AppIconCacheFolderTest, IconsAreMadeInTheCacheFolderAndTheDataFoldersOldCopyAloneGoes) {
  struct Case {
    const char* name;
    bool cacheHomeSet;
  };
  for (const Case& c : {Case{"XDG_CACHE_HOME set", true}, Case{"XDG_CACHE_HOME unset: ~/.cache", false}}) {
    SCOPED_TRACE(c.name);
    RunningAppSession session;
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
    session.prepareDatabase([](const std::filesystem::path& file) {
      EXPECT_EQ(
          runningAppSql(file, "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1')"),
          "");
    });
    const auto data = session.database().parent_path();
    const auto oldIcons = data / "AppIcons";
    // The old cache, as an older version left it, and the user's own files.
    writeIconFolderFile(oldIcons / "OrluneSketchPad.png", "an old icon");
    writeIconFolderFile(oldIcons / "org.gnome.Terminal.png", "another old icon");
    writeIconFolderFile(oldIcons / "app_20with_20spaces.png", "a third");
    writeIconFolderFile(data / "notes.txt", "what the week was for\n");
    writeIconFolderFile(data / "Exports" / "week-52.csv", "day,minutes\nMonday,412\n");
    const ino_t databaseInode = iconFolderInode(session.database());
    const auto home = session.dir.path() / "home";
    const auto givenCache = session.dir.path() / "cache";
    const auto icons = (c.cacheHomeSet ? givenCache : home / ".cache") / "Orlune" / "AppIcons";

    RunningAppWindows windows(session.desktop.display());
    ASSERT_TRUE(windows.ok());
    const std::string sketch = windows.create("Sketch.png", "orlune-sketch-pad", "OrluneSketchPad");
    windows.setIcon(sketch, 16, 16, 0xff3366ccUL);
    ASSERT_TRUE(session.activate(sketch));

    const auto log = session.dir.path() / "app.log";
    auto app = ChildProcess::start(
        {"/bin/sh", "-c",
         std::string(c.cacheHomeSet ? "" : "unset XDG_CACHE_HOME; ") + "exec \"$0\" >>\"$1\" 2>&1",
         ORLUNE_APP_BINARY, log.string()},
        session.environment());
    ASSERT_GT(app.pid(), 0);
    ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
    // Recording the sketch pad makes its icon.
    const auto iconsMade = [&] {
      std::error_code error;
      return !std::filesystem::is_empty(icons, error) && !error;
    };
    ASSERT_TRUE(runningAppEventually(iconsMade, 60s)) << session.appOutput();
    EXPECT_FALSE(std::filesystem::exists(oldIcons));
    // The sketch pad's block outlasts the shortest one kept (a second).
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(::kill(app.pid(), SIGTERM), 0);
    ASSERT_EQ(app.wait(30s), 0) << session.appOutput();

    // The icon is the recorded application's, made afresh from its window.
    const auto bundles = runningAppRows(
        session.database(), "SELECT DISTINCT bundle_id FROM blocks WHERE window_title = 'Sketch.png'");
    ASSERT_EQ(bundles.size(), 1U);
    const std::string icon = iconFolderFileText(icons / iconFileName(bundles.front().front()));
    EXPECT_TRUE(icon.starts_with("\x89PNG")) << icon;
    EXPECT_FALSE(std::filesystem::exists(c.cacheHomeSet ? home / ".cache" : givenCache / "Orlune"));
    // Everything else in the data folder is as it was.
    EXPECT_EQ(iconFolderFileText(data / "notes.txt"), "what the week was for\n");
    EXPECT_EQ(iconFolderFileText(data / "Exports" / "week-52.csv"), "day,minutes\nMonday,412\n");
    EXPECT_EQ(iconFolderInode(session.database()), databaseInode);
    EXPECT_EQ(runningAppRows(session.database(), "SELECT value FROM meta WHERE key = 'onboardingCompleted'"),
              (std::vector<std::vector<std::string>>{{"1"}}));
  }
}

}  // namespace
}  // namespace orlune::testing
