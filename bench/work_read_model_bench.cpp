// The Work pages' read model over a heavy user's history scaled to about a
// million blocks (the year-sized fixture, 3⅓ times over: some 830 working
// days in Europe/Berlin), with its streams derived by the application's own
// re-derivation (anchoring, linking, rollups) and the observation start set
// to its first day. The derived file is built once and kept beside the
// fixture. Every builder is pure: the rows are read once, outside the timed
// loops.
//
// Targets: card facts + roster activity + transitions over three busy
// months ≤ 80 ms and over the whole history ≤ 350 ms; the Insights metrics
// with the four comparison windows of three months ≤ 100 ms; the
// time-of-day map of 365 days ≤ 80 ms; the whole-history builders over the
// whole history ≤ 700 ms and ≤ 100 MB above the rows; equality of two equal
// 300-stream snapshots ≤ 2 ms.
//
// With ORLUNE_WORK_JOURNAL naming a journal.db, BM_JournalSnapshot reads a
// copy of it (the file itself is never opened) and prints each period's
// snapshot: its streams and totals. ORLUNE_WORK_END_DAY sets the period's
// last day (default: the latest day with blocks).

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/logger.h"
#include "base/memory_log_backend.h"
#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/days/day_labels.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/day/day_block_reads.h"
#include "model/planning/focus_session.h"
#include "model/planning/planning_hold_attainment_days.h"
#include "model/streams/profile_week.h"
#include "model/streams/stream_rederivation.h"
#include "model/work/work_history_rows.h"
#include "model/work/work_roster_block_figures.h"
#include "model/work/work_roster_history.h"
#include "model/work/work_roster_period_rows.h"
#include "settings/meta_store.h"
#include "testing/streams/stream_model_wiring.h"
#include "testing/year_history/year_history.h"
#include "ui/worksummary/work_roster_sort.h"

// The bytes held through operator new, and their peak while measuring: the
// memory figure of the whole-history builders.
namespace {
std::atomic<std::int64_t> gHeldBytes{0};
std::atomic<std::int64_t> gPeakBytes{0};
std::atomic<bool> gTrackingPeak{false};

void* heldAllocation(void* pointer) {
  if (pointer == nullptr) throw std::bad_alloc();
  const auto held = gHeldBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(pointer)),
                                         std::memory_order_relaxed) +
                    static_cast<std::int64_t>(malloc_usable_size(pointer));
  if (gTrackingPeak.load(std::memory_order_relaxed)) {
    std::int64_t peak = gPeakBytes.load(std::memory_order_relaxed);
    while (held > peak && !gPeakBytes.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
  }
  return pointer;
}

void releasedAllocation(void* pointer) noexcept {
  if (pointer == nullptr) return;
  gHeldBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(pointer)), std::memory_order_relaxed);
  std::free(pointer);
}
}  // namespace

