// The view stores on real history: the day store's first value for a busy
// day (the target: under 30 ms for a 2,000-block day of a 1 M-block
// database with work streams, whatever the history's length), the week
// store's first value (under 30 ms), and what one block commit costs when
// many observations are running, only those that read `blocks` running
// their fetch again.
//
// A day store's first value reads the streams' history before the day from
// what the database's readers keep (StreamHistoryCache): "kept" measures a
// store opened while that is current, as the day page opens after the
// application's own day store has read; "cold" clears it first, as the very
// first read after launch or after the ownership changed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/main_executor.h"
#include "base/serial_executor.h"
#include "history_fixture.h"
#include "no_retry_timer.h"
#include "stores/day_store.h"
#include "stores/day_store_snapshot.h"
#include "stores/stream_history_cache.h"
#include "stores/top_things_query.h"
#include "stores/week_store.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;

using NoRetryTimer = bench::NoRetryTimer;

struct OpenHistory {
  std::unique_ptr<DatabaseQueue> queue;
  ManualMainExecutor mainExecutor;
  NoRetryTimer retryTimer;
  ValueObservationContext context() {
    return ValueObservationContext{*queue, mainExecutor, retryTimer, nullptr};
  }
};

// The year-sized history (its peak day holds 3,000 blocks).
OpenHistory& yearHistory() {
  static testing::YearHistoryCopy copy;
  static OpenHistory history{DatabaseQueue::open(copy.path())};
  return history;
}
const std::string& yearPeakDay() {
  static const std::string day = testing::yearHistorySummary().peakDay;
  return day;
}

// Work streams for a history: 60 streams, each owning its share of 60 % of
// the things, so the day's stream history has to walk every earlier block
// of a stream member.
void seedBenchStreams(OpenHistory& history) {
  history.queue->write([](Connection& c) {
    c.run(
        "WITH RECURSIVE n(value) AS (SELECT 100000 UNION ALL SELECT value + 1 FROM n WHERE value < "
        "100059)\n"
        "INSERT INTO streams (id, anchor_key, name, created_ts, last_evidence_ts) "
        "SELECT value, 'bench:' || value, 'Stream ' || value, 0, 0 FROM n");
    c.run(
        "INSERT INTO stream_membership (stream_id, thing_id, evidence, last_supported_ts) "
        "SELECT 100000 + id % 60, id, 'anchor', 0 FROM things WHERE id % 10 < 6");
  });
}

// The year-sized history with work streams.
OpenHistory& yearHistoryWithStreams() {
  static testing::YearHistoryCopy copy;
  static OpenHistory history{DatabaseQueue::open(copy.path())};
  static const bool seeded = [] {
    seedBenchStreams(history);
    return true;
  }();
  (void)seeded;
  return history;
}

