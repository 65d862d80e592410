// Wiring one step per turn of the main loop: the steps' order and turns, a
// stop between two steps, and the real delegate quitting in the middle of
// its wiring.

#include "app/launch_steps.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/database_opening.h"
#include "app/status_tray_icon.h"
#include "base/logger.h"
#include "base/main_executor.h"
#include "base/memory_log_backend.h"
#include "database/sql/connection.h"
#include "database/upkeep/startup_repairs.h"
#include "testing/temp_dir.h"

namespace orlune {
namespace {

// Posted work waits until the test runs it, one turn at a time.
class TurnByTurnExecutor final : public MainExecutor {
 public:
  void post(std::function<void()> fn) override { queue_.push_back(std::move(fn)); }
  std::size_t waiting() const { return queue_.size(); }
  void runOneTurn() {
    auto next = std::move(queue_.front());
    queue_.pop_front();
    next();
  }
  void runAll() {
    while (!queue_.empty()) runOneTurn();
  }

 private:
  std::deque<std::function<void()>> queue_;
};

struct StepsRig {
  TurnByTurnExecutor main;
  std::vector<std::string> ran;
  bool goOn = true;
  int finished = 0;
  std::unique_ptr<LaunchSteps> steps = std::make_unique<LaunchSteps>(main, [this] { return goOn; });

