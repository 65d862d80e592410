// The capture engine's tick with scripted readers against a history of
// 1,000,000 blocks: the tick that extends the open block (target p50 under
// 0.3 ms), the tick that finishes a block and opens the next, its writes
// included (target p99 under 5 ms), and an eight-hour session at one reading
// a second with a switch every 30 s (resident memory must grow by under
// 5 MB; reported as "rss_growth_mb", meaningless in sanitizer builds).
//
// Every timed tick includes the hop onto the engine's executor and back.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/manual_clock.h"
#include "capture/engine/activity_watcher.h"
#include "capture/engine/capture_record_store.h"
#include "capture/engine/fake_capture_context_reader.h"
#include "capture/fake_desktop.h"
#include "database/derived_day_writers.h"
#include "history_fixture.h"

namespace {

using namespace orlune;
using namespace orlune::bench;

double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One engine over a working copy of the history, driven by hand.
struct EngineRig {
  explicit EngineRig(const std::string& name) : work(historyFixture("history", HistoryShape{}), name) {
    Connection::Options options;
    options.backgroundCheckpoints = true;
    queue = DatabaseQueue::open(work.path(), options);
    const std::int64_t latest =
        queue->read([](Connection& c) { return c.queryInt64("SELECT MAX(end_ts) FROM blocks"); }).value_or(0);
    clock = std::make_unique<ManualClock>(latest + 3'600'000, 1'000'000);
    store = std::make_unique<DatabaseCaptureRecordStore>(*queue, *clock, derived);
    mapping = CategoryMapping::withOverrides(CategoryMapping{});
    ActivityWatcherDependencies deps;
    deps.store = store.get();
    deps.context = &reader;
    deps.input = &input;
    deps.clock = clock.get();
    deps.readFrontmostApp = [this] { return front; };
    deps.readMediaActivity = [](std::int32_t, std::string_view) { return MediaActivity::none; };
    deps.currentCalendar = [] { return Calendar::utc(); };
    deps.readCategoryMapping = [this] { return mapping; };
    deps.runPollLoop = false;
    watcher = std::make_unique<ActivityWatcher>(std::move(deps));
    reader.window = WindowContextSample{"main.cpp - orlune", std::nullopt};
    watcher->start();
  }

  void tick() {
    clock->advance(1'000);
    watcher->pollNow();
    watcher->drain();
  }

  WorkingCopy work;
  std::unique_ptr<DatabaseQueue> queue;
  std::unique_ptr<ManualClock> clock;
  NoDerivedDayWriters derived;
  std::unique_ptr<DatabaseCaptureRecordStore> store;
  FakeCaptureContextReader reader;
  FakeDesktopInput input;
  CategoryMapping mapping;
  std::optional<FrontmostApp> front = FrontmostApp{"Code", "com.microsoft.VSCode", 100, std::nullopt, false};
  std::unique_ptr<ActivityWatcher> watcher;
};

void reportPercentiles(benchmark::State& state, std::vector<double>& millis) {
  std::sort(millis.begin(), millis.end());
  if (millis.empty()) return;
  state.counters["p50_ms"] = millis[millis.size() / 2];
  state.counters["p99_ms"] = millis[std::min(millis.size() - 1, millis.size() * 99 / 100)];
  state.counters["max_ms"] = millis.back();
}

void BM_TickExtendingTheBlock(benchmark::State& state) {
  EngineRig rig("capture-extend");
  rig.tick();
  std::vector<double> millis;
  for (auto _ : state) {
    rig.input.keys = *rig.input.keys + 1;
    const auto began = std::chrono::steady_clock::now();
    rig.tick();
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
  }
  reportPercentiles(state, millis);
}
BENCHMARK(BM_TickExtendingTheBlock)->Iterations(20'000)->Unit(benchmark::kMicrosecond);

void BM_TickFinishingTheBlock(benchmark::State& state) {
  EngineRig rig("capture-finish");
  rig.tick();
  std::vector<double> millis;
  int i = 0;
  for (auto _ : state) {
    // Another document of the same application: the open block ends at once.
    rig.reader.window =
        WindowContextSample{"file-" + std::to_string(i++ % 500) + ".cpp - orlune", std::nullopt};
    const auto began = std::chrono::steady_clock::now();
    rig.tick();
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
  }
  reportPercentiles(state, millis);
  state.counters["pending_blocks"] = static_cast<double>(rig.watcher->pendingBlockCount());
}
BENCHMARK(BM_TickFinishingTheBlock)->Iterations(3'000)->Unit(benchmark::kMicrosecond);

void BM_EightHourSession(benchmark::State& state) {
  for (auto _ : state) {
    EngineRig rig("capture-session");
    const auto step = [&](int second) {
      if (second % 30 == 0) {
        const int n = second / 30;
        if (n % 3 == 0) {
          rig.front = FrontmostApp{"Files", "org.gnome.Nautilus", 200, std::nullopt, false};
        } else {
          rig.front = FrontmostApp{"Code", "com.microsoft.VSCode", 100, std::nullopt, false};
        }
        rig.reader.window =
            WindowContextSample{"file-" + std::to_string(n % 400) + ".cpp - orlune", std::nullopt};
      }
      rig.input.keys = *rig.input.keys + static_cast<std::uint64_t>(second % 2);
      rig.tick();
    };
    // Ten minutes to fill the caches, then eight hours measured.
    int second = 0;
    for (; second < 600; ++second) step(second);
    malloc_trim(0);
    const double before = residentMegabytes();
    for (; second < 600 + 8 * 3'600; ++second) step(second);
    malloc_trim(0);
    state.counters["rss_growth_mb"] = residentMegabytes() - before;
    state.counters["blocks"] = static_cast<double>(
        rig.queue->read([](Connection& c) { return c.queryInt64("SELECT COUNT(*) FROM blocks"); })
            .value_or(0));
  }
}
BENCHMARK(BM_EightHourSession)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
