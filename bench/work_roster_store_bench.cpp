// The reads behind the Work pages' store and the thing page, as they run
// off the main thread, over the million-block history with its streams
// derived (the file work_read_model_bench builds and keeps beside the
// year-sized fixture; run that benchmark once first).
//
// The stream ownership the database keeps is loaded before the timed
// reads, as the running application holds it.
//
// Targets: the period read of two weeks with the Insights figures ≤ 60 ms,
// of three months ≤ 250 ms; the whole-history read ≤ 500 ms; a thing of
// about 5,000 blocks ≤ 15 ms.
//
// Each read is first compared, once and untimed, with the same read built
// from the shared day reads (every column of every block, the distinct-thing
// label query, a count of the older blocks): the counter "same_as_shared"
// is 1 when the two are equal.
//
// BM_RosterWholeHistoryPeak reports the resident memory the whole-history
// read takes at its peak above what it keeps.
//
// BM_RosterStoreKeeps reports what the store holds between reads for the
// two weeks: the whole-history result, the period read, the published
// snapshot with its search texts, and the whole-history days kept from it.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/heap_trim.h"
#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/day/day_block_reads.h"
#include "model/streams/stream_roster.h"
#include "model/work/work_period_comparison.h"
#include "model/work/work_roster_search_texts.h"
#include "stores/side_read.h"
#include "stores/stream_history_cache.h"
#include "stores/thing_store.h"
#include "stores/work_roster_reads.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

// With ORLUNE_BENCH_APP_HEAP=1 the heap is served as the app serves it
// (two arenas, blocks of 256 KiB and more mapped apart), for figures of
// memory as the app would hold it; set before any thread starts.
const bool kRosterBenchAppHeap = [] {
  const char* wanted = std::getenv("ORLUNE_BENCH_APP_HEAP");
  if (wanted == nullptr || std::string_view(wanted) != "1") return false;
  limitHeapArenas(2);
  mapLargeAllocations(256 * 1024);
  return true;
}();

class RosterBenchHistory {
 public:
  static RosterBenchHistory& shared() {
    static RosterBenchHistory history;
    return history;
  }

  bool ready() const { return queue_ != nullptr; }
  DatabaseQueue& queue() { return *queue_; }
  // The stream history the reads keep, its ownership loaded (once, before
  // the timed reads).
  StreamHistoryCache& keptWithOwnership() {
    auto& kept = queue_->derivedState<StreamHistoryCache>();
    queue_->read([&](Connection& c) { return kept.ownership(c); });
    return kept;
  }
  const Calendar& calendar() const { return calendar_; }
  const std::string& lastDay() const { return lastDay_; }
  std::int64_t now() const { return now_; }
  std::int64_t thingID() const { return thingID_; }
  std::int64_t thingBlocks() const { return thingBlocks_; }

