// The stream linker's driver and the model update scheduler over a heavy
// user's year (the shared year-sized fixture: 300,000 blocks over 250 days,
// 40,000 things, 400 qualified anchors). Measured: the change test, a full
// relink, the maintenance write (relink and the recomputation of the days
// whose ownership changed) and how long it holds the writer, the full
// profile rebuild, the weekly update, and a capture writer and a day reader
// running beside a relink.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "database/queries/day_queries.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "database/sql/read_connection_pool.h"
#include "model/streams/profile_week.h"
#include "model/streams/stream_ownership.h"
#include "model/streams/stream_profile_rebuild.h"
#include "model/streams/weekly_update.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

using BenchClock = std::chrono::steady_clock;

double msSince(BenchClock::time_point start) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count();
}

// One linked working copy of the year: relinked once before any benchmark.
struct LinkedYear {
  testing::YearHistoryCopy copy;
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());
  Calendar calendar = testing::yearHistoryCalendar();
  std::int64_t now = 0;
  std::unique_ptr<testing::StreamModelWiring> wiring;
  double firstRelinkMs = 0;

  LinkedYear() {
    const auto& last = copy.summary().lastDay;
    const int y = std::stoi(last.substr(0, 4));
    const int m = std::stoi(last.substr(5, 2));
    const int d = std::stoi(last.substr(8, 2));
    now = static_cast<std::int64_t>(calendar.instantOf(y, m, d, 21));
    wiring = std::make_unique<testing::StreamModelWiring>(*queue, calendar, [this] { return now; });
    const auto started = BenchClock::now();
    wiring->linker.relinkIfInputsChanged();
    firstRelinkMs = msSince(started);
  }

  void markDirty() {
    queue->write([](Connection& c) {
      c.execute(
          "INSERT INTO meta (key, value) VALUES ('streamLinkerInputsDirty', '1') "
          "ON CONFLICT(key) DO UPDATE SET value = '1'");
    });
  }
  // A captured block on the last day, as capture writes one.
  void captureBlock(std::int64_t start) {
    queue->write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day, "
          "thing_id)\n"
          "VALUES (?, ?, 'Code', 'com.example.code', 'Development', 'other', ?, "
          "(SELECT thing_id FROM stream_membership LIMIT 1))",
          start, start + 1000, copy.summary().lastDay);
    });
  }
};

LinkedYear& linkedYear() {
  static LinkedYear year;
  return year;
}

void BM_LinkerChangeTestYear(benchmark::State& state) {
  auto& year = linkedYear();
  bool changed = false;
  for (auto _ : state) {
    changed = year.queue->read([](Connection& c) {
      const auto fingerprint = StreamLinker::loadInputs(c).fingerprint();
      return c.queryText("SELECT value FROM meta WHERE key = 'streamLinkerInputFingerprint'") != fingerprint;
    });
    benchmark::DoNotOptimize(changed);
  }
  state.counters["changed"] = changed ? 1 : 0;
  if (changed) {
    year.queue->read([](Connection& c) {
      std::fprintf(stderr, "stored %s, current %s\n",
                   c.queryText("SELECT value FROM meta WHERE key = 'streamLinkerInputFingerprint'")
                       .value_or("none")
                       .c_str(),
                   StreamLinker::loadInputs(c).fingerprint().c_str());
    });
  }
}
BENCHMARK(BM_LinkerChangeTestYear)->Unit(benchmark::kMillisecond);

// The same test as the maintenance runs it with read connections: on one of
// them, whose pages are mapped instead of copied.
void BM_LinkerChangeTestYearPooled(benchmark::State& state) {
  auto& year = linkedYear();
  auto readers = ReadConnectionPool::open(year.copy.path(), 2);
  bool changed = false;
  for (auto _ : state) {
    changed = readers->read([](Connection& c) {
      const auto fingerprint = StreamLinker::loadInputs(c).fingerprint();
      return c.queryText("SELECT value FROM meta WHERE key = 'streamLinkerInputFingerprint'") != fingerprint;
    });
    benchmark::DoNotOptimize(changed);
  }
  state.counters["changed"] = changed ? 1 : 0;
  if (changed) {
    readers->read([](Connection& c) {
      std::fprintf(stderr, "pooled: stored %s, current %s\n",
                   c.queryText("SELECT value FROM meta WHERE key = 'streamLinkerInputFingerprint'")
                       .value_or("none")
                       .c_str(),
                   StreamLinker::loadInputs(c).fingerprint().c_str());
    });
  }
}
BENCHMARK(BM_LinkerChangeTestYearPooled)->Unit(benchmark::kMillisecond);

// The relink alone (steps 1 to 25), inside a write that is rolled back.
void BM_FullRelinkYear(benchmark::State& state) {
  auto& year = linkedYear();
  struct RollBack {};
  for (auto _ : state) {
    try {
      year.queue->write([&](Connection& c) {
        year.wiring->linker.relink(c, year.now, year.calendar);
        throw RollBack{};
      });
    } catch (const RollBack&) {
    }
  }
  state.counters["first_relink_ms"] = year.firstRelinkMs;
  state.counters["streams"] = static_cast<double>(
      year.queue->read([](Connection& c) { return *c.queryInt64("SELECT COUNT(*) FROM streams"); }));
}
BENCHMARK(BM_FullRelinkYear)->Unit(benchmark::kMillisecond)->Iterations(5);

