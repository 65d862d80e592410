#include "app/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/graphical_session.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths/tree_paths.h"

namespace orlune {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, ReadsItsOwnOptionsAndLeavesQtsOptionsToQt) {
  struct Case {
    std::vector<std::string_view> arguments;
    CommandLine expected;
  };
  const std::vector<Case> cases = {
      {{}, {Action::run, ""}},
      {{"--help"}, {Action::showHelp, ""}},
      {{"-h"}, {Action::showHelp, ""}},
      {{"--version"}, {Action::showVersion, ""}},
      {{"-v"}, {Action::showVersion, ""}},
      {{"--version", "--help"}, {Action::showHelp, ""}},
      {{"-platform", "offscreen"}, {Action::run, ""}},
      {{"--platform=offscreen", "-style", "fusion", "-reverse"}, {Action::run, ""}},
      {{"-session", "1234abcd", "--version"}, {Action::showVersion, ""}},
      {{"--bogus"}, {Action::usageError, "--bogus"}},
      {{"-x"}, {Action::usageError, "-x"}},
      {{"notes.txt"}, {Action::usageError, "notes.txt"}},
      {{"-"}, {Action::usageError, "-"}},
      {{"-platform"}, {Action::usageError, "-platform"}},
      {{"--reverse=1"}, {Action::usageError, "--reverse=1"}},
      {{"--help", "--bogus"}, {Action::usageError, "--bogus"}},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (auto argument : c.arguments) shown += std::string(argument) + " ";
    EXPECT_EQ(parseCommandLine(c.arguments), c.expected) << shown;
  }
}

TEST(GraphicalSessionTest, TheDisplayComesFromTheEnvironment) {
  using Environment = std::map<std::string, std::string>;
  struct Case {
    Environment environment;
    DisplayKind expected;
  };
  const std::vector<Case> cases = {
      {{}, DisplayKind::none},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, DisplayKind::none},
      {{{"DISPLAY", ":3"}}, DisplayKind::x11},
      {{{"WAYLAND_DISPLAY", "wayland-1"}}, DisplayKind::wayland},
      {{{"WAYLAND_DISPLAY", "wayland-1"}, {"DISPLAY", ":0"}}, DisplayKind::wayland},
      {{{"QT_QPA_PLATFORM", "offscreen"}}, DisplayKind::notNeeded},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-1"}}, DisplayKind::none},
      {{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":0"}}, DisplayKind::x11},
      {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, DisplayKind::x11},
      {{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w"}}, DisplayKind::wayland},
  };
  for (const auto& c : cases) {
    const auto lookup = [&c](const char* name) -> std::optional<std::string> {
      const auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    std::string shown;
    for (const auto& [name, value] : c.environment) shown += name + "=" + value + " ";
    EXPECT_EQ(displayKindFromEnvironment(lookup), c.expected) << shown;
  }
}

struct Finished {
  int status = -1;
  std::string output;
};

// Runs the app with only `environment` (and its arguments), output and errors
// together, and waits for it to end.
Finished runApp(const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& environment) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    std::vector<std::string> argvText = {ORLUNE_APP_BINARY};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& text : argvText) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (const auto& [name, value] : environment) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  Finished finished;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) finished.output.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return finished;
}

TEST(CommandLineTest, TheAppAnswersItsOptionsAndAMissingDisplayWithoutStarting) {
  testing::TempDir home;
  const std::map<std::string, std::string> environment = {
      {"HOME", home.path().string()},
      {"XDG_DATA_HOME", (home.path() / "data").string()},
      {"XDG_CONFIG_HOME", (home.path() / "config").string()},
      {"XDG_CACHE_HOME", (home.path() / "cache").string()},
      {"PATH", "/usr/bin:/bin"},
      {"ASAN_OPTIONS", "detect_leaks=0"},
  };

  const auto version = runApp({"--version"}, environment);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, commandLineVersion());
  EXPECT_TRUE(version.output.starts_with("Orlune ")) << version.output;

  const auto help = runApp({"--help"}, environment);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output, commandLineUsage());

  const auto unknown = runApp({"--record-everything"}, environment);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.output, "orlune: unrecognised argument '--record-everything'\n\n" + commandLineUsage());

  const auto noDisplay = runApp({}, environment);
  EXPECT_EQ(noDisplay.status, 1);
  EXPECT_EQ(noDisplay.output, std::string(kNoGraphicalSessionMessage) + "\n");

  auto deadDisplay = environment;
  deadDisplay["DISPLAY"] = ":" + std::to_string(9000 + ::getpid() % 1000);
  const auto unreachable = runApp({}, deadDisplay);
  EXPECT_EQ(unreachable.status, 1);
  EXPECT_EQ(unreachable.output, std::string(kNoGraphicalSessionMessage) + "\n");

  // None of these starts made the data folder, nor left a crash record.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "data" / "Orlune"));
  EXPECT_FALSE(std::filesystem::exists(home.path() / "cache" / "Orlune"));
}

// A display that the start finds named but Qt cannot connect to (it went
// between the two, or was never there) ends the start as one without a
// display: status 1, the message, and no crash record for the next launch
// to report, though the crash handler was installed by then.
TEST(CommandLineTest, ADisplayQtCannotReachEndsTheStartWithoutACrashRecord) {
  testing::TempDir home;
  const std::filesystem::path runtime = home.path() / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  const std::map<std::string, std::string> environment = {
      {"HOME", home.path().string()},
      {"XDG_DATA_HOME", (home.path() / "data").string()},
      {"XDG_CONFIG_HOME", (home.path() / "config").string()},
      {"XDG_CACHE_HOME", (home.path() / "cache").string()},
      {"XDG_RUNTIME_DIR", runtime.string()},
      {"WAYLAND_DISPLAY", "wayland-" + std::to_string(9000 + ::getpid() % 1000)},
      {"QT_QPA_PLATFORM", "wayland"},
      {"PATH", "/usr/bin:/bin"},
      {"ASAN_OPTIONS", "detect_leaks=0"},
  };
  const auto started = runApp({}, environment);
  EXPECT_EQ(started.status, 1) << started.output;
  EXPECT_NE(started.output.find(kNoGraphicalSessionMessage), std::string::npos) << started.output;
  const std::filesystem::path folder = home.path() / "data" / "Orlune";
  if (std::filesystem::exists(folder)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_FALSE(entry.path().filename().string().starts_with("crash-"))
          << "crash record left: " << entry.path();
  }
}

}  // namespace
}  // namespace orlune
