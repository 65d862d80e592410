// The home view on a real X server with a window manager: the keyboard
// walks the rail with Tab, Return opens pages and SETTINGS toggles back;
// the accessibility bus lists the rail's items with their names, selected
// state and the badge's spoken value.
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

#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

bool homeDesktopEventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 15s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

std::vector<std::string> homeDesktopLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The session's accessibility bus, switched on, on the private session bus.
class HomeDesktopAccessibilityBus {
 public:
  HomeDesktopAccessibilityBus(const std::string& sessionAddress, const std::string& display) {
    const std::string launcher = "/usr/libexec/at-spi-bus-launcher";
    if (::access(launcher.c_str(), X_OK) != 0) {
      unavailable_ = "at-spi2-core (the accessibility bus launcher) is not installed";
      return;
    }
    process_ = testing::ChildProcess::start({launcher, "--launch-immediately"},
                                            {{"DBUS_SESSION_BUS_ADDRESS", sessionAddress},
                                             {"DISPLAY", display},
                                             {"HOME", home_.path().string()},
                                             {"XDG_RUNTIME_DIR", home_.path().string()}});
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return;
    sd_bus_set_address(bus, sessionAddress.c_str());
    sd_bus_set_bus_client(bus, 1);
    const bool started = sd_bus_start(bus) >= 0 && homeDesktopEventually([&] {
                           sd_bus_error error = SD_BUS_ERROR_NULL;
                           const int r = sd_bus_set_property(bus, "org.a11y.Bus", "/org/a11y/bus",
                                                             "org.a11y.Status", "IsEnabled", &error, "b", 1);
                           sd_bus_error_free(&error);
                           return r >= 0;
                         });
    sd_bus_flush_close_unref(bus);
    if (!started) unavailable_ = "the accessibility bus launcher did not start";
  }
  const std::string& unavailable() const { return unavailable_; }
  const std::filesystem::path& home() const { return home_.path(); }

 private:
  testing::TempDir home_;
  testing::ChildProcess process_;
  std::string unavailable_;
};

class HomeViewDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!desktop_.available()) GTEST_SKIP() << desktop_.unavailable();
    if (!bus_.available()) GTEST_SKIP() << bus_.unavailable();
    if (!testing::findProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    accessibility_ = std::make_unique<HomeDesktopAccessibilityBus>(bus_.address(), desktop_.display());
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
    return homeDesktopEventually([&] {
      const auto lines = homeDesktopLines(report_);
      return !lines.empty() && lines.back() == line;
    });
  }

  std::string dump(pid_t pid) {
    const auto out = folder_.path() / "dump.txt";
    const std::string command = "/usr/bin/python3 " + std::string(ORLUNE_RAIL_DUMP_SCRIPT) + " " +
                                std::to_string(pid) + " > " + out.string() + " 2>&1";
    std::string text;
    homeDesktopEventually([&] {
      auto shell = testing::ChildProcess::start({"/bin/sh", "-c", command}, environment());
      shell.wait(20s);
      std::ifstream in(out);
      std::stringstream buffer;
      buffer << in.rdbuf();
      text = buffer.str();
      return text.find("SETTINGS") != std::string::npos;
    });
    return text;
  }

  testing::TestDesktop desktop_;
  testing::TestBus bus_;
  std::unique_ptr<HomeDesktopAccessibilityBus> accessibility_;
  testing::TempDir folder_;
  std::filesystem::path report_ = folder_.path() / "report.txt";
};

TEST_F(HomeViewDesktopTest, TabReachesTheRailReturnOpensPagesAndSettingsTogglesBack) {
  auto demo = startDemo({});
  ASSERT_GT(demo.pid(), 0);
  ASSERT_TRUE(homeDesktopEventually([&] { return !homeDesktopLines(report_).empty(); }));
  const std::string today = homeDesktopLines(report_).front();
  ASSERT_EQ(today.rfind("day:", 0), 0u) << today;
  ASSERT_TRUE(desktop_.run(
      {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Orlune$", "windowactivate", "--sync"}));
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
  ASSERT_TRUE(homeDesktopEventually([&] { return !homeDesktopLines(report_).empty(); }));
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
  ASSERT_TRUE(desktop_.run(
      {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Orlune$", "windowactivate", "--sync"}));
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

}  // namespace
}  // namespace orlune
