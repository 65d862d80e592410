// How the stream linker's cost grows with the history: the generated year
// scaled to 100,000, 300,000 and 1,000,000 blocks (one, three and ten
// thirds of a heavy user's year: the last is three years), each linked once
// before it is measured. Measured per size, as the app runs them (read
// connections beside the writer, the real day rollups and task groups):
//
// - the maintenance pass after a recorded block: the change test and the
//   inputs on a read connection, then the relink and the days it changes in
//   one write (what every launch after recording does);
// - the relink alone, inside a write that is rolled back;
// - the first pass over the history before it was ever linked (every day
//   changes owner, so every day is recomputed; one iteration).
//
// Counters: cpu_s (every thread's CPU time), peak_mb (the process's peak
// resident memory during the step, reset before it), anon_mb (anonymous
// memory once the step ended as the app's pass does: page cache emptied,
// freed heap returned). Run one size at a time with
// --benchmark_filter=.../1000000 when memory is short: the 1M working copy
// takes 0.5 GB under <temp>/orlune-bench.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "base/heap_trim.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "process_cpu_time.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

// A field of /proc/self/status, in MB.
double relinkScalingStatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return -1;
}

// Starts the peak resident memory over from what is resident now.
void relinkScalingResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

testing::YearHistoryShape relinkScalingShape(std::int64_t blocks) {
  return testing::YearHistoryShape::scaled(static_cast<double>(blocks) / 300'000.0);
}

// A working copy of one size, linked (or not) once before it is measured.
struct ScaledHistory {
  explicit ScaledHistory(std::int64_t blocks, bool link)
      : copy(relinkScalingShape(blocks)), calendar(testing::yearHistoryCalendar()) {
    const auto& last = copy.summary().lastDay;
    now = static_cast<std::int64_t>(calendar.instantOf(
        std::stoi(last.substr(0, 4)), std::stoi(last.substr(5, 2)), std::stoi(last.substr(8, 2)), 21));
    queue = DatabaseQueue::open(copy.path());
    readers = ReadConnectionPool::open(copy.path(), 2);
    wiring = std::make_unique<testing::StreamModelWiring>(
        *queue, calendar, [this] { return now; }, readers.get());
    if (link) {
      wiring->linker.relinkIfInputsChanged();
      endAsThePassDoes();
    }
  }

  // A block recorded after the last one, on a thing some stream owns.
  void recordBlock() {
    queue->write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id)\n"
          "VALUES (?, ?, 'Code', 'com.example.code', 'Development', 'other', ?,\n"
          "        (SELECT thing_id FROM stream_membership ORDER BY stream_id, thing_id LIMIT 1))",
          nextStart, nextStart + 60'000, copy.summary().lastDay);
    });
    nextStart += 61'000;
  }

  void endAsThePassDoes() {
    queue->releaseUnusedMemory();
    returnFreedHeapToSystem();
  }

  testing::YearHistoryCopy copy;
  Calendar calendar;
  std::int64_t now = 0;
  std::int64_t nextStart = 0;
  std::unique_ptr<DatabaseQueue> queue;
  std::unique_ptr<ReadConnectionPool> readers;
  std::unique_ptr<testing::StreamModelWiring> wiring;
};

// One linked history at a time: a new size replaces the last one.
ScaledHistory& linkedHistory(std::int64_t blocks) {
  static std::int64_t size = 0;
  static std::unique_ptr<ScaledHistory> history;
  if (size != blocks) {
    history.reset();
    history = std::make_unique<ScaledHistory>(blocks, true);
    history->nextStart = history->now - 3 * 3'600'000;
    size = blocks;
  }
  return *history;
}

// The figures of one measured step, summed over the iterations.
struct RelinkScalingFigures {
  double cpuSeconds = 0;
  double peakMb = 0;
  double anonMb = 0;
  int steps = 0;

  template <class Step>
  void measure(benchmark::State& state, ScaledHistory& history, Step step) {
    history.endAsThePassDoes();
    relinkScalingResetPeak();
    const double cpu = processCpuSeconds();
    state.ResumeTiming();
    step();
    state.PauseTiming();
    cpuSeconds += processCpuSeconds() - cpu;
    peakMb = std::max(peakMb, relinkScalingStatusMb("VmHWM"));
    history.endAsThePassDoes();
    anonMb = std::max(anonMb, relinkScalingStatusMb("RssAnon"));
    ++steps;
  }

  void report(benchmark::State& state) const {
    state.counters["cpu_s"] = steps ? cpuSeconds / steps : 0;
    state.counters["peak_mb"] = peakMb;
    state.counters["anon_mb"] = anonMb;
  }
};

void BM_RelinkAfterRecordingScaled(benchmark::State& state) {
  auto& history = linkedHistory(state.range(0));
  RelinkScalingFigures figures;
  for (auto _ : state) {
    state.PauseTiming();
    history.recordBlock();
    figures.measure(state, history, [&] {
      if (!history.wiring->linker.relinkIfInputsChanged()) state.SkipWithError("nothing was relinked");
    });
    state.ResumeTiming();
  }
  figures.report(state);
}

void BM_RelinkRolledBackScaled(benchmark::State& state) {
  auto& history = linkedHistory(state.range(0));
  RelinkScalingFigures figures;
  struct RollBack {};
  for (auto _ : state) {
    state.PauseTiming();
    figures.measure(state, history, [&] {
      try {
        history.queue->write([&](Connection& c) {
          history.wiring->linker.relink(c, history.now, history.calendar);
          throw RollBack{};
        });
      } catch (const RollBack&) {
      }
    });
    state.ResumeTiming();
  }
  figures.report(state);
}

void BM_FirstRelinkScaled(benchmark::State& state) {
  RelinkScalingFigures figures;
  for (auto _ : state) {
    state.PauseTiming();
    ScaledHistory history(state.range(0), false);
    figures.measure(state, history, [&] { history.wiring->linker.relinkIfInputsChanged(); });
    state.ResumeTiming();
  }
  figures.report(state);
}

// Size by size, so that each size is linked once.
BENCHMARK(BM_RelinkAfterRecordingScaled)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RelinkRolledBackScaled)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstRelinkScaled)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RelinkAfterRecordingScaled)->Arg(300'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RelinkRolledBackScaled)->Arg(300'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstRelinkScaled)->Arg(300'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RelinkAfterRecordingScaled)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RelinkRolledBackScaled)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstRelinkScaled)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace orlune