 private:
  RosterBenchHistory() : calendar_(testing::yearHistoryCalendar()) {
    const auto fixture =
        testing::yearHistoryFixture(testing::YearHistoryShape::scaled(1'000'000.0 / 300'000.0));
    const auto derived = fixture.parent_path() / (fixture.stem().string() + "-work-1.db");
    if (!std::filesystem::exists(derived)) {
      std::fprintf(stderr, "%s is missing: run work_read_model_bench first\n", derived.c_str());
      return;
    }
    Connection::Options options;
    options.backgroundCheckpoints = false;
    queue_ = DatabaseQueue::open(derived, options);
    queue_->read([&](Connection& c) {
      lastDay_ = c.queryText("SELECT MAX(day) FROM blocks").value_or("");
      c.forEach(
          "SELECT thing_id, COUNT(*) AS n FROM blocks WHERE thing_id IS NOT NULL GROUP BY thing_id "
          "ORDER BY ABS(COUNT(*) - 5000) LIMIT 1",
          {}, [&](const Row& row) {
            thingID_ = row.int64("thing_id");
            thingBlocks_ = row.int64("n");
          });
    });
    now_ = *dayStartMs(lastDay_, calendar_) + 21 * 3'600'000LL;
  }

  Calendar calendar_;
  std::unique_ptr<DatabaseQueue> queue_;
  std::string lastDay_;
  std::int64_t now_ = 0;
  std::int64_t thingID_ = 0;
  std::int64_t thingBlocks_ = 0;
};

// The period read as it was built on the shared day reads (and the
// streams' totals summed by the database).
WorkRosterPeriodRead sharedDayReadsPeriodRead(Connection& c, StreamRosterPeriod period,
                                              const std::string& endDay, std::int64_t now,
                                              const Calendar& calendar, StreamHistoryCache* kept) {
  WorkRosterPeriodRows rows = readWorkRosterPeriodRows(c, period, endDay, true, now, calendar, kept);
  const std::string startDay = workRosterPeriodStartDay(rows);
  rows.blocks = DayBlockReads::fetchDays(c, startDay, endDay);
  const StreamRoster totals(StreamSummary::fetchWithTotals(c, startDay, endDay, *rows.ownership));
  rows.roster.active = totals.active;
  rows.roster.dormant = totals.dormant;
  rows.labels = StreamRoster::thingLabelsInRange(c, startDay, endDay);
  if (period != StreamRosterPeriod::all) {
    c.forEach("SELECT COUNT(*) AS count, MIN(day) AS earliest FROM blocks WHERE day < ?", {startDay},
              [&](const Row& row) {
                rows.olderBlockCount = row.optionalInt64("count").value_or(0);
                rows.earliestOlderDay = row.optionalText("earliest");
              });
  }
  const auto windows = WorkPeriodComparison::makeWindows(period, endDay, 4);
  if (const auto dayBefore = workRosterDayBefore(startDay); !windows.empty() && dayBefore) {
    rows.insights->windowBlocks = DayBlockReads::fetchDays(c, windows.front().first, *dayBefore);
  }
  return buildWorkRosterPeriodRead(rows, calendar);
}

// The whole-history read as it was built on the shared day reads.
WorkRosterHistory sharedDayReadsHistory(Connection& c, const WorkRosterHistoryKey& key,
                                        const Calendar& calendar) {
  const std::string last = *workRosterDayBefore(key.startDay);
  return WorkRosterHistory::build(DayBlockReads::fetchDays(c, "0000-01-01", last), *key.ownership,
                                  StreamRoster::thingLabelsInRange(c, "0000-01-01", last), key, calendar);
}

void BM_RosterPeriodRead(benchmark::State& state) {
  auto& history = RosterBenchHistory::shared();
  if (!history.ready()) {
    state.SkipWithError("no derived history");
    return;
  }
  const auto period = static_cast<StreamRosterPeriod>(state.range(0));
  auto& kept = history.keptWithOwnership();
  // The side readers kept between reads, as the store keeps them.
  auto* sideReaders = &history.queue().derivedState<SideReaderPool>();
  // Compared once per period, whatever the number of runs.
  static std::map<StreamRosterPeriod, bool> sameByPeriod;
  if (!sameByPeriod.contains(period)) {
    sameByPeriod[period] = history.queue().read([&](Connection& c) {
      return fetchWorkRosterPeriodRead(c, period, history.lastDay(), true, history.now(), history.calendar(),
                                       &kept, sideReaders) ==
             sharedDayReadsPeriodRead(c, period, history.lastDay(), history.now(), history.calendar(), &kept);
    });
  }
  state.counters["same_as_shared"] = sameByPeriod[period] ? 1 : 0;
  std::size_t streams = 0;
  for (auto _ : state) {
    const WorkRosterPeriodRead read = history.queue().read([&](Connection& c) {
      return fetchWorkRosterPeriodRead(c, period, history.lastDay(), true, history.now(), history.calendar(),
                                       &kept, sideReaders);
    });
    streams = read.snapshot.facts.size();
    benchmark::DoNotOptimize(read);
  }
  state.counters["streams"] = static_cast<double>(streams);
}
BENCHMARK(BM_RosterPeriodRead)
    ->Arg(static_cast<int>(StreamRosterPeriod::twoWeeks))
    ->Arg(static_cast<int>(StreamRosterPeriod::threeMonths))
    ->Unit(benchmark::kMillisecond);

// The two-week period read over the history, or none when there is no
// history or no block before the period (the state says which).
std::optional<WorkRosterPeriodRead> twoWeeksReadWithHistoryKey(RosterBenchHistory& history,
                                                               bool withOwnership, benchmark::State& state) {
  if (!history.ready()) {
    state.SkipWithError("no derived history");
    return std::nullopt;
  }
  auto& kept =
      withOwnership ? history.keptWithOwnership() : history.queue().derivedState<StreamHistoryCache>();
  WorkRosterPeriodRead read = history.queue().read([&](Connection& c) {
    return fetchWorkRosterPeriodRead(c, StreamRosterPeriod::twoWeeks, history.lastDay(), true, history.now(),
                                     history.calendar(), &kept);
  });
  if (!read.historyKey) {
    state.SkipWithError("no blocks before the period");
    return std::nullopt;
  }
  return read;
}

void BM_RosterWholeHistoryRead(benchmark::State& state) {
  auto& history = RosterBenchHistory::shared();
  const std::optional<WorkRosterPeriodRead> read = twoWeeksReadWithHistoryKey(history, false, state);
  if (!read) return;
  const WorkRosterHistoryKey& key = *read->historyKey;
  static const bool same = history.queue().read([&](Connection& c) {
    return readWorkRosterWholeHistory(key, c, history.calendar()) ==
           sharedDayReadsHistory(c, key, history.calendar());
  });
  state.counters["same_as_shared"] = same ? 1 : 0;
  for (auto _ : state) {
    const WorkRosterHistory built = history.queue().read(
        [&](Connection& c) { return readWorkRosterWholeHistory(key, c, history.calendar()); });
    benchmark::DoNotOptimize(built);
  }
  state.counters["older_blocks"] = static_cast<double>(key.olderBlockCount);
}
BENCHMARK(BM_RosterWholeHistoryRead)->Unit(benchmark::kMillisecond);

// A figure of /proc/self/status in MiB (VmRSS, VmHWM); 0 when unknown.
double statusMiB(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  double mib = 0;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
      mib = std::strtod(line + length + 1, nullptr) / 1024.0;
      break;
    }
  }
  std::fclose(status);
  return mib;
}

