#include "platform/tray_host_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/desktop_services.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

TEST(WaybarStyleOptionTest, TheLastStyleTheCommandLineGivesCounts) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> style;
  };
  const std::vector<Case> cases = {
      {{"waybar"}, std::nullopt},
      {{"waybar", "-c", "config.jsonc"}, std::nullopt},
      {{"waybar", "-s", "bar.css"}, "bar.css"},
      {{"waybar", "--style", "/etc/bar.css"}, "/etc/bar.css"},
      {{"waybar", "--style=dark bar.css"}, "dark bar.css"},
      {{"waybar", "-s", "one.css", "--style", "two.css"}, "two.css"},
      {{"waybar", "-c", "-s"}, std::nullopt},  // -s as the config's value is no style
      {{"waybar", "-s"}, std::nullopt},        // an option without its value
      {{"waybar", "--style="}, std::nullopt},  // an empty name
      {{"waybar", "--", "-s", "after.css"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.arguments) line += a + " ";
    EXPECT_EQ(waybarStyleOption(c.arguments), c.style) << line;
  }
}

// A stand-in for a running waybar: a process whose command line names a
// style sheet, started in a folder of its own.
class RunningStyleOwner {
 public:
  RunningStyleOwner(const std::filesystem::path& folder, const std::string& style) {
    process_ = testing::ChildProcess::start({"/bin/sh", "-c",
                                             "cd \"$0\" && exec /bin/sh -c 'sleep 30; :' waybar -s \"$1\"",
                                             folder.string(), style});
    // Its command line is the inner shell's, named "waybar", once the outer
    // one has replaced itself.
    for (int i = 0; i < 200 && !started(); ++i) std::this_thread::sleep_for(10ms);
  }
  std::uint32_t pid() const { return static_cast<std::uint32_t>(process_.pid()); }
  bool started() const {
    std::ifstream file("/proc/" + std::to_string(process_.pid()) + "/cmdline");
    std::string argument;
    while (std::getline(file, argument, '\0'))
      if (argument == "waybar") return true;
    return false;
  }

 private:
  testing::ChildProcess process_;
};

// Sets an environment variable (or removes it) for the scope, and puts the
// test process's own value back after.
class EnvironmentValueForTest {
 public:
  EnvironmentValueForTest(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvironmentValueForTest() {
    if (saved_) {
      ::setenv(name_, saved_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  EnvironmentValueForTest(const EnvironmentValueForTest&) = delete;
  EnvironmentValueForTest& operator=(const EnvironmentValueForTest&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(WaybarStyleFileTest, TheSheetTheRunningBarWasGivenComesFirst) {
  testing::TempDir home;
  const auto folder = home / "bars";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "given.css") << "window#waybar { background: #fafafa; }";
  std::filesystem::create_directories(home / ".config/waybar");
  std::ofstream(home / ".config/waybar/style.css") << "window#waybar { background: #111111; }";
  const EnvironmentValueForTest homeForTest("HOME", home.path().c_str());
  const EnvironmentValueForTest noConfigHome("XDG_CONFIG_HOME", nullptr);

  // Named relative to the folder the bar was started in.
  RunningStyleOwner relative(folder, "given.css");
  ASSERT_TRUE(relative.started());
  auto style = readWaybarStyle(relative.pid());
  ASSERT_TRUE(style);
  EXPECT_EQ(style->file, folder / "given.css");
  EXPECT_EQ(style->sheet, "window#waybar { background: #fafafa; }");

  RunningStyleOwner absolute(home.path(), (folder / "given.css").string());
  ASSERT_TRUE(absolute.started());
  style = readWaybarStyle(absolute.pid());
  ASSERT_TRUE(style);
  EXPECT_EQ(style->file, folder / "given.css");

  // A sheet that cannot be read, or no bar known: where waybar looks first.
  RunningStyleOwner missing(folder, "missing.css");
  ASSERT_TRUE(missing.started());
  for (const std::uint32_t pid : {missing.pid(), 0u}) {
    style = readWaybarStyle(pid);
    ASSERT_TRUE(style);
    EXPECT_EQ(style->file, home / ".config/waybar/style.css");
  }
}

}  // namespace
}  // namespace orlune
