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

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "database/days/day_key.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "stores/stream_history_cache.h"
#include "stores/thing_store.h"
#include "stores/work_roster_reads.h"
#include "testing/year_history/year_history.h"

namespace orlune {
namespace {

class RosterBenchHistory {
 public:
  static RosterBenchHistory& shared() {
    static RosterBenchHistory history;
    return history;
  }

  bool ready() const { return queue_ != nullptr; }
  DatabaseQueue& queue() { return *queue_; }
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

void BM_RosterPeriodRead(benchmark::State& state) {
  auto& history = RosterBenchHistory::shared();
  if (!history.ready()) {
    state.SkipWithError("no derived history");
    return;
  }
  const auto period = static_cast<StreamRosterPeriod>(state.range(0));
  auto& kept = history.queue().derivedState<StreamHistoryCache>();
  // The kept ownership is loaded once, before the timed reads.
  history.queue().read([&](Connection& c) { return kept.ownership(c); });
  std::size_t streams = 0;
  for (auto _ : state) {
    const WorkRosterPeriodRead read = history.queue().read([&](Connection& c) {
      return fetchWorkRosterPeriodRead(c, period, history.lastDay(), true, history.now(), history.calendar(),
                                       &kept);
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

void BM_RosterWholeHistoryRead(benchmark::State& state) {
  auto& history = RosterBenchHistory::shared();
  if (!history.ready()) {
    state.SkipWithError("no derived history");
    return;
  }
  auto& kept = history.queue().derivedState<StreamHistoryCache>();
  const WorkRosterPeriodRead read = history.queue().read([&](Connection& c) {
    return fetchWorkRosterPeriodRead(c, StreamRosterPeriod::twoWeeks, history.lastDay(), true, history.now(),
                                     history.calendar(), &kept);
  });
  if (!read.historyKey) {
    state.SkipWithError("no blocks before the period");
    return;
  }
  for (auto _ : state) {
    const WorkRosterHistory built = history.queue().read(
        [&](Connection& c) { return readWorkRosterWholeHistory(*read.historyKey, c, history.calendar()); });
    benchmark::DoNotOptimize(built);
  }
  state.counters["older_blocks"] = static_cast<double>(read.historyKey->olderBlockCount);
}
BENCHMARK(BM_RosterWholeHistoryRead)->Unit(benchmark::kMillisecond);

void BM_ThingPageRead(benchmark::State& state) {
  auto& history = RosterBenchHistory::shared();
  if (!history.ready()) {
    state.SkipWithError("no derived history");
    return;
  }
  auto& kept = history.queue().derivedState<StreamHistoryCache>();
  // The kept ownership is loaded once, before the timed reads.
  history.queue().read([&](Connection& c) { return kept.ownership(c); });
  for (auto _ : state) {
    const auto response = history.queue().read([&](Connection& c) {
      return ThingStore::fetchSelectedThing(c, history.thingID(), history.calendar(), &kept);
    });
    benchmark::DoNotOptimize(response);
  }
  state.counters["thing_blocks"] = static_cast<double>(history.thingBlocks());
}
BENCHMARK(BM_ThingPageRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orlune
