// The running app's launch and what follows it: a second launch during the
// catch-up, a change of time zone, and a damaged database refused with a
// dialog.

#include <gtest/gtest.h>
// Xlib defines None, which Google Test also names: it comes after.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "running_app.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;
using testing::runningAppEventually;
using testing::runningAppRows;
using testing::RunningAppSession;

std::string fileBytesOfLaunchTest(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class AppLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!session.unavailable().empty()) GTEST_SKIP() << session.unavailable();
  }
  // Whether a visible window of the app with this title is on the display.
  bool visibleWindowNamed(const std::string& title) {
    return session.desktop.run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
  }
  RunningAppSession session;
};

// The stored models are out of date, so launch catches up before it wires;
// onboarding is done, so only the start-up item shows. A second launch then
// ends at once, and the first shows the start-up window, which gives way to
// the main window once caught up.
TEST_F(AppLaunchTest, ASecondLaunchDuringTheCatchUpEndsAndTheFirstShowsTheStartUpWindow) {
  std::filesystem::create_directories(session.database().parent_path());
  std::filesystem::copy_file(testing::yearHistoryFixture(testing::YearHistoryShape::small()),
                             session.database());
  session.prepareDatabase([](const std::filesystem::path& file) {
    EXPECT_EQ(testing::runningAppSql(
                  file,
                  "DELETE FROM meta WHERE key IN ('streamModelRederived', 'taskGroupsRederived');"
                  "INSERT OR REPLACE INTO meta (key, value) VALUES ('onboardingCompleted', '1');"),
              "");
  });
  auto first = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(runningAppEventually(
      [&] { return session.appOutput().find("catching up on your history") != std::string::npos; }, 60s))
      << session.appOutput();
  EXPECT_FALSE(visibleWindowNamed("Orlune"));

  auto second = session.startApp({{"QT_QPA_PLATFORM", "xcb"}, {"DESKTOP_STARTUP_ID", "test-launch_TIME0"}});
  EXPECT_EQ(second.wait(20s), 0) << session.appOutput();
  EXPECT_TRUE(first.running());
  EXPECT_TRUE(runningAppEventually([&] { return visibleWindowNamed("Orlune"); }, 20s)) << session.appOutput();
  // Once caught up, the start-up window closes, recording runs and, since
  // the start-up window was up, the main window opens in its place.
  EXPECT_TRUE(session.waitUntilRecording(120s)) << session.appOutput();
  EXPECT_TRUE(runningAppEventually(
      [&] { return session.appOutput().find("main window shows") != std::string::npos; }, 20s))
      << session.appOutput();
  EXPECT_TRUE(visibleWindowNamed("Orlune"));
  const auto markers =
      runningAppRows(session.database(),
                     "SELECT value FROM meta WHERE key IN ('streamModelRederived', 'taskGroupsRederived') "
                     "ORDER BY key");
  ASSERT_EQ(markers.size(), 2U);
  EXPECT_EQ(markers[0][0], "8");
  EXPECT_EQ(markers[1][0], "3");
  ::kill(first.pid(), SIGTERM);
  EXPECT_EQ(first.wait(20s), 0);
}

