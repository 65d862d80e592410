#include "platform/desktop_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "testing/temp_dir.h"

namespace orlune {
namespace {

namespace fs = std::filesystem;
using Target = WorkItemOpener::Target;

class DesktopLauncherTest : public ::testing::Test {
 protected:
  DesktopLauncherTest() {
    // A stand-in for xdg-open and for an application: records its arguments,
    // one per line, and fails when asked to.
    makeScript(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/" +
                           std::string("opener.log") + "\"\n[ \"$1\" != https://fail.example/ ]\n");
    makeScript(
        appProgram,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/app.log\"\n");
    fs::create_directories(dir / "applications");
    std::ofstream(dir / "applications" / "my-app.desktop")
        << "[Desktop Entry]\nType=Application\nName=My App\nExec=\"" << appProgram.string()
        << "\" --open %U\n";
    DesktopLauncher::Options options;
    options.openerProgram = opener.string();
    options.applicationDirectories = {dir / "applications"};
    launcher = std::make_unique<DesktopLauncher>(options);
  }

  static void makeScript(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
  }

  bool open(const Target& target, const std::optional<std::string>& app = std::nullopt) {
    std::promise<bool> result;
    launcher->open(target, app, [&](bool ok) { result.set_value(ok); });
    return result.get_future().get();
  }

  // Lines of a log the child writes; waits for it to appear.
  std::vector<std::string> log(const char* name) {
    const fs::path path = dir / name;
    for (int i = 0; i < 200 && !fs::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    fs::remove(path);
    return lines;
  }

  testing::TempDir dir;
  fs::path opener = dir / "fake-open";
  fs::path appProgram = dir / "fake-app";
  std::unique_ptr<DesktopLauncher> launcher;
};

TEST_F(DesktopLauncherTest, LinksAndDocumentsGoToTheOpenerAsOneArgument) {
  EXPECT_TRUE(open({Target::Kind::link, "https://example.com/a?b=c&d=$(id);x"}));
  EXPECT_EQ(log("opener.log"), std::vector<std::string>{"https://example.com/a?b=c&d=$(id);x"});
  const fs::path document = dir / "My \"Report\" $HOME; rm.txt";
  std::ofstream(document) << "text";
  EXPECT_TRUE(open({Target::Kind::file, document.string()}));
  EXPECT_EQ(log("opener.log"), std::vector<std::string>{document.string()});
  EXPECT_FALSE(open({Target::Kind::link, "https://fail.example/"}));  // non-zero exit
}

TEST_F(DesktopLauncherTest, RefusesWhatWouldRunAProgram) {
  const fs::path script = dir / "run.sh";
  makeScript(script, "#!/bin/sh\n");
  const fs::path entry = dir / "evil.desktop";
  std::ofstream(entry) << "[Desktop Entry]\nExec=rm -rf ~\n";
  const fs::path disguised = dir / "notes.txt";
  fs::create_symlink(entry, disguised);
  for (const auto& target :
       {Target{Target::Kind::file, script.string()}, Target{Target::Kind::file, entry.string()},
        Target{Target::Kind::file, disguised.string()}, Target{Target::Kind::file, "relative.txt"},
        Target{Target::Kind::file, dir.path().string()}, Target{Target::Kind::link, "file:///etc/passwd"},
        Target{Target::Kind::link, "-https://x"}, Target{Target::Kind::link, "javascript:alert(1)"}}) {
    EXPECT_FALSE(open(target)) << target.text;
  }
  EXPECT_FALSE(fs::exists(dir / "opener.log"));
  EXPECT_TRUE(DesktopLauncher::isOpenableLink("mailto:someone@example.com"));
}

TEST_F(DesktopLauncherTest, ApplicationsStartFromTheirDesktopEntry) {
  const auto app = launcher->applicationURL("my-app");
  ASSERT_TRUE(app);
  EXPECT_FALSE(launcher->applicationURL("missing"));
  EXPECT_TRUE(open({Target::Kind::link, "https://example.com/x"}, app->string()));
  EXPECT_EQ(log("app.log"), (std::vector<std::string>{"--open", "https://example.com/x"}));
  std::promise<void> launched;
  launcher->launch(app->string(), [&] { launched.set_value(); });
  launched.get_future().get();
  EXPECT_EQ(log("app.log"), std::vector<std::string>{"--open"});
}

}  // namespace
}  // namespace orlune
