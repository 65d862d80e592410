// The desktop's detached threads (the installed-applications scan, the wait
// for a started program) hand their result to a callback that posts to its
// owner's main executor. An owner that goes before the thread ends closes its
// gate first: the late result reaches nothing of it (run under the address
// sanitizer, a post through the freed executor is an error).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/lifetime_gate.h"
#include "base/main_executor.h"
#include "platform/desktop_launcher.h"
#include "platform/installed_applications.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

using namespace std::chrono_literals;

// What owns the main executor, as the application's delegate does.
struct Owner {
  ManualMainExecutor main;
  LifetimeGate lateResults;
};

// True once the thread let go of its callback (the token it held), within
// generous time.
bool threadEnded(const std::weak_ptr<int>& token) {
  const auto limit = std::chrono::steady_clock::now() + 20s;
  while (!token.expired()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class LateThreadResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A few hundred entries: the scan outlasts the owner's teardown.
    const auto applications = dir.path() / "data" / "applications";
    std::filesystem::create_directories(applications);
    for (int i = 0; i < 400; ++i) {
      std::ofstream(applications / ("app" + std::to_string(i) + ".desktop"))
          << "[Desktop Entry]\nType=Application\nName=App " << i << "\nExec=true\n";
    }
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      if (const char* value = std::getenv(name))
        saved_.emplace_back(name, value);
      else
        saved_.emplace_back(name, std::nullopt);
    }
    ::setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (dir.path() / "none").c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  testing::TempDir dir;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(LateThreadResultTest, AResultThatArrivesAfterItsOwnerWentReachesNothing) {
  struct Case {
    const char* name;
    // Starts the thread; its result runs `post`.
    std::function<void(LifetimeGate&, std::function<void()> post)> start;
  };
  const Case cases[] = {
      {"installed applications",
       [](LifetimeGate& gate, std::function<void()> post) {
         makeInstalledApplicationsLoader()(gate.guard(std::function<void(std::vector<InstalledApplication>)>(
             [post](std::vector<InstalledApplication>) { post(); })));
       }},
      {"started program",
       [](LifetimeGate& gate, std::function<void()> post) {
         ASSERT_TRUE(spawnProgram({"sh", "-c", "sleep 0.2"},
                                  gate.guard(std::function<void(bool)>([post](bool) { post(); }))));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto owner = std::make_unique<Owner>();
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> held = token;
    MainExecutor* main = &owner->main;
    c.start(owner->lateResults, [main, token] { main->post([] {}); });
    token.reset();
    owner.reset();
    EXPECT_TRUE(threadEnded(held));
  }
}

TEST_F(LateThreadResultTest, AResultWhileTheOwnerLivesIsPosted) {
  Owner owner;
  bool posted = false;
  MainExecutor* main = &owner.main;
  makeInstalledApplicationsLoader()(
      owner.lateResults.guard(std::function<void(std::vector<InstalledApplication>)>(
          [main, &posted](std::vector<InstalledApplication> applications) {
            main->post([&posted, count = applications.size()] { posted = count == 400; });
          })));
  const auto limit = std::chrono::steady_clock::now() + 20s;
  while (owner.main.pendingCount() == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(5ms);
  owner.main.runPending();
  EXPECT_TRUE(posted);
}

}  // namespace
}  // namespace orlune