// The maintenance write after a day's new blocks: a relink and the days it
// changes; reports how long the writer was held (p95 and worst).
void BM_MaintenanceWriteYear(benchmark::State& state) {
  auto& year = linkedYear();
  std::vector<double> held;
  std::int64_t at = year.now - 3'600'000;
  for (auto _ : state) {
    state.PauseTiming();
    year.captureBlock(at);
    at += 2000;
    state.ResumeTiming();
    const auto started = BenchClock::now();
    year.wiring->linker.relinkIfInputsChanged();
    held.push_back(msSince(started));
  }
  std::sort(held.begin(), held.end());
  state.counters["p95_ms"] = held[std::min(held.size() - 1, held.size() * 95 / 100)];
  state.counters["worst_ms"] = held.back();
}
BENCHMARK(BM_MaintenanceWriteYear)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same maintenance step with read connections: the change test and the
// relink's inputs are read there, and the writer is held only for the rest.
void BM_MaintenanceWritePooledYear(benchmark::State& state) {
  auto& year = linkedYear();
  auto readers = ReadConnectionPool::open(year.copy.path(), 2);
  testing::StreamModelWiring pooled(
      *year.queue, year.calendar, [&year] { return year.now; }, readers.get());
  std::vector<double> held;
  std::int64_t at = year.now - 2'700'000;
  for (auto _ : state) {
    state.PauseTiming();
    year.captureBlock(at);
    at += 2000;
    state.ResumeTiming();
    const auto started = BenchClock::now();
    pooled.linker.relinkIfInputsChanged();
    held.push_back(msSince(started));
  }
  std::sort(held.begin(), held.end());
  state.counters["p95_ms"] = held[std::min(held.size() - 1, held.size() * 95 / 100)];
  state.counters["worst_ms"] = held.back();
}
BENCHMARK(BM_MaintenanceWritePooledYear)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RebuildStreamProfilesYear(benchmark::State& state) {
  auto& year = linkedYear();
  const auto ownership = year.queue->read([](Connection& c) { return StreamOwnershipSnapshot::load(c); });
  struct RollBack {};
  for (auto _ : state) {
    try {
      year.queue->write([&](Connection& c) {
        rebuildStreamProfiles(c, ownership, year.now, year.calendar, 2, true);
        throw RollBack{};
      });
    } catch (const RollBack&) {
    }
  }
}
BENCHMARK(BM_RebuildStreamProfilesYear)->Unit(benchmark::kMillisecond);

void BM_WeeklyUpdateYear(benchmark::State& state) {
  auto& year = linkedYear();
  const std::int64_t weekAgo = year.now - ProfileWeek::kWeekMs;
  for (auto _ : state) {
    state.PauseTiming();
    year.queue->write([&](Connection& c) {
      c.runWith("UPDATE meta SET value = ? WHERE key = 'modelAbsorbedThrough'", std::to_string(weekAgo));
    });
    state.ResumeTiming();
    WeeklyUpdate(*year.queue, year.calendar, 2, [&] {
      return year.now;
    }).run(weekAgo, ProfileWeek::weekKey(year.now, year.calendar));
  }
}
BENCHMARK(BM_WeeklyUpdateYear)->Unit(benchmark::kMillisecond);

// A relink holds the writer while capture writes a block every second and
// a page reads the last day through a read connection every 100 ms: the
// worst wait of each (targets 3 s for capture, 50 ms for the reader).
void BM_CaptureAndReaderBesideRelinkYear(benchmark::State& state) {
  auto& year = linkedYear();
  auto readers = ReadConnectionPool::open(year.copy.path(), 2);
  double worstCapture = 0;
  double worstRead = 0;
  double relinkMs = 0;
  for (auto _ : state) {
    year.markDirty();
    std::atomic<bool> relinking{true};
    std::thread capture([&] {
      std::int64_t at = year.now - 1'800'000;
      while (relinking) {
        const auto asked = BenchClock::now();
        year.captureBlock(at);
        at += 2000;
        worstCapture = std::max(worstCapture, msSince(asked));
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
    });
    std::thread reader([&] {
      while (relinking) {
        const auto asked = BenchClock::now();
        const auto blocks = readers->read(
            [&](Connection& c) { return BlockQueries::fetchDay(c, year.copy.summary().lastDay); });
        benchmark::DoNotOptimize(blocks);
        worstRead = std::max(worstRead, msSince(asked));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto started = BenchClock::now();
    year.wiring->linker.relinkIfInputsChanged();
    relinkMs = msSince(started);
    relinking = false;
    capture.join();
    reader.join();
  }
  state.counters["relink_write_ms"] = relinkMs;
  state.counters["worst_capture_wait_ms"] = worstCapture;
  state.counters["worst_read_ms"] = worstRead;
}
BENCHMARK(BM_CaptureAndReaderBesideRelinkYear)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace orlune
