// The home view on a real X server with a window manager: the keyboard
// walks the rail with Tab, Return opens pages and SETTINGS toggles back;
// the accessibility bus lists the rail's items with their names, selected
// state and the badge's spoken value; while the day page's detail shows,
// the rail is not read, and after Escape closes it the rail is back.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/accessibility_bus.h"
#include "testing/desktop_services.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

class HomeViewDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    if (!bus_.available()) GTEST_SKIP() << bus_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    accessibility_ = std::make_unique<testing::TestAccessibilityBus>(bus_.address(), desktop_.display());
    if (!accessibility_->unavailable().empty()) GTEST_SKIP() << accessibility_->unavailable();
  }

  std::map<std::string, std::string> environment() const {
    return {{"DISPLAY", desktop_.display()},
            {"DBUS_SESSION_BUS_ADDRESS", bus_.address()},
            {"HOME", accessibility_->home().string()},
            {"XDG_RUNTIME_DIR", accessibility_->home().string()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
            {"QT_ACCESSIBILITY", "1"}};
  }

  testing::ChildProcess startDemo(const std::vector<std::string>& extra) {
    std::vector<std::string> argv{ORLUNE_HOME_VIEW_DEMO, "--report", report_.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return testing::ChildProcess::start(argv, environment());
  }

  // Keys to the focused window, one after the other.
  bool keys(const std::vector<std::string>& names) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "120"};
    argv.insert(argv.end(), names.begin(), names.end());
    return desktop_.run(argv);
  }

  bool lastReportIs(const std::string& line) {
    return testing::eventually([&] {
      const auto lines = testing::readLines(report_);
      return !lines.empty() && lines.back() == line;
    });
  }

  // The accessibility dump script's output in `mode`, once `done` holds of
  // it (or the last try's).
  std::string dumpOnce(const std::string& mode, pid_t pid,
                       const std::function<bool(const std::string&)>& done) {
    return testing::accessibilityDump(mode, pid, environment(), done);
  }

  // The named elements, once `done` holds of them.
  std::string namedDump(pid_t pid, const std::function<bool(const std::string&)>& done) {
    return dumpOnce("named", pid, done);
  }

  // The buttons, once the rail's are there.
  std::string dump(pid_t pid) {
    return dumpOnce("buttons", pid,
                    [](const std::string& text) { return text.find("SETTINGS") != std::string::npos; });
  }

  testing::TestDesktop desktop_;
  testing::TestBus bus_;
  std::unique_ptr<testing::TestAccessibilityBus> accessibility_;
  testing::TempDir folder_;
  std::filesystem::path report_ = folder_.path() / "report.txt";
};

TEST_F(HomeViewDesktopTest, TabReachesTheRailReturnOpensPagesAndSettingsTogglesBack) {
  auto demo = startDemo({});
  ASSERT_GT(demo.pid(), 0);
  ASSERT_TRUE(testing::eventually([&] { return !testing::readLines(report_).empty(); }));
  const std::string today = testing::readLines(report_).front();
  ASSERT_EQ(today.rfind("day:", 0), 0u) << today;
  ASSERT_TRUE(desktop_.activate("^Orlune$"));
  // The window opens with TODAY focused; Tab moves on to STREAMS.
  ASSERT_TRUE(keys({"Tab", "Return"}));
  EXPECT_TRUE(lastReportIs("streams recording"));
  // On to INSIGHTS, PLAN, YOU and SETTINGS.
  ASSERT_TRUE(keys({"Tab", "Tab", "Tab", "Tab", "Return"}));
  EXPECT_TRUE(lastReportIs("settings recording"));
  // The sections follow SETTINGS: Appearance, Categories; Space presses too.
  ASSERT_TRUE(keys({"Tab", "Tab", "space"}));
  EXPECT_TRUE(lastReportIs("settings categories"));
  // Back to SETTINGS: it leaves Settings for the page it was opened from.
  ASSERT_TRUE(keys({"shift+Tab", "shift+Tab", "Return"}));
  EXPECT_TRUE(lastReportIs("streams categories"));
}

