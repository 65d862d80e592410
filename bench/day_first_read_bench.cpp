// The day page's first read at launch on the settled histories the app made
// (/tmp/orlune-bench, 100 k and 1 M blocks, opened read-only): the day's
// snapshot while nothing is kept yet (its streams' history read for the day
// alone), the whole-history warm-up (StreamHistoryWarmer's read), the day's
// snapshot once the warm-up has kept every day, and the day's snapshot while
// the warm-up runs on another thread (as at launch). The day is the one the
// app opens on: today by the real clock, or ORLUNE_BENCH_DAY.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "base/calendar.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "settled_history_file.h"
#include "stores/day_store_snapshot.h"
#include "stores/stream_history_cache.h"

namespace {

using namespace orlune;

std::unique_ptr<Connection> firstReadOpenYear(benchmark::State& state) {
  const auto path = bench::settledHistoryFile(state.range(0) == 1 ? "1000000" : "100000");
  if (!path) {
    state.SkipWithError("no settled year in /tmp/orlune-bench");
    return nullptr;
  }
  Connection::Options options;
  options.readOnly = true;
  options.foreignKeys = false;
  return Connection::open(*path, options);
}

std::int64_t firstReadNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string firstReadOpenedDay() {
  if (const char* day = std::getenv("ORLUNE_BENCH_DAY")) return day;
  return dayKey(firstReadNowMs(), Calendar::current());
}

void firstReadCount(benchmark::State& state, const DayStoreSnapshot& snapshot) {
  state.counters["streams"] = static_cast<double>(snapshot.streams.size());
  std::size_t days = 0;
  for (const auto& [stream, observed] : snapshot.streamObservationDays) days += observed.size();
  state.counters["stream_days"] = static_cast<double>(days);
}

// The day's snapshot on a cache that keeps nothing yet.
void BM_DayFirstReadCold(benchmark::State& state) {
  auto db = firstReadOpenYear(state);
  if (!db) return;
  const std::string day = firstReadOpenedDay();
  DayStoreSnapshot snapshot;
  for (auto _ : state) {
    StreamHistoryCache kept;
    snapshot = DayStoreSnapshot::fetch(*db, day, Calendar::current(), firstReadNowMs(), &kept);
    benchmark::DoNotOptimize(snapshot);
  }
  firstReadCount(state, snapshot);
}
BENCHMARK(BM_DayFirstReadCold)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// The warm-up's read of every day up to the day.
void BM_StreamHistoryReadAhead(benchmark::State& state) {
  auto db = firstReadOpenYear(state);
  if (!db) return;
  const std::string day = firstReadOpenedDay();
  for (auto _ : state) {
    StreamHistoryCache kept;
    kept.prepare(*db, day, kept.ownership(*db));
    state.counters["days"] = static_cast<double>(kept.dayCount());
  }
}
BENCHMARK(BM_StreamHistoryReadAhead)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// The day's snapshot once the warm-up has kept every day.
void BM_DayReadAfterWarmUp(benchmark::State& state) {
  auto db = firstReadOpenYear(state);
  if (!db) return;
  const std::string day = firstReadOpenedDay();
  DayStoreSnapshot snapshot;
  for (auto _ : state) {
    state.PauseTiming();
    StreamHistoryCache kept;
    kept.prepare(*db, day, kept.ownership(*db));
    state.ResumeTiming();
    snapshot = DayStoreSnapshot::fetch(*db, day, Calendar::current(), firstReadNowMs(), &kept);
    benchmark::DoNotOptimize(snapshot);
  }
  firstReadCount(state, snapshot);
}
BENCHMARK(BM_DayReadAfterWarmUp)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// As at launch: the warm-up starts on a connection of its own, the day's
// snapshot is read on another just after it.
void BM_DayReadBesideWarmUp(benchmark::State& state) {
  auto db = firstReadOpenYear(state);
  auto warmer = firstReadOpenYear(state);
  if (!db || !warmer) return;
  const std::string day = firstReadOpenedDay();
  DayStoreSnapshot snapshot;
  for (auto _ : state) {
    StreamHistoryCache kept;
    std::thread warmUp([&] { kept.prepare(*warmer, day, kept.ownership(*warmer)); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    snapshot = DayStoreSnapshot::fetch(*db, day, Calendar::current(), firstReadNowMs(), &kept);
    benchmark::DoNotOptimize(snapshot);
    state.PauseTiming();
    warmUp.join();
    state.ResumeTiming();
  }
  firstReadCount(state, snapshot);
}
BENCHMARK(BM_DayReadBesideWarmUp)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