void* operator new(std::size_t size) { return heldAllocation(std::malloc(size == 0 ? 1 : size)); }
void* operator new[](std::size_t size) { return heldAllocation(std::malloc(size == 0 ? 1 : size)); }
void* operator new(std::size_t size, std::align_val_t align) {
  return heldAllocation(std::aligned_alloc(
      static_cast<std::size_t>(align),
      (size + static_cast<std::size_t>(align) - 1) & ~(static_cast<std::size_t>(align) - 1)));
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* pointer) noexcept { releasedAllocation(pointer); }
void operator delete[](void* pointer) noexcept { releasedAllocation(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { releasedAllocation(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { releasedAllocation(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { releasedAllocation(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { releasedAllocation(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { releasedAllocation(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { releasedAllocation(pointer); }

namespace orlune {
namespace {

constexpr int kDerivedRevision = 1;
constexpr const char* kJournalVariable = "ORLUNE_WORK_JOURNAL";
constexpr const char* kEndDayVariable = "ORLUNE_WORK_END_DAY";

testing::YearHistoryShape millionBlockShape() {
  return testing::YearHistoryShape::scaled(1'000'000.0 / 300'000.0);
}

std::int64_t benchInstant(const std::string& day, int hour, const Calendar& calendar) {
  return *dayStartMs(day, calendar) + static_cast<std::int64_t>(hour) * 3'600'000;
}

// The fixture with its streams derived as the application derives them.
std::filesystem::path derivedHistoryFile() {
  const testing::YearHistoryShape shape = millionBlockShape();
  const std::filesystem::path fixture = testing::yearHistoryFixture(shape);
  const std::filesystem::path derived =
      fixture.parent_path() / (fixture.stem().string() + "-work-" + std::to_string(kDerivedRevision) + ".db");
  if (std::filesystem::exists(derived)) return derived;
  const auto started = std::chrono::steady_clock::now();
  {
    testing::YearHistoryCopy copy(shape);
    {
      auto queue = DatabaseQueue::open(copy.path());
      const Calendar calendar = testing::yearHistoryCalendar();
      const auto& summary = copy.summary();
      const std::int64_t now = benchInstant(summary.lastDay, 21, calendar);
      testing::StreamModelWiring wiring(*queue, calendar, [now] { return now; });
      PlanningHoldAttainmentDays holds(PlanningHoldAttainmentDays::DaysWithoutBlocks::skip);
      Logger logger(std::make_shared<MemoryLogBackend>());
      StreamRederivation rederivation(
          *queue, calendar, ProfileWeek::localeFirstWeekday(), [now] { return now; }, [] { return false; },
          {wiring.linker, wiring.rollups, holds, wiring.merges, logger});
      if (!rederivation.rederiveIfNeeded()) std::fprintf(stderr, "the stream re-derivation failed\n");
      queue->write([&](Connection& c) {
        c.runWith("INSERT OR REPLACE INTO meta (key, value) VALUES ('observationRecordSince', ?)",
                  std::to_string(*dayStartMs(summary.firstDay, calendar)));
      });
    }
    // Everything into the main file, so that it can be copied alone.
    Connection::open(copy.path(), Connection::Options{})->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    const std::filesystem::path partial = derived.string() + ".partial";
    std::filesystem::copy_file(copy.path(), partial, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(partial, derived);
  }
  std::fprintf(stderr, "derived the streams of %s in %.1f s\n", fixture.filename().c_str(),
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  return derived;
}

struct OlderBlocks {
  std::int64_t count = 0;
  std::optional<std::string> earliest;
};

OlderBlocks olderBlocks(Connection& c, const std::string& startDay) {
  OlderBlocks older;
  c.forEach("SELECT COUNT(*) AS count, MIN(day) AS earliest FROM blocks WHERE day < ?", {startDay},
            [&](const Row& row) {
              older.count = row.int64("count");
              older.earliest = row.optionalText("earliest");
            });
  return older;
}

std::vector<DayRollupRow> rollupsOf(Connection& c, const std::string& first, const std::string& last) {
  return c.fetchAll<DayRollupRow>("SELECT * FROM day_rollups WHERE day >= ? AND day <= ? ORDER BY day",
                                  {first, last}, [](const Row& row) { return DayRollupRow::decode(row); });
}

std::vector<DayEvent> eventsOf(Connection& c, const std::string& first, const std::string& last) {
  return c.fetchAll<DayEvent>("SELECT * FROM day_events WHERE day >= ? AND day <= ? ORDER BY day, start_ts",
                              {first, last}, [](const Row& row) { return DayEvent::decode(row); });
}

// What the roster store reads for one period, inside one database read.
WorkRosterPeriodRows readPeriodRows(Connection& c, StreamRosterPeriod period, const std::string& endDay,
                                    bool insights, std::int64_t now) {
  WorkRosterPeriodRows rows;
  rows.period = period;
  rows.endDay = endDay;
  const std::string startDay = workRosterPeriodStartDay(rows);
  rows.ownership = std::make_shared<const StreamOwnershipSnapshot>(StreamOwnershipSnapshot::load(c));
  rows.blocks = DayBlockReads::fetchDays(c, startDay, endDay);
  rows.labels = StreamRoster::thingLabelsInRange(c, startDay, endDay);
  rows.roster = StreamRoster(StreamSummary::fetchWithTotals(c, startDay, endDay, *rows.ownership));
  rows.roster.mergeHistory = StreamRoster::loadMergeHistory(c);
  rows.roster.absorbed = StreamRoster::absorbedByAnchor(rows.roster.mergeHistory);
  rows.everyStream = StreamSummary::fetchAll(c);
  if (period != StreamRosterPeriod::all) {
    const OlderBlocks older = olderBlocks(c, startDay);
    rows.olderBlockCount = older.count;
    rows.earliestOlderDay = older.earliest;
  }
  if (insights) {
    WorkRosterPeriodRows::Insights extra;
    extra.rollups = rollupsOf(c, startDay, endDay);
    extra.coverage.events = eventsOf(c, startDay, endDay);
    extra.coverage.observationRecordSince = MetaStore::observationRecordSince(c);
    extra.coverage.now = now;
    extra.coverage.eras = CivilTimeEras::load(c);
    const auto windows = WorkPeriodComparison::makeWindows(period, endDay, 4);
    if (!windows.empty()) {
      const std::string dayBefore = *workRosterDayBefore(startDay);
      extra.windowBlocks = DayBlockReads::fetchDays(c, windows.front().first, dayBefore);
      extra.windowRollups = rollupsOf(c, windows.front().first, dayBefore);
      extra.windowEvents = eventsOf(c, windows.front().first, dayBefore);
      extra.floorDay = MetaStore::value(MetaKey::youProfileRawDetailSinceDay, c);
    }
    rows.insights = std::move(extra);
  }
  return rows;
}

// The rows of the derived history, read once.
class WorkHistory {
 public:
  static WorkHistory& shared() {
    static WorkHistory history;
    return history;
  }

  const Calendar& calendar() const { return calendar_; }
  const std::vector<Block>& blocks() const { return blocks_; }
  const StreamOwnershipSnapshot& ownership() const { return *ownership_; }
  const std::map<std::int64_t, std::string>& labels() const { return labels_; }
  const std::vector<DayRollupRow>& rollups() const { return rollups_; }
  const WorkGlobalCoverageInput& coverage() const { return coverage_; }
  const std::string& busyEnd() const { return busyEnd_; }
  const std::string& lastDay() const { return lastDay_; }
  DatabaseQueue& queue() { return *queue_; }

  // The blocks of the days [first, last].
  std::vector<Block> blocksOf(const std::string& first, const std::string& last) const {
    std::vector<Block> out;
    for (const Block& b : blocks_) {
      if (b.day && *b.day >= first && *b.day <= last) out.push_back(b);
    }
    return out;
  }
  std::vector<DayRollupRow> rollupsOf(const std::string& first, const std::string& last) const {
    std::vector<DayRollupRow> out;
    for (const DayRollupRow& r : rollups_) {
      if (r.day >= first && r.day <= last) out.push_back(r);
    }
    return out;
  }

 private:
  WorkHistory() : calendar_(testing::yearHistoryCalendar()) {
    Connection::Options options;
    options.backgroundCheckpoints = false;
    queue_ = DatabaseQueue::open(derivedHistoryFile(), options);
    queue_->read([&](Connection& c) {
      lastDay_ = c.queryText("SELECT MAX(day) FROM blocks").value_or("");
      blocks_ = DayBlockReads::fetchDays(c, "0000-01-01", lastDay_);
      ownership_ = std::make_shared<const StreamOwnershipSnapshot>(StreamOwnershipSnapshot::load(c));
      labels_ = StreamRoster::thingLabelsInRange(c, "0000-01-01", lastDay_);
      rollups_ = orlune::rollupsOf(c, "0000-01-01", lastDay_);
      coverage_.events = eventsOf(c, "0000-01-01", lastDay_);
      coverage_.observationRecordSince = MetaStore::observationRecordSince(c);
      coverage_.eras = CivilTimeEras::load(c);
    });
    coverage_.now = benchInstant(lastDay_, 21, calendar_);
    // The busiest 90 days: the window with the most blocks.
    std::map<std::string, int> perDay;
    for (const Block& b : blocks_) ++perDay[*b.day];
    int best = -1;
    for (const auto& [day, count] : perDay) {
      const std::string first = streamRosterPeriodStartDay(day, StreamRosterPeriod::threeMonths);
      int total = 0;
      for (auto it = perDay.lower_bound(first); it != perDay.end() && it->first <= day; ++it)
        total += it->second;
      if (total > best) {
        best = total;
        busyEnd_ = day;
      }
    }
  }

  Calendar calendar_;
  std::unique_ptr<DatabaseQueue> queue_;
  std::vector<Block> blocks_;
  std::shared_ptr<const StreamOwnershipSnapshot> ownership_;
  std::map<std::int64_t, std::string> labels_;
  std::vector<DayRollupRow> rollups_;
  WorkGlobalCoverageInput coverage_;
  std::string busyEnd_;
  std::string lastDay_;
};

double elapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The three built in the one walk over the blocks the roster read makes.
void cardFactsActivityTransitions(benchmark::State& state, const std::vector<Block>& blocks,
                                  const std::string& first, const std::string& last) {
  auto& history = WorkHistory::shared();
  std::size_t streams = 0;
  for (auto _ : state) {
    const auto figures = WorkRosterBlockFigures::build(blocks, history.ownership(), history.labels(), first,
                                                       last, history.calendar());
    streams = figures.facts.size();
    benchmark::DoNotOptimize(figures);
  }
  state.counters["blocks"] = static_cast<double>(blocks.size());
  state.counters["streams"] = static_cast<double>(streams);
}

void BM_CardFactsActivityTransitions_ThreeBusyMonths(benchmark::State& state) {
  auto& history = WorkHistory::shared();
  const std::string first = streamRosterPeriodStartDay(history.busyEnd(), StreamRosterPeriod::threeMonths);
  const std::vector<Block> blocks = history.blocksOf(first, history.busyEnd());
  cardFactsActivityTransitions(state, blocks, first, history.busyEnd());
}
BENCHMARK(BM_CardFactsActivityTransitions_ThreeBusyMonths)->Unit(benchmark::kMillisecond);

void BM_CardFactsActivityTransitions_WholeHistory(benchmark::State& state) {
  auto& history = WorkHistory::shared();
  cardFactsActivityTransitions(state, history.blocks(), "0000-01-01", history.lastDay());
}
BENCHMARK(BM_CardFactsActivityTransitions_WholeHistory)->Unit(benchmark::kMillisecond);

// The Insights figures of three busy months ending "today" at 21:00 with
// the four comparison windows before them (a year of days in all).
void BM_GlobalMetricsWithComparison_ThreeBusyMonths(benchmark::State& state) {
  auto& history = WorkHistory::shared();
  const std::string& end = history.busyEnd();
  const std::string first = streamRosterPeriodStartDay(end, StreamRosterPeriod::threeMonths);
  const auto windows = WorkPeriodComparison::makeWindows(StreamRosterPeriod::threeMonths, end, 4);
  const std::string dayBefore = *workRosterDayBefore(first);
  const std::vector<Block> blocks = history.blocksOf(first, end);
  const std::vector<Block> windowBlocks = history.blocksOf(windows.front().first, dayBefore);
  const std::vector<DayRollupRow> rollups = history.rollupsOf(first, end);
  const std::vector<DayRollupRow> windowRollups = history.rollupsOf(windows.front().first, dayBefore);
  WorkGlobalCoverageInput coverage = history.coverage();
  coverage.now = benchInstant(end, 21, history.calendar());
  int compared = 0;
  double metricsMs = 0;
  double continuityMs = 0;
  for (auto _ : state) {
    auto started = std::chrono::steady_clock::now();
    const auto metrics = WorkGlobalMetrics::build(blocks, rollups, history.ownership(), first, end, coverage,
                                                  false, history.calendar());
    metricsMs += elapsedMs(started);
    state.PauseTiming();
    started = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(WorkContinuity::measure(blocks, history.ownership(), history.calendar()));
    continuityMs += elapsedMs(started);
    state.ResumeTiming();
    const auto comparison = WorkPeriodComparison::build(metrics, StreamRosterPeriod::threeMonths, end,
                                                        windowBlocks, windowRollups, history.ownership(),
                                                        coverage, std::nullopt, history.calendar());
    compared = static_cast<int>(std::count_if(comparison.windows.begin(), comparison.windows.end(),
                                              [](const auto& w) { return !w.omission; }));
    benchmark::DoNotOptimize(metrics);
    benchmark::DoNotOptimize(comparison);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["blocks"] = static_cast<double>(blocks.size() + windowBlocks.size());
  state.counters["compared_windows"] = compared;
  // The period's figures alone, and the continuity part of them.
  state.counters["metrics_ms"] = metricsMs / runs;
  state.counters["continuity_ms"] = continuityMs / runs;
}
BENCHMARK(BM_GlobalMetricsWithComparison_ThreeBusyMonths)->Unit(benchmark::kMillisecond);

// The time-of-day map of the 365 days that end on the last recorded day.
void BM_TimeOfDayMap_365Days(benchmark::State& state) {
  auto& history = WorkHistory::shared();
  const auto lastDate = *dayLabelDate(history.lastDay());
  const std::string first = dayKeyOfDate(dayLabelDateAddingDays(lastDate, -364), labelCalendar());
  const std::vector<Block> blocks = history.blocksOf(first, history.lastDay());
  std::vector<WorkGlobalDay> days;
  for (double date = *dayLabelDate(first); date <= lastDate; date = dayLabelDateAddingDays(date, 1)) {
    WorkGlobalDay day;
    day.day = dayKeyOfDate(date, labelCalendar());
    days.push_back(day);
  }
  const auto& coverage = history.coverage();
  std::int64_t recorded = 0;
  for (auto _ : state) {
    const auto map = WorkTimeOfDayMap::build(days, blocks, coverage.events, coverage.observationRecordSince,
                                             coverage.eras, coverage.now, history.calendar());
    recorded = 0;
    for (const auto& hour : map.hours) recorded += hour.recordedMs;
    benchmark::DoNotOptimize(map);
  }
  state.counters["blocks"] = static_cast<double>(blocks.size());
  state.counters["recorded_h"] = static_cast<double>(recorded) / 3'600'000.0;
}
BENCHMARK(BM_TimeOfDayMap_365Days)->Unit(benchmark::kMillisecond);

// The whole-history read's builders over every block: days per stream, item
// icons and roster activity. Reports the peak of the memory held while
// building, above what was held before, and what the result keeps.
void BM_WholeHistoryBuilders(benchmark::State& state) {
  auto& history = WorkHistory::shared();
  WorkRosterHistoryKey key;
  key.startDay = "9999-01-01";
  double peakExtraMiB = 0;
  double resultMiB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int64_t before = gHeldBytes.load();
    gPeakBytes = before;
    gTrackingPeak = true;
    state.ResumeTiming();
    auto built = WorkRosterHistory::build(history.blocks(), history.ownership(), history.labels(), key,
                                          history.calendar());
    benchmark::DoNotOptimize(built);
    state.PauseTiming();
    gTrackingPeak = false;
    peakExtraMiB =
        std::max(peakExtraMiB, static_cast<double>(gPeakBytes.load() - before) / (1024.0 * 1024.0));
    resultMiB = static_cast<double>(gHeldBytes.load() - before) / (1024.0 * 1024.0);
    state.ResumeTiming();
  }
  state.counters["blocks"] = static_cast<double>(history.blocks().size());
  state.counters["peak_extra_MiB"] = peakExtraMiB;
  state.counters["result_MiB"] = resultMiB;
}
BENCHMARK(BM_WholeHistoryBuilders)->Unit(benchmark::kMillisecond);

// The same builders over the narrow rows the roster store reads the whole
// history in (made once, outside the timing; rows_MiB is what they hold).
void BM_WholeHistoryBuilders_NarrowRows(benchmark::State& state) {
  auto& history = WorkHistory::shared();
  WorkRosterHistoryKey key;
  key.startDay = "9999-01-01";
  const std::int64_t beforeRows = gHeldBytes.load();
  const WorkHistoryRows rows = WorkHistoryRows::of(history.blocks());
  const double rowsMiB = static_cast<double>(gHeldBytes.load() - beforeRows) / (1024.0 * 1024.0);
  double peakExtraMiB = 0;
  bool same = false;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int64_t before = gHeldBytes.load();
    gPeakBytes = before;
    gTrackingPeak = true;
    state.ResumeTiming();
    auto built =
        WorkRosterHistory::build(rows, history.ownership(), history.labels(), key, history.calendar());
    benchmark::DoNotOptimize(built);
    state.PauseTiming();
    gTrackingPeak = false;
    peakExtraMiB =
        std::max(peakExtraMiB, static_cast<double>(gPeakBytes.load() - before) / (1024.0 * 1024.0));
    if (!same) {
      same = built == WorkRosterHistory::build(history.blocks(), history.ownership(), history.labels(), key,
                                               history.calendar());
    }
    state.ResumeTiming();
  }
  state.counters["blocks"] = static_cast<double>(rows.size());
  state.counters["rows_MiB"] = rowsMiB;
  state.counters["peak_extra_MiB"] = peakExtraMiB;
  state.counters["same_as_blocks"] = same ? 1 : 0;
}
BENCHMARK(BM_WholeHistoryBuilders_NarrowRows)->Unit(benchmark::kMillisecond);

// The focus sessions of the whole history (one chain of blocks can last a
// working day): the part of the continuity figures that once grew with the
// square of a chain's length.
void BM_FocusSessions_WholeHistory(benchmark::State& state) {
  auto& history = WorkHistory::shared();
  std::size_t sessions = 0;
  for (auto _ : state) {
    const auto cut =
        FocusSession::sessions(history.blocks(), history.ownership(), FocusSession::kMinimumSpanMs,
                               FocusSession::kMaximumGapMs, FocusSession::kMinimumShare);
    sessions = cut.size();
    benchmark::DoNotOptimize(cut);
  }
  state.counters["blocks"] = static_cast<double>(history.blocks().size());
  state.counters["sessions"] = static_cast<double>(sessions);
}
BENCHMARK(BM_FocusSessions_WholeHistory)->Unit(benchmark::kMillisecond);

// Two equal snapshots of 300 streams (their facts, activity and the
// three-month Insights figures), held apart in memory, compared whole.
void BM_SnapshotEquality_300Streams(benchmark::State& state) {
  auto& history = WorkHistory::shared();
  const WorkRosterPeriodRows rows = history.queue().read([&](Connection& c) {
    return readPeriodRows(c, StreamRosterPeriod::threeMonths, history.busyEnd(), true,
                          benchInstant(history.busyEnd(), 21, history.calendar()));
  });
  WorkRosterSnapshot snapshot = buildWorkRosterPeriodRead(rows, history.calendar()).snapshot;
  // Keep the 300 streams with the most time.
  std::vector<std::pair<std::int64_t, std::int64_t>> byTime;
  for (const auto& [stream, facts] : snapshot.facts) byTime.emplace_back(facts.totalMs, stream);
  std::sort(byTime.rbegin(), byTime.rend());
  std::set<std::int64_t> kept;
  for (std::size_t i = 0; i < byTime.size() && i < 300; ++i) kept.insert(byTime[i].second);
  std::erase_if(snapshot.facts, [&](const auto& entry) { return !kept.contains(entry.first); });
  std::erase_if(snapshot.activity, [&](const auto& entry) { return !kept.contains(entry.first); });
  const auto copy = std::make_unique<WorkRosterSnapshot>(snapshot);
  std::size_t items = 0;
  for (const auto& [stream, facts] : snapshot.facts) items += facts.itemMs.size();
  bool equal = false;
  for (auto _ : state) {
    equal = snapshot == *copy;
    benchmark::DoNotOptimize(equal);
  }
  if (!equal) state.SkipWithError("the copies differ");
  state.counters["streams"] = static_cast<double>(snapshot.facts.size());
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_SnapshotEquality_300Streams)->Unit(benchmark::kMicrosecond);

// A digest of the continuity, mix and comparison figures of the three busy
// months and of the focus sessions of the whole history: equal digests
// before and after a change to the builders show their results unchanged.
class WorkOutputDigest {
 public:
  void add(std::int64_t value) {
    for (int b = 0; b < 8; ++b) mix(static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * b)));
  }
  void add(std::string_view text) {
    add(static_cast<std::int64_t>(text.size()));
    for (const char c : text) mix(static_cast<unsigned char>(c));
  }
  void add(const std::optional<double>& value) {
    add(value ? static_cast<std::int64_t>(*value * 1e12) : std::int64_t{-1});
  }
  void add(const std::vector<WorkGlobalMixBucket>& mix) {
    add(static_cast<std::int64_t>(mix.size()));
    for (const auto& bucket : mix) {
      add(bucket.label);
      add(bucket.durationMs);
      for (const auto& contributor : bucket.contributors) {
        add(contributor.key);
        add(contributor.name);
        add(contributor.durationMs);
        add(contributor.earliestStart);
        add(static_cast<std::int64_t>(contributor.kind));
      }
    }
  }
  void add(const std::map<std::string, std::int64_t>& byDay) {
    for (const auto& [day, ms] : byDay) {
      add(day);
      add(ms);
    }
  }
  std::uint64_t value() const { return hash_; }

 private:
  void mix(unsigned char byte) { hash_ = (hash_ ^ byte) * 1099511628211ULL; }
  std::uint64_t hash_ = 14695981039346656037ULL;
};

// A digest of card facts, roster activity and transition counts.
std::uint64_t rosterFiguresDigest(const std::map<std::int64_t, StreamCardFacts>& allFacts,
                                  const std::map<std::int64_t, std::vector<WorkRosterActivity>>& activity,
                                  const WorkTransitionCounts& t) {
  WorkOutputDigest roster;
  for (const auto& [stream, facts] : allFacts) {
    roster.add(stream);
    for (const std::int64_t value :
         {std::int64_t{facts.appCount}, std::int64_t{facts.siteCount}, facts.totalMs})
      roster.add(value);
    for (const auto* days : {&facts.observationDays, &facts.allObservationDays}) {
      roster.add(static_cast<std::int64_t>(days->size()));
      for (const std::string& day : *days) roster.add(day);
    }
    roster.add(facts.firstDay.value_or("-"));
    roster.add(facts.lastDay.value_or("-"));
    for (const auto& activity : facts.activities) {
      roster.add(activity.label);
      roster.add(activity.durationMs);
      roster.add(std::int64_t{activity.percentage});
    }
    for (const auto& [thing, ms] : facts.itemMs) {
      roster.add(thing);
      roster.add(ms);
    }
    for (const auto& [thing, titles] : facts.itemTitleMs) {
      roster.add(thing);
      for (const auto& [title, ms] : titles) {
        roster.add(title);
        roster.add(ms);
      }
    }
  }
  for (const auto& [stream, items] : activity) {
    roster.add(stream);
    for (const auto& item : items) {
      roster.add(item.thingID);
      roster.add(item.label);
      roster.add(item.searchText);
      roster.add(item.durationMs);
    }
  }
  for (const int value :
       {t.pairs, t.handoffs, t.brokenByGap, t.overlapping, t.appSiteTransitions, t.sameAppSite,
        t.streamSwitches, t.sameStream, t.unresolved, t.appSiteTransitionsSwitchingStream,
        t.appSiteTransitionsWithinStream, t.appSiteTransitionsUnresolved})
    roster.add(std::int64_t{value});
  for (const auto& [day, count] : t.appSiteTransitionsByDay) {
    roster.add(day);
    roster.add(std::int64_t{count});
  }
  return roster.value();
}

void BM_OutputDigest(benchmark::State& state) {
  auto& history = WorkHistory::shared();
  const std::string& end = history.busyEnd();
  const std::string first = streamRosterPeriodStartDay(end, StreamRosterPeriod::threeMonths);
  const auto windows = WorkPeriodComparison::makeWindows(StreamRosterPeriod::threeMonths, end, 4);
  const std::string dayBefore = *workRosterDayBefore(first);
  const std::vector<Block> blocks = history.blocksOf(first, end);
  const std::vector<Block> windowBlocks = history.blocksOf(windows.front().first, dayBefore);
  WorkGlobalCoverageInput coverage = history.coverage();
  coverage.now = benchInstant(end, 21, history.calendar());
  for (auto _ : state) {
    WorkOutputDigest sessions;
    for (const FocusSession& session :
         FocusSession::sessions(history.blocks(), history.ownership(), FocusSession::kMinimumSpanMs,
                                FocusSession::kMaximumGapMs, FocusSession::kMinimumShare)) {
      sessions.add(session.contextKey);
      sessions.add(session.start);
      sessions.add(session.end);
      sessions.add(session.activeMs);
      sessions.add(session.onContextMs);
    }
    const auto metrics = WorkGlobalMetrics::build(blocks, history.rollupsOf(first, end), history.ownership(),
                                                  first, end, coverage, false, history.calendar());
    WorkOutputDigest figures;
    const WorkContinuity& continuity = metrics.continuity;
    for (const std::int64_t value :
         {std::int64_t{continuity.runCount}, continuity.runMs, continuity.longestRunMs,
          std::int64_t{continuity.sessionCount}, continuity.sessionActiveMs,
          continuity.longestSessionActiveMs, std::int64_t{continuity.streamSessionCount},
          std::int64_t{continuity.appOrSiteSessionCount}})
      figures.add(value);
    figures.add(continuity.sessionActiveMsByDay);
    figures.add(continuity.runMsByDay);
    figures.add(metrics.categoryMix);
    figures.add(metrics.workTypeMix);
    const auto comparison =
        WorkPeriodComparison::build(metrics, StreamRosterPeriod::threeMonths, end, windowBlocks,
                                    history.rollupsOf(windows.front().first, dayBefore), history.ownership(),
                                    coverage, std::nullopt, history.calendar());
    for (const auto& window : comparison.windows) {
      figures.add(window.startDay);
      figures.add(window.endDay);
      figures.add(window.omission ? static_cast<std::int64_t>(*window.omission) : -1);
      figures.add(window.recordedMs);
      figures.add(window.measuredDayCount);
    }
    for (const auto* rows : {&comparison.workTypeRows, &comparison.categoryRows}) {
      for (const auto& [label, row] : *rows) {
        figures.add(label);
        for (const auto& share : row.shares) figures.add(share);
        figures.add(row.movement ? row.movement->deltaMs : -1);
        figures.add(row.movement && row.movement->deltaSharePoints ? *row.movement->deltaSharePoints : -1);
      }
    }
    // The card facts, roster activity and transitions of the whole history,
    // from the three builders and from the one walk.
    const std::uint64_t apart = rosterFiguresDigest(
        StreamCardFacts::byStream(history.blocks(), history.ownership(), "0000-01-01", history.lastDay(),
                                  history.calendar()),
        WorkRosterActivity::byStream(history.blocks(), history.ownership(), history.labels()),
        WorkTransitionCounts::count(history.blocks(), history.ownership(), "0000-01-01", history.lastDay(),
                                    history.calendar()));
    const auto walked = WorkRosterBlockFigures::build(history.blocks(), history.ownership(), history.labels(),
                                                      "0000-01-01", history.lastDay(), history.calendar());
    const std::uint64_t together = rosterFiguresDigest(walked.facts, walked.activity, walked.transitions);
    if (apart != together) state.SkipWithError("the one walk's figures differ from the builders'");
    std::printf(
        "focus sessions of the whole history: %016llx; three busy months' figures: %016llx; whole history's "
        "card facts, activity and transitions: %016llx\n",
        static_cast<unsigned long long>(sessions.value()), static_cast<unsigned long long>(figures.value()),
        static_cast<unsigned long long>(together));
  }
}
BENCHMARK(BM_OutputDigest)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string hoursText(std::int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f h", static_cast<double>(ms) / 3'600'000.0);
  return text;
}

// Milliseconds spent reading rows from the database and building from them.
struct SnapshotTimes {
  double periodRows = 0;
  double periodBuild = 0;
  double historyRows = 0;
  double historyBuild = 0;
  double apply = 0;
};

void printSnapshot(StreamRosterPeriod period, const WorkRosterSnapshot& snapshot,
                   const WorkRosterPeriodRead& read, const SnapshotTimes& times) {
  std::printf(
      "\n== %s: period rows read in %.0f ms, built in %.0f ms; history rows read in %.0f ms, built in %.0f "
      "ms; "
      "applied in %.1f ms\n",
      std::string(streamRosterPeriodRawValue(period)).c_str(), times.periodRows, times.periodBuild,
      times.historyRows, times.historyBuild, times.apply);
  std::int64_t streamsMs = 0;
  for (const auto& [stream, facts] : snapshot.facts) streamsMs += facts.totalMs;
  std::printf("streams: %zu active, %zu stopped, %zu with facts, %zu known; time in streams %s\n",
              snapshot.roster.active.size(), snapshot.roster.dormant.size(), snapshot.facts.size(),
              snapshot.everyStream.size(), hoursText(streamsMs).c_str());
  std::vector<StreamSummary> listed = snapshot.roster.active;
  sortWorkRoster(listed, WorkRosterSort::time, [&](const StreamSummary& s) -> const StreamCardFacts& {
    static const StreamCardFacts none;
    const auto found = snapshot.facts.find(s.id);
    return found == snapshot.facts.end() ? none : found->second;
  });
  for (std::size_t i = 0; i < listed.size() && i < 10; ++i) {
    const auto found = snapshot.facts.find(listed[i].id);
    if (found == snapshot.facts.end()) continue;
    const StreamCardFacts& f = found->second;
    std::printf("  %-40.40s %9s  %3zu days (first %s, last %s)  %d apps  %d sites  %zu items  %s\n",
                listed[i].name.c_str(), hoursText(f.totalMs).c_str(), f.observationDays.size(),
                f.firstDay.value_or("-").c_str(), f.lastDay.value_or("-").c_str(), f.appCount, f.siteCount,
                f.itemMs.size(), f.activities.empty() ? "" : f.activities.front().label.c_str());
  }
  std::size_t activityItems = 0;
  for (const auto& [stream, items] : snapshot.activity) activityItems += items.size();
  std::printf("item icons: %zu; searchable items: %zu; history key: %s\n", snapshot.itemIcons.size(),
              activityItems,
              read.historyKey ? ("before " + read.historyKey->startDay + ", " +
                                 std::to_string(read.historyKey->olderBlockCount) + " older blocks")
                                    .c_str()
                              : "none (all time)");
  const WorkGlobalMetrics& m = snapshot.globalMetrics;
  std::printf("recorded %s: credited %s, uncredited %s, unattributed %s; retained detail %s (%s to %s)\n",
              hoursText(m.totalMs).c_str(), hoursText(m.creditedMs).c_str(),
              hoursText(m.uncreditedMs).c_str(), hoursText(m.attributionUnavailableMs).c_str(),
              hoursText(m.retainedDetailMs).c_str(), m.retainedDetailStartDay.value_or("-").c_str(),
              m.retainedDetailEndDay.value_or("-").c_str());
  std::printf("days %zu: %d measured (%s observed of %s), %d unknown\n", m.daily.size(), m.measuredDayCount,
              hoursText(m.observedMs).c_str(), hoursText(m.coverageWindowMs).c_str(),
              m.unknownCoverageDayCount);
  const auto topOf = [](const std::vector<WorkGlobalMixBucket>& mix) {
    std::string text;
    for (std::size_t i = 0; i < mix.size() && i < 4; ++i) {
      text += (i ? ", " : "") + mix[i].label + " " + hoursText(mix[i].durationMs);
    }
    return text;
  };
  std::printf("work types: %s\ncategories: %s\n", topOf(m.workTypeMix).c_str(), topOf(m.categoryMix).c_str());
  std::printf("runs %d (%s), sessions %d (%d in streams); handoffs %d of %d pairs, %d app/site switches\n",
              m.continuity.runCount, hoursText(m.continuity.runMs).c_str(), m.continuity.sessionCount,
              m.continuity.streamSessionCount, m.transitions.handoffs, m.transitions.pairs,
              m.transitions.appSiteTransitions);
  WorkTimeOfDayMap hours = m.historicalTimeOfDay;
  hours.add(m.timeOfDay);
  int busiest = 0;
  for (const auto& hour : hours.hours) {
    if (hour.recordedMs > hours.hours[static_cast<std::size_t>(busiest)].recordedMs) busiest = hour.hour;
  }
  std::printf("busiest hour %02d:00 (%s); unmapped %s\n", busiest,
              hoursText(hours.hours[static_cast<std::size_t>(busiest)].recordedMs).c_str(),
              hoursText(hours.unmappedRecordedMs).c_str());
  const WorkPeriodComparison& c = snapshot.periodComparison;
  if (c.period) {
    std::string windows;
    for (const auto& w : c.windows) {
      windows += " " + w.startDay + ":" +
                 (w.omission ? (*w.omission == WorkPeriodComparison::Omission::retention ? "retention"
                                                                                         : "no evidence")
                             : hoursText(w.recordedMs) + "/" + std::to_string(w.measuredDayCount) + "d");
    }
    const char* baseline[] = {"comparable", "unavailable", "measured days differ"};
    std::printf("comparison (%s):%s\n", baseline[static_cast<int>(c.baseline().kind)], windows.c_str());
  }
}

// A copy of a real journal.db (and its log), read as the roster store reads
// it for every period with the Insights figures, then completed with the
// whole-history read.
void BM_JournalSnapshot(benchmark::State& state) {
  const char* source = std::getenv(kJournalVariable);
  if (source == nullptr || !std::filesystem::exists(source)) {
    for (auto _ : state) {
    }
    state.SkipWithError("set ORLUNE_WORK_JOURNAL to a journal.db to print its snapshot");
    return;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orlune-work-journal-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path copy = folder / "journal.db";
  std::filesystem::copy_file(source, copy);
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::filesystem::path side = std::string(source) + suffix;
    if (std::filesystem::exists(side)) std::filesystem::copy_file(side, copy.string() + suffix);
  }
  for (auto _ : state) {
    auto queue = DatabaseQueue::open(copy);
    const Calendar calendar = Calendar::current();
    std::string endDay = queue->read([](Connection& c) { return c.queryText("SELECT MAX(day) FROM blocks"); })
                             .value_or(currentDayKey());
    if (const char* end = std::getenv(kEndDayVariable)) endDay = end;
    // The present, unless the history ends later (a generated one): then
    // the evening of its last day.
    const auto present = static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::system_clock::now().time_since_epoch())
                                                       .count());
    const std::int64_t now =
        endDay > dayKey(present, calendar) ? benchInstant(endDay, 21, calendar) : present;
    std::printf("journal %s, zone %s, periods ending %s\n", source, calendar.zoneIdentifier().c_str(),
                endDay.c_str());
    for (StreamRosterPeriod period : kAllStreamRosterPeriods) {
      SnapshotTimes times;
      auto started = std::chrono::steady_clock::now();
      const WorkRosterPeriodRows rows =
          queue->read([&](Connection& c) { return readPeriodRows(c, period, endDay, true, now); });
      times.periodRows = elapsedMs(started);
      started = std::chrono::steady_clock::now();
      const WorkRosterPeriodRead read = buildWorkRosterPeriodRead(rows, calendar);
      times.periodBuild = elapsedMs(started);
      std::optional<WorkRosterHistory> history;
      if (read.historyKey) {
        const std::string dayBefore = *workRosterDayBefore(read.historyKey->startDay);
        started = std::chrono::steady_clock::now();
        auto [older, labels] = queue->read([&](Connection& c) {
          return std::pair(DayBlockReads::fetchDays(c, "0000-01-01", dayBefore),
                           StreamRoster::thingLabelsInRange(c, "0000-01-01", dayBefore));
        });
        times.historyRows = elapsedMs(started);
        started = std::chrono::steady_clock::now();
        history = WorkRosterHistory::build(older, *rows.ownership, labels, *read.historyKey, calendar);
        times.historyBuild = elapsedMs(started);
      }
      started = std::chrono::steady_clock::now();
      const WorkRosterSnapshot snapshot = read.applyingHistory(history ? &*history : nullptr, nullptr);
      times.apply = elapsedMs(started);
      printSnapshot(period, snapshot, read, times);
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_JournalSnapshot)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace orlune