// The zone link the app follows is one of the test's own (TZ names it). A
// new zone reaches the profile maintenance (a civil-time era in it) and
// capture (the next block is keyed in it: the two zones are 26 hours apart,
// so the day keys differ).
TEST_F(AppLaunchTest, AChangeOfTimeZoneReachesTheMaintenanceAndCapture) {
  const auto etc = session.dir.path() / "etc";
  std::filesystem::create_directories(etc);
  const auto link = etc / "localtime";
  std::filesystem::create_symlink("/usr/share/zoneinfo/Etc/GMT+12", link);
  session.prepareDatabase();

  Display* display = XOpenDisplay(session.desktop.display().c_str());
  ASSERT_NE(display, nullptr);
  const auto window = [&](const char* title, const char* instance, const char* windowClass) {
    const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 300, 200, 0, 0, 0);
    XClassHint hint{const_cast<char*>(instance), const_cast<char*>(windowClass)};
    XSetClassHint(display, w, &hint);
    XStoreName(display, w, title);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    XTextProperty machine;
    char* hostList[] = {host};
    XStringListToTextProperty(hostList, 1, &machine);
    XSetWMClientMachine(display, w, &machine);
    XFree(machine.value);
    const unsigned long pid = static_cast<unsigned long>(::getpid());
    XChangeProperty(display, w, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XMapWindow(display, w);
    XSync(display, False);
    return w;
  };
  const Window notes = window("Zone notes", "orlune-zone-notes", "OrluneZoneNotes");
  const Window sheet = window("Zone sheet", "orlune-zone-sheet", "OrluneZoneSheet");
  ASSERT_TRUE(session.desktop.run({"xdotool", "windowactivate", "--sync", std::to_string(notes)}));

  auto app = session.startApp({{"TZ", ":" + link.string()}});
  ASSERT_TRUE(session.waitUntilRecording()) << session.appOutput();
  ASSERT_TRUE(runningAppEventually(
      [&] {
        return !runningAppRows(session.database(),
                               "SELECT 1 FROM civil_time_eras WHERE zone_id = 'Etc/GMT+12'")
                    .empty();
      },
      30s))
      << session.appOutput();

  // Replaced as timedatectl does it: a new link renamed over the old one.
  std::filesystem::create_symlink("/usr/share/zoneinfo/Etc/GMT-14", etc / ".localtime.new");
  std::filesystem::rename(etc / ".localtime.new", link);
  const auto changedAt = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  EXPECT_TRUE(runningAppEventually(
      [&] { return session.appOutput().find("time zone is now Etc/GMT-14") != std::string::npos; }, 20s))
      << session.appOutput();
  EXPECT_TRUE(runningAppEventually(
      [&] {
        return !runningAppRows(session.database(),
                               "SELECT 1 FROM civil_time_eras WHERE zone_id = 'Etc/GMT-14'")
                    .empty();
      },
      30s))
      << session.appOutput();

  // Blocks started after the change carry the new zone's day.
  std::this_thread::sleep_for(6s);
  ASSERT_TRUE(session.desktop.run({"xdotool", "windowactivate", "--sync", std::to_string(sheet)}));
  std::this_thread::sleep_for(6s);
  ASSERT_TRUE(session.desktop.run({"xdotool", "windowactivate", "--sync", std::to_string(notes)}));
  const std::string after = "SELECT start_ts, day FROM blocks WHERE start_ts > " +
                            std::to_string(changedAt + 1000) + " ORDER BY start_ts";
  ASSERT_TRUE(runningAppEventually([&] { return !runningAppRows(session.database(), after).empty(); }, 30s))
      << session.appOutput();
  const auto newZone = *Calendar::inZone("Etc/GMT-14");
  for (const auto& row : runningAppRows(session.database(), after)) {
    EXPECT_EQ(row[1], dayKey(std::stoll(row[0]), newZone)) << row[0];
  }
  ::kill(app.pid(), SIGTERM);
  EXPECT_EQ(app.wait(20s), 0);
  XCloseDisplay(display);
}

// Launch refuses a damaged file before writing anything: one dialog names
// the cause, and the app ends with a failure once it is closed.
TEST_F(AppLaunchTest, ADamagedDatabaseIsRefusedWithOneDialogAndAFailure) {
  session.prepareDatabase([](const std::filesystem::path& file) {
    EXPECT_EQ(
        testing::runningAppSql(
            file,
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
            "INSERT INTO things (identity_key, label, kind) SELECT 'doc:' || printf('%040d', i), 'x', 'doc' "
            "FROM n;"
            "PRAGMA wal_checkpoint(TRUNCATE);"),
        "");
  });
  const auto pages = runningAppRows(session.database(),
                                    "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat "
                                    "WHERE pagetype = 'leaf' AND name = "
                                    "(SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                                    "'things' AND sql IS NULL) LIMIT 1 OFFSET 5");
  ASSERT_EQ(pages.size(), 1U);
  {
    std::mt19937 random(64);
    std::string noise(64, '\0');
    for (char& byte : noise) byte = static_cast<char>(random() & 0xff);
    std::fstream out(session.database(), std::ios::binary | std::ios::in | std::ios::out);
    out.seekp((std::stoll(pages[0][0]) - 1) * std::stoll(pages[0][1]));
    out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  const std::string damaged = fileBytesOfLaunchTest(session.database());

  auto app = session.startApp({{"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(runningAppEventually([&] { return visibleWindowNamed("Orlune stopped recording"); }, 60s))
      << session.appOutput();
  EXPECT_TRUE(app.running());
  // Closed with the keyboard, as a user would.
  std::optional<int> status;
  runningAppEventually(
      [&] {
        session.desktop.run({"xdotool", "search", "--onlyvisible", "--name", "^Orlune stopped recording$",
                             "windowfocus", "--sync"});
        session.desktop.run({"xdotool", "key", "Return"});
        status = app.wait(500ms);
        return status.has_value();
      },
      20s);
  EXPECT_EQ(status, 1) << session.appOutput();
  EXPECT_EQ(fileBytesOfLaunchTest(session.database()), damaged);
}

}  // namespace
}  // namespace orlune
