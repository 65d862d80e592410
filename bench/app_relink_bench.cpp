// The stream model's work after recording, as the app runs it: the pass the
// launch after a recording session runs (relink, the days whose owner
// changed, the recent task groups, the weekly update, the title suffixes)
// through the app's own StreamModelPasses and DatabaseOpening (real
// rollups, You-profile day facts, hold attainment and task groups), on the
// histories the app itself linked and settled, at 100,000 and 1,000,000
// blocks: after a day, a week and a month of new blocks (the history's last
// days recorded again after it, every tenth thing as a new one, with their
// copy edges); and the full relink alone, in a write that is rolled back.
//
// Counters: cpu_s (every thread's CPU time), peak_mb (the process's peak
// resident memory during the step, reset before it), relinked (1 when the
// pass relinked). A table of every row at both sizes and their ratio is
// printed at the end.
//
// The histories: <temp>/orlune-bench/year-<blocks>-*-settled-by-app.db
// (bench/settled_history.sh), else -linked-by-app.db (app_launch_bench).
// Run one size with --benchmark_filter=blocks:1000000/: the working copy takes
// 0.9 GB under <temp>/orlune-bench.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/database_opening.h"
#include "app/stream_model_passes.h"
#include "base/heap_trim.h"
#include "database/orlune_database.h"
#include "database/sql/connection.h"
#include "process_cpu_time.h"
#include "testing/streams/recorded_days.h"

namespace orlune {
namespace {

double relinkBenchStatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return -1;
}

std::filesystem::path relinkBenchFolder() { return std::filesystem::temp_directory_path() / "orlune-bench"; }

// The newest history the app left at `blocks`: settled, else linked.
std::filesystem::path appHistory(std::int64_t blocks) {
  for (const char* kind : {"-settled-by-app.db", "-linked-by-app.db"}) {
    std::filesystem::path newest;
    std::filesystem::file_time_type newestTime{};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(relinkBenchFolder(), ec)) {
      const std::string name = entry.path().filename().string();
      const std::string prefix = "year-" + std::to_string(blocks) + "-";
      if (name.rfind(prefix, 0) != 0 || name.size() < std::string(kind).size() ||
          name.compare(name.size() - std::string(kind).size(), std::string::npos, kind) != 0)
        continue;
      if (newest.empty() || entry.last_write_time() > newestTime) {
        newest = entry.path();
        newestTime = entry.last_write_time();
      }
    }
    if (!newest.empty()) return newest;
  }
  return {};
}