  void add(const std::string& name, std::function<void()> also = {}) {
    steps->add(name, [this, name, also] {
      ran.push_back(name);
      if (also) also();
    });
  }
};

TEST(LaunchStepsTest, StepsRunInOrderOneATurnAndAStopBetweenThemEndsTheRun) {
  struct Case {
    const char* what;
    std::optional<std::string> stopAfter;  // the step after which the stop comes
    std::vector<std::string> ran;
    int finished;
  };
  const std::vector<Case> cases = {
      {"no stop", std::nullopt, {"environment", "capture", "tray"}, 1},
      {"stop after the first step", "environment", {"environment"}, 0},
      {"stop after the last step", "tray", {"environment", "capture", "tray"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepsRig rig;
    for (const char* name : {"environment", "capture", "tray"}) {
      rig.add(name, [&rig, &c, name] {
        if (c.stopAfter == name) rig.goOn = false;
      });
    }
    rig.steps->start([&rig] { ++rig.finished; });
    EXPECT_TRUE(rig.ran.empty()) << "the first step waits for a turn of its own";
    EXPECT_TRUE(rig.steps->running());
    // Each turn runs at most one step and leaves at most one turn posted.
    for (int turns = 0; rig.main.waiting() > 0 && turns < 10; ++turns) {
      EXPECT_EQ(rig.main.waiting(), 1u);
      const std::size_t before = rig.ran.size();
      rig.main.runOneTurn();
      EXPECT_LE(rig.ran.size() - before, 1u);
    }
    EXPECT_EQ(rig.ran, c.ran);
    EXPECT_EQ(rig.finished, c.finished);
    EXPECT_FALSE(rig.steps->running());
    rig.steps->start([&rig] { ++rig.finished; });  // a second start does nothing
    EXPECT_EQ(rig.main.waiting(), 0u);
  }
}

TEST(LaunchStepsTest, AStepThatEndsItsOwnerRunsNoMoreAndTurnsLeftAfterDoNothing) {
  StepsRig rig;
  rig.add("first", [&rig] { rig.steps.reset(); });
  rig.add("second");
  std::vector<std::string> timed;
  rig.steps->onTimed([&timed](std::string_view step, std::chrono::nanoseconds) { timed.emplace_back(step); });
  rig.steps->start([&rig] { ++rig.finished; });
  rig.main.runAll();
  EXPECT_EQ(rig.ran, std::vector<std::string>{"first"});
  EXPECT_TRUE(timed.empty()) << "an ended run reports nothing more";

  // Gone with a turn still posted: the turn finds nothing to run.
  StepsRig other;
  other.add("first");
  other.steps->start([&other] { ++other.finished; });
  other.steps.reset();
  other.main.runAll();
  EXPECT_TRUE(other.ran.empty());
  EXPECT_EQ(other.finished, 0);
}

// ---- The delegate itself, on a data folder of the test's own.

std::unique_ptr<QApplication> launchStepsApplication() {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QApplication>(argc, argv);
}

// The process's environment pointed at a temporary home, at buses that do
// not exist and at no display, put back as it was afterwards.
class PrivateHome {
 public:
  PrivateHome() {
    set("HOME", home.path());
    set("XDG_DATA_HOME", home / "data");
    set("XDG_CONFIG_HOME", home / "config");
    set("XDG_CACHE_HOME", home / "cache");
    set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orlune-test-bus");
    set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orlune-test-bus");
    // No display either: the launch's readers find no window system.
    saved_.emplace("DISPLAY", std::getenv("DISPLAY") ? std::optional<std::string>(std::getenv("DISPLAY"))
                                                     : std::nullopt);
    ::unsetenv("DISPLAY");
  }
  ~PrivateHome() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;
  testing::TempDir home;

 private:
  void set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

struct DelegateRun {
  std::vector<std::string> steps;
  std::optional<int> exitStatus;
  bool wiredCalled = false;
  bool wired = false;
  bool trayItemShown = false;
};

// Launches the delegate on a fresh data folder; `quitAfter` asks to quit
// right after the step of that name. Ends when the delegate exits or is
// wired.
DelegateRun launchDelegate(const std::optional<std::string>& quitAfter) {
  PrivateHome privateHome;
  const Logger logger(std::make_shared<MemoryLogBackend>());
  DelegateRun run;
  QEventLoop loop;
  {
    AppDelegate delegate(UserFolders::fromEnvironment(), logger);
    delegate.exitApplication = [&](int status) {
      run.exitStatus = status;
      loop.quit();
    };
    delegate.onWiringStepTimed = [&](std::string_view step, std::chrono::nanoseconds) {
      run.steps.emplace_back(step);
      if (quitAfter == step) delegate.requestQuit(QuitCause::trayMenu);
    };
    delegate.onWired = [&] {
      run.wiredCalled = true;
      loop.quit();
    };
    QTimer::singleShot(60'000, &loop, [&loop] { loop.quit(); });
    delegate.finishLaunching();
    loop.exec();
    run.wired = delegate.wired();
    run.trayItemShown = delegate.statusItem() != nullptr || delegate.onboardingStatusItem() != nullptr;
    if (run.wiredCalled) {
      // A wired app quits through the same request.
      delegate.requestQuit(QuitCause::trayMenu);
      if (!run.exitStatus) loop.exec();
    }
  }
  // The windows the launch let go of are deleted before the next launch.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return run;
}

TEST(LaunchStepsTest, AQuitBetweenWiringStepsEndsTheWiringThereAndTheAppExitsCleanly) {
  auto app = launchStepsApplication();
  const DelegateRun whole = launchDelegate(std::nullopt);
  ASSERT_TRUE(whole.wiredCalled);
  EXPECT_TRUE(whole.wired);
  EXPECT_TRUE(whole.trayItemShown);
  ASSERT_GE(whole.steps.size(), 10u);
  EXPECT_EQ(whole.steps.front(), "environment");
  EXPECT_EQ(whole.steps.back(), "tray item");
  EXPECT_EQ(whole.exitStatus, std::optional<int>(0));

  // A quit in the middle: no later step, no tray item, and the half-wired
  // delegate is taken down without a fault.
  for (const std::string quitAfter : {"environment", "calendars", "capture", "recording settings"}) {
    SCOPED_TRACE(quitAfter);
    const DelegateRun cut = launchDelegate(quitAfter);
    EXPECT_EQ(cut.exitStatus, std::optional<int>(0));
    EXPECT_FALSE(cut.wiredCalled);
    EXPECT_FALSE(cut.wired);
    EXPECT_FALSE(cut.trayItemShown);
    ASSERT_FALSE(cut.steps.empty());
    EXPECT_EQ(cut.steps.back(), quitAfter);
  }
}

// What the test reads of the file while the delegate has it open, through
// a read-only connection of its own.
struct RefileState {
  bool pending = false;  // the open left the whole history to re-file
  std::int64_t unclassified = 0;
};

RefileState refileState(const std::filesystem::path& file) {
  Connection::Options options;
  options.readOnly = true;
  const auto c = Connection::open(file, options);
  RefileState state;
  state.pending = c->queryText("SELECT value FROM meta WHERE key = ?",
                               sqlArguments(OrluneStartupRepairs::kReclassificationResumeKey))
                      .has_value();
  state.unclassified = *c->queryInt64("SELECT COUNT(*) FROM blocks WHERE work_type = 'Unclassified'");
  return state;
}

// After a change of the work-type rules the open only notes that the whole
// history waits: the launch comes out of it with the re-file pending and
// shows that it is catching up, then re-files in the background and wires.
TEST(LaunchStepsTest, AfterARulesChangeTheOpenLeavesTheReFileToTheCatchUpBeforeWiring) {
  auto app = launchStepsApplication();
  PrivateHome privateHome;
  std::filesystem::path file;
  {
    DatabaseOpening opening(UserFolders::fromEnvironment());
    auto db = opening.openDefault();
    file = db->path();
    db->writer().write([](Connection& c) {
      for (int i = 0; i < 900; ++i) {
        c.runWith(
            "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
            "work_type) VALUES (?, ?, 'Code', 'com.microsoft.VSCode', 'Development', 'app', '2024-03-09', "
            "'Unclassified')",
            1'709'970'000'000 + i * 20'000, 1'709'970'000'000 + i * 20'000 + 10'000);
      }
      c.execute("UPDATE meta SET value = '0:999999' WHERE key = 'workTypeReclassifiedThrough'");
    });
  }
  const Logger logger(std::make_shared<MemoryLogBackend>());
  QEventLoop loop;
  std::optional<RefileState> atOpen;
  std::optional<RefileState> atWired;
  bool catchingUpAfterOpen = false;
  std::string trayTextAfterOpen;
  {
    AppDelegate delegate(UserFolders::fromEnvironment(), logger);
    delegate.exitApplication = [&](int) { loop.quit(); };
    delegate.onDatabaseOpened = [&] {
      atOpen = refileState(file);
      // Once the launch has taken the opened file up.
      QTimer::singleShot(0, &loop, [&] {
        catchingUpAfterOpen = delegate.catchingUp();
        trayTextAfterOpen = delegate.trayIcon().toolTip().toStdString();
      });
    };
    delegate.onWired = [&] {
      atWired = refileState(file);
      loop.quit();
    };
    QTimer::singleShot(60'000, &loop, [&loop] { loop.quit(); });
    delegate.finishLaunching();
    loop.exec();
    if (atWired) {
      delegate.requestQuit(QuitCause::trayMenu);
      loop.exec();
    }
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(atOpen);
  EXPECT_TRUE(atOpen->pending);
  EXPECT_EQ(atOpen->unclassified, 900);
  EXPECT_TRUE(catchingUpAfterOpen);
  EXPECT_EQ(trayTextAfterOpen, "Catching up on your history");
  ASSERT_TRUE(atWired);
  EXPECT_FALSE(atWired->pending);
  EXPECT_EQ(atWired->unclassified, 0);
}

}  // namespace
}  // namespace orlune