// 1 M blocks in days of 2,000.
OpenHistory& millionHistory() {
  static bench::WorkingCopy copy(bench::historyFixture("days-of-2000", bench::HistoryShape{1'000'000, 2'000}),
                                 "view-stores");
  static OpenHistory history{DatabaseQueue::open(copy.path())};
  return history;
}
// The same with work streams (a copy of its own).
OpenHistory& millionHistoryWithStreams() {
  static bench::WorkingCopy copy(bench::historyFixture("days-of-2000", bench::HistoryShape{1'000'000, 2'000}),
                                 "view-stores-streams");
  static OpenHistory history{DatabaseQueue::open(copy.path())};
  static const bool seeded = [] {
    seedBenchStreams(history);
    return true;
  }();
  (void)seeded;
  return history;
}
std::string millionDay() {
  return bench::dayKeyOf(bench::kHistoryFirstStart - bench::kHistoryFirstStart % bench::kDayMs +
                         300 * bench::kDayMs + 8 * 3'600'000);
}

enum class KeptState { kept, cold };

void dayStoreFirstValue(benchmark::State& state, OpenHistory& history, const std::string& day,
                        const Calendar& calendar, KeptState kept = KeptState::kept) {
  std::size_t blocks = 0;
  // What is kept is made current once, before the timing.
  if (kept == KeptState::kept) {
    DayStore warm(
        history.context(), [calendar] { return calendar; }, {}, day, false,
        [] { return std::int64_t{4'000'000'000'000}; });
    warm.observe();
  }
  for (auto _ : state) {
    if (kept == KeptState::cold) history.queue->derivedState<StreamHistoryCache>().clear();
    DayStore store(
        history.context(), [calendar] { return calendar; }, {}, day, false,
        [] { return std::int64_t{4'000'000'000'000}; });
    store.observe();
    blocks = store.storedBlocks().size();
  }
  state.counters["blocks"] = static_cast<double>(blocks);
}

void BM_DayStoreFirstValueYearPeakDay(benchmark::State& state) {
  dayStoreFirstValue(state, yearHistory(), yearPeakDay(), testing::yearHistoryCalendar());
}
BENCHMARK(BM_DayStoreFirstValueYearPeakDay)->Unit(benchmark::kMillisecond);

void BM_DayStoreFirstValueYearPeakDayWithStreams(benchmark::State& state) {
  dayStoreFirstValue(state, yearHistoryWithStreams(), yearPeakDay(), testing::yearHistoryCalendar());
}
BENCHMARK(BM_DayStoreFirstValueYearPeakDayWithStreams)->Unit(benchmark::kMillisecond);

void BM_DayStoreFirstValueMillionBlocks(benchmark::State& state) {
  dayStoreFirstValue(state, millionHistory(), millionDay(), Calendar::utc());
}
BENCHMARK(BM_DayStoreFirstValueMillionBlocks)->Unit(benchmark::kMillisecond);

void BM_DayStoreFirstValueMillionBlocksWithStreams(benchmark::State& state) {
  dayStoreFirstValue(state, millionHistoryWithStreams(), millionDay(), Calendar::utc());
}
BENCHMARK(BM_DayStoreFirstValueMillionBlocksWithStreams)->Unit(benchmark::kMillisecond);

void BM_DayStoreFirstValueMillionBlocksWithStreamsCold(benchmark::State& state) {
  dayStoreFirstValue(state, millionHistoryWithStreams(), millionDay(), Calendar::utc(), KeptState::cold);
}
BENCHMARK(BM_DayStoreFirstValueMillionBlocksWithStreamsCold)->Unit(benchmark::kMillisecond);

// The last day of histories of 100 k, 300 k and 1 M blocks in days of 2,000,
// with work streams: what the day costs should not grow with the history
// before it.
OpenHistory& historyWithStreamsOf(int blocks) {
  struct Entry {
    std::unique_ptr<bench::WorkingCopy> copy;
    std::unique_ptr<OpenHistory> history;
  };
  static std::map<int, Entry> entries;
  Entry& entry = entries[blocks];
  if (!entry.history) {
    entry.copy = std::make_unique<bench::WorkingCopy>(
        bench::historyFixture("days-of-2000", bench::HistoryShape{blocks, 2'000}),
        "view-stores-scaling-" + std::to_string(blocks));
    entry.history = std::make_unique<OpenHistory>();
    entry.history->queue = DatabaseQueue::open(entry.copy->path());
    seedBenchStreams(*entry.history);
  }
  return *entry.history;
}
std::string lastDayOf(int blocks) {
  return bench::dayKeyOf(bench::kHistoryFirstStart - bench::kHistoryFirstStart % bench::kDayMs +
                         (blocks / 2'000 - 1) * bench::kDayMs + 8 * 3'600'000);
}

void BM_DayStoreFirstValueLastDayWithStreams(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  dayStoreFirstValue(state, historyWithStreamsOf(blocks), lastDayOf(blocks), Calendar::utc());
}
BENCHMARK(BM_DayStoreFirstValueLastDayWithStreams)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

void BM_DayStoreFirstValueLastDayWithStreamsCold(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  dayStoreFirstValue(state, historyWithStreamsOf(blocks), lastDayOf(blocks), Calendar::utc(),
                     KeptState::cold);
}
BENCHMARK(BM_DayStoreFirstValueLastDayWithStreamsCold)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// The year-sized history linked by the stream linker itself: its streams,
// memberships and evidence as the application derives them.
struct LinkedYearHistory {
  testing::YearHistoryCopy copy;
  OpenHistory history{DatabaseQueue::open(copy.path())};
  LinkedYearHistory() {
    const Calendar calendar = testing::yearHistoryCalendar();
    const std::string& last = copy.summary().lastDay;
    const auto now = static_cast<std::int64_t>(calendar.instantOf(
        std::stoi(last.substr(0, 4)), std::stoi(last.substr(5, 2)), std::stoi(last.substr(8, 2)), 21));
    testing::StreamModelWiring wiring(*history.queue, calendar, [now] { return now; });
    wiring.linker.relinkIfInputsChanged();
  }
};
LinkedYearHistory& linkedYearHistory() {
  static LinkedYearHistory linked;
  return linked;
}

void BM_DayStoreFirstValueLinkedYearPeakDay(benchmark::State& state) {
  dayStoreFirstValue(state, linkedYearHistory().history, yearPeakDay(), testing::yearHistoryCalendar());
}
BENCHMARK(BM_DayStoreFirstValueLinkedYearPeakDay)->Unit(benchmark::kMillisecond);

void BM_DayStoreFirstValueLinkedYearPeakDayCold(benchmark::State& state) {
  dayStoreFirstValue(state, linkedYearHistory().history, yearPeakDay(), testing::yearHistoryCalendar(),
                     KeptState::cold);
}
BENCHMARK(BM_DayStoreFirstValueLinkedYearPeakDayCold)->Unit(benchmark::kMillisecond);

// What the day store's stream history costs at the least on the same
// history: SQLite stepping once over every block with a thing up to the day
// (the rows the history walk reads), with nothing done per row.
void BM_HistoryBlocksUpToDayCountedMillionBlocks(benchmark::State& state) {
  auto& history = millionHistoryWithStreams();
  const std::string day = millionDay();
  std::int64_t rows = 0;
  for (auto _ : state) {
    rows = history.queue
               ->read([&](Connection& c) {
                 return c.queryInt64("SELECT COUNT(*) FROM blocks WHERE thing_id IS NOT NULL AND day <= ?",
                                     sqlArguments(day));
               })
               .value_or(0);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_HistoryBlocksUpToDayCountedMillionBlocks)->Unit(benchmark::kMillisecond);

// Not a timing: the day fetch with what is kept against the fetch that
// reads everything afresh, day after day across a history, the kept state
// carried from one day to the next; fails on the first day they differ.
void keptMatchesFullRead(benchmark::State& state, OpenHistory& history, const std::vector<std::string>& days,
                         const Calendar& calendar) {
  for (auto _ : state) {
    StreamHistoryCache kept;
    std::size_t compared = 0;
    for (const std::string& day : days) {
      const bool equal = history.queue->read([&](Connection& c) {
        return DayStoreSnapshot::fetch(c, day, calendar, 4'000'000'000'000, &kept) ==
               DayStoreSnapshot::fetch(c, day, calendar, 4'000'000'000'000);
      });
      if (!equal) {
        state.SkipWithError(("the kept read differs on " + day).c_str());
        return;
      }
      ++compared;
    }
    state.counters["days"] = static_cast<double>(compared);
  }
}

void BM_KeptHistoryMatchesFullReadMillionBlocks(benchmark::State& state) {
  std::vector<std::string> days;
  for (int day = 0; day < 500; day += 7)
    days.push_back(bench::dayKeyOf(bench::kHistoryFirstStart - bench::kHistoryFirstStart % bench::kDayMs +
                                   day * bench::kDayMs + 8 * 3'600'000));
  keptMatchesFullRead(state, millionHistoryWithStreams(), days, Calendar::utc());
}
BENCHMARK(BM_KeptHistoryMatchesFullReadMillionBlocks)->Unit(benchmark::kSecond)->Iterations(1);

void BM_KeptHistoryMatchesFullReadLinkedYear(benchmark::State& state) {
  std::vector<std::string> days;
  const auto& all = linkedYearHistory().copy.summary().days;
  for (std::size_t i = 0; i < all.size(); i += 3) days.push_back(all[i]);
  keptMatchesFullRead(state, linkedYearHistory().history, days, testing::yearHistoryCalendar());
}
BENCHMARK(BM_KeptHistoryMatchesFullReadLinkedYear)->Unit(benchmark::kSecond)->Iterations(1);

// The day summary's top things (limit 100) of the year's busiest day.
void BM_TopThingsYearPeakDay(benchmark::State& state) {
  auto& history = yearHistory();
  const Calendar calendar = testing::yearHistoryCalendar();
  std::size_t things = 0;
  for (auto _ : state) {
    things = history.queue
                 ->read([&](Connection& c) { return fetchTopThings(c, yearPeakDay(), 100, {}, calendar); })
                 .size();
  }
  state.counters["things"] = static_cast<double>(things);
}
BENCHMARK(BM_TopThingsYearPeakDay)->Unit(benchmark::kMillisecond);

void weekStoreFirstValue(benchmark::State& state, OpenHistory& history, const std::string& day,
                         const Calendar& calendar) {
  std::size_t blocks = 0;
  for (auto _ : state) {
    WeekStore store(
        history.context(), [calendar] { return calendar; }, {}, 0);
    store.observe(day);
    blocks = store.storedBlocks().size();
  }
  state.counters["blocks"] = static_cast<double>(blocks);
}

void BM_WeekStoreFirstValueYearPeakWeek(benchmark::State& state) {
  weekStoreFirstValue(state, yearHistory(), yearPeakDay(), testing::yearHistoryCalendar());
}
BENCHMARK(BM_WeekStoreFirstValueYearPeakWeek)->Unit(benchmark::kMillisecond);

void BM_WeekStoreFirstValueMillionBlocks(benchmark::State& state) {
  weekStoreFirstValue(state, millionHistory(), millionDay(), Calendar::utc());
}
BENCHMARK(BM_WeekStoreFirstValueMillionBlocks)->Unit(benchmark::kMillisecond);

// The writer's side of one block commit when the stores fetch on an
// executor of their own: the commit no longer waits for the day's fetch.
void BM_BlockCommitWriterWithFetchExecutor(benchmark::State& state) {
  auto& history = millionHistory();
  const std::string day = millionDay();
  SerialExecutor fetchExecutor("view fetches");
  ValueObservationContext context = history.context();
  context.fetchExecutor = &fetchExecutor;
  DayStore dayStore(
      context, [] { return Calendar::utc(); }, {}, day, false,
      [] { return std::int64_t{4'000'000'000'000}; });
  dayStore.observe();
  std::int64_t start = 5'000'000'000'000;
  for (auto _ : state) {
    history.queue->write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
          "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?)",
          start, start + 1000, day);
    });
    start += 2000;
  }
  // After the timed loop: the queued fetch finishes before the store goes.
  fetchExecutor.submit([] {}).get();
  history.mainExecutor.runPending();
}
BENCHMARK(BM_BlockCommitWriterWithFetchExecutor)->Unit(benchmark::kMillisecond);

// One block commit with a day store, a week store and 50 observations of
// tables a block commit does not write: only the two stores fetch again.
void BM_BlockCommitWithManyObservations(benchmark::State& state) {
  auto& history = millionHistory();
  const std::string day = millionDay();
  std::atomic<int> fetches{0};
  StoreObservationHooks hooks{[&](StoreQuery) { ++fetches; }};
  DayStore dayStore(
      history.context(), [] { return Calendar::utc(); }, hooks, day, false,
      [] { return std::int64_t{4'000'000'000'000}; });
  dayStore.observe();
  WeekStore weekStore(
      history.context(), [] { return Calendar::utc(); }, hooks, 0);
  weekStore.observe(day);
  std::vector<ObservationHandle> others;
  for (int i = 0; i < 50; ++i) {
    others.push_back(observeValue<std::int64_t>(
        history.context(), "meta",
        [&](Connection& db) {
          ++fetches;
          return db.queryInt64("SELECT COUNT(*) FROM pins").value_or(0);
        },
        [](std::int64_t) {}));
  }
  fetches = 0;
  std::int64_t start = 4'000'000'000'000;
  for (auto _ : state) {
    history.queue->write([&](Connection& c) {
      c.runWith(
          "INSERT INTO blocks (start_ts, end_ts, app_name, bundle_id, category, activity_type, day) "
          "VALUES (?, ?, 'Editor', 'org.editor', 'Development', 'other', ?)",
          start, start + 1000, day);
    });
    start += 2000;
    history.mainExecutor.runPending();
  }
  state.counters["fetchesPerCommit"] =
      benchmark::Counter(static_cast<double>(fetches.load()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BlockCommitWithManyObservations)->Unit(benchmark::kMillisecond);

}  // namespace