// Sets the peak resident memory (VmHWM) back to what is resident now.
bool resetPeakResident() {
  std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
  if (refs == nullptr) return false;
  const bool written = std::fputs("5", refs) >= 0;
  return std::fclose(refs) == 0 && written;
}

// The whole-history read's peak resident memory above what the process
// held before it (its connections' caches filled by a first read, the
// freed heap given back), and what is still resident once it is done with
// its result held.
void BM_RosterWholeHistoryPeak(benchmark::State& state) {
  auto& history = RosterBenchHistory::shared();
  const std::optional<WorkRosterPeriodRead> read = twoWeeksReadWithHistoryKey(history, true, state);
  if (!read) return;
  const WorkRosterHistoryKey& key = *read->historyKey;
  history.queue().read([&](Connection& c) { return readWorkRosterWholeHistory(key, c, history.calendar()); });
  double peakMiB = 0;
  double keptMiB = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const double before = statusMiB("VmRSS");
    if (!resetPeakResident()) {
      state.SkipWithError("the peak resident memory cannot be reset");
      return;
    }
    const WorkRosterHistory built = history.queue().read(
        [&](Connection& c) { return readWorkRosterWholeHistory(key, c, history.calendar()); });
    peakMiB = statusMiB("VmHWM") - before;
    malloc_trim(0);
    keptMiB = statusMiB("VmRSS") - before;
    benchmark::DoNotOptimize(built);
  }
  state.counters["peak_above_start_MiB"] = peakMiB;
  state.counters["resident_after_MiB"] = keptMiB;
  state.counters["peak_above_kept_MiB"] = peakMiB - keptMiB;
  state.counters["app_heap"] = kRosterBenchAppHeap ? 1 : 0;
}
BENCHMARK(BM_RosterWholeHistoryPeak)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same reads built on the shared day reads, for comparison in one run.
void BM_RosterSharedDayReads(benchmark::State& state) {
  auto& history = RosterBenchHistory::shared();
  if (!history.ready()) {
    state.SkipWithError("no derived history");
    return;
  }
  auto& kept = history.keptWithOwnership();
  const auto period = static_cast<StreamRosterPeriod>(state.range(0));
  const WorkRosterPeriodRead read = history.queue().read([&](Connection& c) {
    return fetchWorkRosterPeriodRead(c, StreamRosterPeriod::twoWeeks, history.lastDay(), true, history.now(),
                                     history.calendar(), &kept);
  });
  for (auto _ : state) {
    history.queue().read([&](Connection& c) {
      if (period == StreamRosterPeriod::all) {
        benchmark::DoNotOptimize(sharedDayReadsHistory(c, *read.historyKey, history.calendar()));
      } else {
        benchmark::DoNotOptimize(
            sharedDayReadsPeriodRead(c, period, history.lastDay(), history.now(), history.calendar(), &kept));
      }
      return 0;
    });
  }
}
// Period all stands for the whole-history read of the two weeks' key.
BENCHMARK(BM_RosterSharedDayReads)
    ->Arg(static_cast<int>(StreamRosterPeriod::twoWeeks))
    ->Arg(static_cast<int>(StreamRosterPeriod::threeMonths))
    ->Arg(static_cast<int>(StreamRosterPeriod::all))
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

