// The year generator's history of a given size as the app leaves it after
// its first launch: generated when missing, copied into a data folder of
// this process's own, opened once by the app's own delegate (offscreen, no
// buses), which links it, and kept beside the generated file as
// "<generated>-linked-by-app.db". Prints that file's path. The desktop
// benchmarks run the app on it (or on the settled copy that
// bench/settled_history.sh makes from it).
//
//   linked_history <blocks>   (figures go to stderr)
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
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

// Runs the app's launch on the data folder under `home` until it is wired,
// then `settleMs` more, and quits it as the app quits.
void launchOnce(const std::filesystem::path& home, int settleMs) {
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  const Logger logger(std::make_shared<MemoryLogBackend>());
  QEventLoop loop;
  const auto began = std::chrono::steady_clock::now();
  AppDelegate delegate(UserFolders::fromEnvironment(), logger);
  delegate.exitApplication = [&loop](int) { loop.quit(); };
  delegate.onWired = [&] {
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::fprintf(stderr, "linked_history: wired after %.1f s\n", s);
    QTimer::singleShot(settleMs, &delegate, [&delegate] { delegate.requestQuit(QuitCause::terminateSignal); });
  };
  delegate.finishLaunching();
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::atoi(argv[1]) < 1000) {
    std::fprintf(stderr, "usage: linked_history <blocks (at least 1000)>\n");
    return 2;
  }
  const int blocks = std::atoi(argv[1]);
  // A desktop of the tool's own: no display, no buses.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::unsetenv("DISPLAY");
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orlune-bench-bus", 1);
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orlune-bench-bus", 1);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);

  const auto shape = testing::YearHistoryShape::scaled(blocks / 300'000.0);
  const auto generated = testing::yearHistoryFixture(shape);
  auto linked = generated;
  linked.replace_filename(generated.stem().string() + "-linked-by-app.db");
  if (!std::filesystem::exists(linked)) {
    const auto home = generated.parent_path() / ("link-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "data" / "Orlune");
    const auto file = home / "data" / "Orlune" / "journal.db";
    std::filesystem::copy_file(generated, file);
    std::fprintf(stderr, "linked_history: linking %s through the app (once)...\n",
                 generated.filename().c_str());
    launchOnce(home, 5000);
    {
      auto db = OrluneDatabase::open(file);
      db->writer().writeWithoutTransaction(
          [](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); });
    }
    // Renamed into place whole, so a reader never sees half a file.
    auto building = linked;
    building += ".building-" + std::to_string(::getpid());
    std::filesystem::copy_file(file, building);
    std::filesystem::rename(building, linked);
    std::filesystem::remove_all(home);
  }
  std::printf("%s\n", linked.c_str());
  return 0;
}
