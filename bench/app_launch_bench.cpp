// Launching the app on a three-year history of 1,000,000 blocks (the year
// generator's shape, linked by the app itself at its first launch): how long
// until the tray shows, until every service is wired, and the longest turn
// of the main loop while the launch's tasks run (every event the loop
// dispatches, timed from the outside). Targets: tray under 1 s, wired under
// 2 s, no turn over 16 ms. Wiring runs one step per turn: its longest step
// is named.
//
// Argument 0: the models are current (every launch); 1: a change of the
// work-type rules is pending, so launch re-files the history's blocks after
// the open and catches up on their days before it wires.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "database/orlune_database.h"
#include "database/sql/connection.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;
using Clock = std::chrono::steady_clock;

std::filesystem::path launchBenchFolder() { return std::filesystem::temp_directory_path() / "orlune-bench"; }

// Every event the loop dispatches, timed at the outermost level.
class TimedApplication final : public QApplication {
 public:
  TimedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_++ > 0) {
      const bool handled = QApplication::notify(receiver, event);
      --depth_;
      return handled;
    }
    // The receiver may be gone once its event is handled (a deferred
    // delete), and so may the event: both are named before.
    const char* receiverClass = receiver ? receiver->metaObject()->className() : "?";
    const int eventType = static_cast<int>(event->type());
    const auto began = Clock::now();
    const bool handled = QApplication::notify(receiver, event);
    --depth_;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    if (measuring && ms > longestMs) {
      longestMs = ms;
      longestWhat = std::string(receiverClass) + " event " + std::to_string(eventType);
    }
    return handled;
  }
  bool measuring = false;
  double longestMs = 0;
  std::string longestWhat;

 private:
  int depth_ = 0;
};

TimedApplication& launchBenchApplication() {
  static int argc = 1;
  static char name[] = "app_launch_bench";
  static char* argv[] = {name, nullptr};
  static TimedApplication* app = [] {
    // A desktop of the bench's own: no display, no buses, no user folders.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("DISPLAY");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orlune-bench-bus", 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orlune-bench-bus", 1);
    return new TimedApplication(argc, argv);
  }();
  return *app;
}

struct LaunchTimes {
  double trayMs = -1;
  double openedMs = -1;
  double wiredMs = -1;
  double longestBeforeWiredMs = 0;
  double longestWiringStepMs = 0;
  std::string longestWiringStep;
  double longestAfterWiredMs = 0;
};

// One launch of the app on the data folder under `home`; `settleMs` of the
// launch tasks are watched after wiring.
LaunchTimes launchOnce(const std::filesystem::path& home, int settleMs) {
  TimedApplication& app = launchBenchApplication();
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  const Logger logger(std::make_shared<MemoryLogBackend>());
  LaunchTimes times;
  QEventLoop loop;
  app.longestMs = 0;
  app.measuring = true;
  const auto began = Clock::now();
  {
    AppDelegate delegate(UserFolders::fromEnvironment(), logger);
    delegate.exitApplication = [&loop](int) { loop.quit(); };
    delegate.onDatabaseOpened = [&] {
      times.openedMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    };
    delegate.onWiringStepTimed = [&](std::string_view step, std::chrono::nanoseconds took) {
      const double ms = std::chrono::duration<double, std::milli>(took).count();
      if (ms > 8) std::fprintf(stderr, "  wiring step %s: %.1f ms\n", std::string(step).c_str(), ms);
      if (ms > times.longestWiringStepMs) {
        times.longestWiringStepMs = ms;
        times.longestWiringStep = std::string(step);
      }
    };
    delegate.onWired = [&] {
      times.wiredMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
      times.longestBeforeWiredMs = app.longestMs;
      std::fprintf(stderr, "  longest turn before wired %.1f ms (%s)\n", app.longestMs,
                   app.longestWhat.c_str());
      app.longestMs = 0;
      QTimer::singleShot(settleMs, &delegate, [&delegate] { delegate.requestQuit(QuitCause::terminateSignal); });
    };
    delegate.finishLaunching();
    times.trayMs = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    loop.exec();
    times.longestAfterWiredMs = app.longestMs;
    app.measuring = false;
    std::fprintf(
        stderr,
        "launch: tray %.1f ms, opened %.0f ms, wired %.0f ms (longest step %s %.1f ms), longest turn "
        "after wiring %.1f ms (%s)\n",
        times.trayMs, times.openedMs, times.wiredMs, times.longestWiringStep.c_str(),
        times.longestWiringStepMs, app.longestMs, app.longestWhat.c_str());
  }
  return times;
}

std::filesystem::path prepareHome(const std::string& name) {
  const auto home = launchBenchFolder() / ("launch-" + name);
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home / "data" / "Orlune");
  return home;
}

// The year generator's history at 1,000,000 blocks, linked by the app's own
// first launch; kept beside the generator's file.
std::filesystem::path linkedHistory() {
  const auto shape = testing::YearHistoryShape::scaled(1'000'000.0 / 300'000.0);
  const auto generated = testing::yearHistoryFixture(shape);
  auto linked = generated;
  linked.replace_filename(generated.stem().string() + "-linked-by-app.db");
  if (std::filesystem::exists(linked)) return linked;
  const auto home = prepareHome("link");
  const auto file = home / "data" / "Orlune" / "journal.db";
  std::filesystem::copy_file(generated, file);
  std::fprintf(stderr, "linking the 1M-block history through the app (once)...\n");
  const auto times = launchOnce(home, 5000);
  std::fprintf(stderr, "first launch wired after %.1f s\n", times.wiredMs / 1000.0);
  {
    auto db = OrluneDatabase::open(file);
    db->writer().writeWithoutTransaction([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
  }
  std::filesystem::rename(file, linked);
  std::filesystem::remove_all(home);
  return linked;
}

void BM_LaunchOnAMillionBlocks(benchmark::State& state) {
  const bool rulesChanged = state.range(0) != 0;
  const auto linked = linkedHistory();
  LaunchTimes times;
  LaunchTimes firstLaunch;
  for (auto _ : state) {
    state.PauseTiming();
    const auto home = prepareHome("run");
    const auto file = home / "data" / "Orlune" / "journal.db";
    std::filesystem::copy_file(linked, file);
    // The first launch on a copied file checks all of it (no mark of a sound
    // close yet); every later one opens it unchecked and checks it in the
    // background.
    firstLaunch = launchOnce(home, 3000);
    if (rulesChanged) {
      // 5 % of the blocks wait for the new rules, and every block is
      // examined again.
      auto db = OrluneDatabase::open(file);
      db->writer().write([](Connection& c) {
        c.execute("UPDATE blocks SET work_type = 'Unclassified' WHERE id % 20 = 0 AND category != 'Other'");
        c.execute("DELETE FROM meta WHERE key = 'workTypeReclassifiedThrough'");
      });
    }
    state.ResumeTiming();
    times = launchOnce(home, 8000);
    state.PauseTiming();
    std::filesystem::remove_all(home);
    state.ResumeTiming();
  }
  state.counters["first_launch_wired_ms"] = firstLaunch.wiredMs;
  state.counters["tray_ms"] = times.trayMs;
  state.counters["opened_ms"] = times.openedMs;
  state.counters["wired_ms"] = times.wiredMs;
  state.counters["longest_turn_before_wired_ms"] = times.longestBeforeWiredMs;
  state.counters["longest_wiring_step_ms"] = times.longestWiringStepMs;
  state.counters["longest_turn_launch_tasks_ms"] = times.longestAfterWiredMs;
}

BENCHMARK(BM_LaunchOnAMillionBlocks)
    ->ArgName("rules_changed")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