void BM_ThingPageRead(benchmark::State& state) {
  auto& history = RosterBenchHistory::shared();
  if (!history.ready()) {
    state.SkipWithError("no derived history");
    return;
  }
  auto& kept = history.keptWithOwnership();
  for (auto _ : state) {
    const auto response = history.queue().read([&](Connection& c) {
      return ThingStore::fetchSelectedThing(c, history.thingID(), history.calendar(), &kept);
    });
    benchmark::DoNotOptimize(response);
  }
  state.counters["thing_blocks"] = static_cast<double>(history.thingBlocks());
}
BENCHMARK(BM_ThingPageRead)->Unit(benchmark::kMillisecond);

// The heap in use, over every arena.
double heapInUseMiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// What one value made by `make` adds to the heap while it is held.
template <typename Make>
auto keptMiB(double& mib, const Make& make) {
  const double before = heapInUseMiB();
  auto value = make();
  mib = heapInUseMiB() - before;
  return value;
}

void BM_RosterStoreKeeps(benchmark::State& state) {
  auto& history = RosterBenchHistory::shared();
  const std::optional<WorkRosterPeriodRead> read = twoWeeksReadWithHistoryKey(history, true, state);
  if (!read) return;
  const WorkRosterHistoryKey& key = *read->historyKey;
  // A first read fills the connections' page caches, which the figures
  // leave out.
  history.queue().read([&](Connection& c) { return readWorkRosterWholeHistory(key, c, history.calendar()); });
  double historyMiB = 0;
  double periodMiB = 0;
  double snapshotMiB = 0;
  double textsMiB = 0;
  double daysMiB = 0;
  for (auto _ : state) {
    const auto built = keptMiB(historyMiB, [&] {
      return std::make_shared<const WorkRosterHistory>(history.queue().read(
          [&](Connection& c) { return readWorkRosterWholeHistory(key, c, history.calendar()); }));
    });
    const auto period =
        keptMiB(periodMiB, [&] { return std::make_shared<const WorkRosterPeriodRead>(*read); });
    const auto snapshot = keptMiB(snapshotMiB, [&] {
      return std::make_shared<const WorkRosterSnapshot>(period->applyingHistory(built.get(), nullptr));
    });
    const auto texts = keptMiB(textsMiB, [&] {
      return std::make_shared<const WorkRosterSearchTexts>(WorkRosterSearchTexts::of(*snapshot));
    });
    const auto days = keptMiB(daysMiB, [&] {
      return std::make_shared<const WorkRosterWholeHistoryDays>(
          WorkRosterWholeHistoryDays::keptFrom(*snapshot, history.lastDay()));
    });
    benchmark::DoNotOptimize(days);
  }
  state.counters["history_MiB"] = historyMiB;
  state.counters["period_read_MiB"] = periodMiB;
  state.counters["snapshot_MiB"] = snapshotMiB;
  state.counters["search_texts_MiB"] = textsMiB;
  state.counters["kept_days_MiB"] = daysMiB;
  state.counters["total_MiB"] = historyMiB + periodMiB + snapshotMiB + textsMiB + daysMiB;
}
BENCHMARK(BM_RosterStoreKeeps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