TEST_F(HomeViewDesktopTest, TheAccessibilityBusListsTheRailsItems) {
  if (!desktop_.run({"/usr/bin/python3", "-c", "import pyatspi"}))
    GTEST_SKIP() << "python3-pyatspi is not installed";
  auto demo = startDemo({"--badge"});
  ASSERT_GT(demo.pid(), 0);
  ASSERT_TRUE(testing::eventually([&] { return !testing::readLines(report_).empty(); }));
  const std::string text = dump(demo.pid());
  const std::string badge = "Apps or sites need a category";
  for (const std::string& line :
       std::vector<std::string>{"TODAY\tselected\t", "STREAMS\t-\t", "INSIGHTS\t-\t", "PLAN\t-\t", "YOU\t-\t",
                                "SETTINGS\t-\t" + badge}) {
    EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\n" << text;
  }
  // Folded section rows are named too.
  EXPECT_EQ(("\n" + text).find("\n\t"), std::string::npos) << "a button without a name:\n" << text;
  // Settings open: SETTINGS and Categories carry the badge; the section list
  // is exposed with the selected section.
  ASSERT_TRUE(desktop_.activate("^Orlune$"));
  ASSERT_TRUE(keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Return"}));
  ASSERT_TRUE(lastReportIs("settings recording"));
  const std::string open = dump(demo.pid());
  for (const std::string& line :
       std::vector<std::string>{"TODAY\t-\t", "SETTINGS\tselected\t" + badge, "Categories\t-\t" + badge,
                                "Recording\tselected\t", "Personal and work\t-\t"}) {
    EXPECT_NE(open.find(line + "\n"), std::string::npos) << line << "\n" << open;
  }
  std::ofstream(folder_.path() / "kept.txt") << text << open;
  if (const char* keep = std::getenv("ORLUNE_GRAB_DIR"); keep && *keep) {
    std::ofstream(std::filesystem::path(keep) / "rail-accessibility.txt") << text << "--\n" << open;
  }
}

TEST_F(HomeViewDesktopTest, WhileTheDaysDetailShowsTheRailIsNotRead) {
  if (!desktop_.run({"/usr/bin/python3", "-c", "import pyatspi"}))
    GTEST_SKIP() << "python3-pyatspi is not installed";
  auto demo = startDemo({"--open-detail"});
  ASSERT_GT(demo.pid(), 0);
  ASSERT_TRUE(testing::eventually([&] {
    for (const std::string& line : testing::readLines(report_))
      if (line == "detail shown") return true;
    return false;
  }));
  const std::string open = namedDump(
      demo.pid(), [](const std::string& text) { return text.find("Day details") != std::string::npos; });
  EXPECT_NE(open.find("Day details"), std::string::npos) << open;
  for (const char* hidden : {"\tTODAY\n", "\tSETTINGS\n", "\tNavigation\n", "\tSelected day summary\n"})
    EXPECT_EQ(open.find(hidden), std::string::npos) << hidden << " is read under the detail\n" << open;

  // Escape closes the detail from the keyboard; the rail is read again.
  ASSERT_TRUE(desktop_.activate("^Orlune$"));
  ASSERT_TRUE(keys({"Escape"}));
  EXPECT_TRUE(lastReportIs("detail closed"));
  const std::string closed = namedDump(
      demo.pid(), [](const std::string& text) { return text.find("\tTODAY\n") != std::string::npos; });
  EXPECT_NE(closed.find("\tTODAY\n"), std::string::npos) << closed;
  EXPECT_EQ(closed.find("Day details"), std::string::npos) << closed;
  if (const char* keep = std::getenv("ORLUNE_GRAB_DIR"); keep && *keep) {
    std::ofstream(std::filesystem::path(keep) / "rail-under-detail-accessibility.txt") << open << "--\n"
                                                                                       << closed;
  }
}

}  // namespace
}  // namespace orlune