// A working copy of the app's history, opened as the app opens it, with its
// stream model passes.
struct AppHistoryCopy {
  AppHistoryCopy(const std::filesystem::path& history, int recordedDays)
      : home(relinkBenchFolder() / ("relink-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "data" / "Orlune");
    const auto file = home / "data" / "Orlune" / "journal.db";
    std::filesystem::copy_file(history, file);
    opening = std::make_unique<DatabaseOpening>(UserFolders{home / "data", home}, [this] { return now; });
    database = opening->openDefault();
    // A copy has no mark of a sound close: its check ends before anything
    // is measured.
    if (database->heldCheck().valid()) database->heldCheck().wait();
    opening->shareStreamOwnership(*database);
    if (recordedDays > 0) {
      now = database->writer().write(
          [&](Connection& c) { return testing::recordDaysAgain(c, recordedDays).endMs + 3'600'000; });
    } else {
      now = database->writer().read([](Connection& c) {
        return c.queryInt64("SELECT MAX(end_ts) FROM blocks").value_or(0) + 3'600'000;
      });
    }
    passes = std::make_unique<StreamModelPasses>(
        *database, opening->dayRollups(), opening->derivedDayRefresh(), nullptr, [this] { return now; });
  }
  ~AppHistoryCopy() {
    passes.reset();
    database.reset();
    opening.reset();
    std::filesystem::remove_all(home);
  }

  std::filesystem::path home;
  std::int64_t now = 0;
  std::unique_ptr<DatabaseOpening> opening;
  std::unique_ptr<OrluneDatabase> database;
  std::unique_ptr<StreamModelPasses> passes;
};

// Every row measured, by name and size, for the table at the end.
struct RelinkBenchRow {
  double seconds = 0;
  double cpuSeconds = 0;
  double peakMb = 0;
};
// Never destroyed: the table is printed at exit.
std::map<std::string, std::map<std::int64_t, RelinkBenchRow>>& relinkBenchRows() {
  static auto* rows = new std::map<std::string, std::map<std::int64_t, RelinkBenchRow>>();
  return *rows;
}

void printRelinkBenchTable() {
  const auto& rows = relinkBenchRows();
  if (rows.empty()) return;
  std::fprintf(stderr, "\n%-34s %26s %26s %8s\n", "row", "100 k: s / cpu s / peak MB",
               "1 M: s / cpu s / peak MB", "ratio");
  for (const auto& [name, bySize] : rows) {
    const auto small = bySize.find(100'000);
    const auto large = bySize.find(1'000'000);
    const auto cell = [&](auto found) {
      char text[64] = "-";
      if (found != bySize.end())
        std::snprintf(text, sizeof text, "%.2f / %.2f / %.0f", found->second.seconds,
                      found->second.cpuSeconds, found->second.peakMb);
      return std::string(text);
    };
    char ratio[16] = "-";
    if (small != bySize.end() && large != bySize.end() && small->second.seconds > 0)
      std::snprintf(ratio, sizeof ratio, "%.1fx", large->second.seconds / small->second.seconds);
    std::fprintf(stderr, "%-34s %26s %26s %8s\n", name.c_str(), cell(small).c_str(), cell(large).c_str(),
                 ratio);
  }
}

void noteRelinkBenchRow(const std::string& row, std::int64_t blocks, const RelinkBenchRow& measured) {
  static const bool registered = [] { return std::atexit(printRelinkBenchTable) == 0; }();
  (void)registered;
  relinkBenchRows()[row][blocks] = measured;
}

// Measures one step: wall, CPU and peak resident memory (reset before).
template <class Step>
void measureRelinkStep(benchmark::State& state, const std::string& row, Step step) {
  returnFreedHeapToSystem();
  std::ofstream("/proc/self/clear_refs") << "5";
  const double cpu = processCpuSeconds();
  const auto started = std::chrono::steady_clock::now();
  state.ResumeTiming();
  step();
  state.PauseTiming();
  RelinkBenchRow measured;
  measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  measured.cpuSeconds = processCpuSeconds() - cpu;
  measured.peakMb = relinkBenchStatusMb("VmHWM");
  state.counters["cpu_s"] = measured.cpuSeconds;
  state.counters["peak_mb"] = measured.peakMb;
  noteRelinkBenchRow(row, state.range(0), measured);
}

const char* periodName(int days) {
  switch (days) {
    case 1:
      return "a day";
    case 7:
      return "a week";
    default:
      return "a month";
  }
}

// Args: blocks, days recorded after the history.
void BM_LaunchPassAfterRecording(benchmark::State& state) {
  const auto history = appHistory(state.range(0));
  if (history.empty()) return state.SkipWithError("no history linked by the app (run app_launch_bench)");
  state.SetLabel(history.filename().string());
  for (auto _ : state) {
    state.PauseTiming();
    AppHistoryCopy copy(history, static_cast<int>(state.range(1)));
    StreamModelPassOutcome outcome;
    measureRelinkStep(state, std::string("launch pass after ") + periodName(static_cast<int>(state.range(1))),
                      [&] { outcome = copy.passes->runFullPass(); });
    state.counters["relinked"] = outcome.relinked ? 1 : 0;
    if (!outcome.failedSteps.empty()) state.SkipWithError(("failed: " + outcome.failedSteps.front()).c_str());
    state.ResumeTiming();
  }
}

void BM_FullRelinkRolledBack(benchmark::State& state) {
  const auto history = appHistory(state.range(0));
  if (history.empty()) return state.SkipWithError("no history linked by the app (run app_launch_bench)");
  struct RollBack {};
  for (auto _ : state) {
    state.PauseTiming();
    AppHistoryCopy copy(history, 0);
    measureRelinkStep(state, "full relink, rolled back", [&] {
      try {
        copy.database->writer().write([&](Connection& c) {
          copy.passes->linker().relinkAndRecomputeChangedDays(c, copy.now, Calendar::current());
          throw RollBack{};
        });
      } catch (const RollBack&) {
      }
    });
    state.ResumeTiming();
  }
}

BENCHMARK(BM_LaunchPassAfterRecording)
    ->ArgNames({"blocks", "days"})
    ->Args({100'000, 1})
    ->Args({100'000, 7})
    ->Args({100'000, 30})
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 7})
    ->Args({1'000'000, 30})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRelinkRolledBack)
    ->ArgName("blocks")
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
