// The day-summary service on a heavy user's year (the shared year-sized
// fixture): today's summary built from a usual day of about 1,200 blocks
// (read, totals, rollup, rendering and the live-row write), and one
// finalisation pass over 30 pending days with the real rollup writer and
// planner, the pauses between days left out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/manual_clock.h"
#include "database/days/day_key.h"
#include "database/derived_day_writers.h"
#include "database/sql/database_queue.h"
#include "model/day/day_block_reads.h"
#include "model/day/day_rollup_writer.h"
#include "model/day/day_summary_service.h"
#include "model/day/fake_stream_ownership.h"
#include "model/planning/planning_day_records.h"
#include "testing/year_history/year_history.h"

namespace {

using namespace orlune;

class NoServiceBenchDayFacts final : public YouProfileDayFactWriter {
 public:
  void deriveAndSave(Connection&, const std::string&, std::int64_t, const Calendar&,
                     const StreamOwnership*) override {}
};

// The real rollup writer; derived You-profile days are not kept.
class ServiceBenchDerivedDays final : public DerivedDayWriters {
 public:
  explicit ServiceBenchDerivedDays(DayRollupWriter& writer) : writer_(writer) {}
  bool writeRollup(Connection& c, const std::string& day, const std::vector<Block>& blocks,
                   std::int64_t nowMs, const Calendar& calendar) override {
    return writer_.writeRollup(c, day, blocks, nowMs, calendar, nullptr);
  }
  void invalidateDerivedDays(Connection&, const std::vector<std::string>&, std::int64_t,
                             const Calendar&) override {}
  void refreshDerivedDays(Connection&, const std::set<std::string>&, std::int64_t, const Calendar&) override {
  }
  void rederiveOverlappingYouProfileDays(Connection&, const std::vector<MillisecondInterval>&, std::int64_t,
                                         const Calendar&) override {}

 private:
  DayRollupWriter& writer_;
};

struct ServiceBenchSetup {
  testing::YearHistoryCopy copy;
  std::unique_ptr<DatabaseQueue> queue = DatabaseQueue::open(copy.path());
  testing::FakeStreamOwnershipReader streams;
  NoServiceBenchDayFacts facts;
  OrluneDayRollupWriter writer{streams, facts};
  ServiceBenchDerivedDays derived{writer};
  Calendar calendar = testing::yearHistoryCalendar();
  PlanningDayRecords planning{*queue, calendar};
  ManualClock clock;
  std::unique_ptr<DaySummaryService> service;

  ServiceBenchSetup() {
    DaySummaryService::Dependencies deps;
    deps.database = queue.get();
    deps.derivedDays = &derived;
    deps.planning = &planning;
    deps.clock = &clock;
    deps.calendar = calendar;
    deps.runAfter = [](std::chrono::milliseconds, std::function<void()> fn) { fn(); };  // no pauses
    service = std::make_unique<DaySummaryService>(std::move(deps));
  }
};

void BM_TodaySummary(benchmark::State& state) {
  ServiceBenchSetup setup;
  const auto& days = setup.copy.summary().days;
  const std::string day = days[days.size() / 2];
  setup.clock.set(*dayStartMs(day, setup.calendar) + 23 * 3'600'000);
  const auto blocks = setup.queue->read([&](Connection& c) { return DayBlockReads::fetchDay(c, day); });
  for (auto _ : state) {
    setup.service->summary(day, true, [](DaySummaryText text) { benchmark::DoNotOptimize(text); });
  }
  state.counters["blocks"] = static_cast<double>(blocks.size());
}
BENCHMARK(BM_TodaySummary)->Unit(benchmark::kMillisecond);

void BM_FinalizeThirtyPendingDays(benchmark::State& state) {
  ServiceBenchSetup setup;
  const auto& days = setup.copy.summary().days;
  setup.clock.set(*dayStartMs(days[30], setup.calendar) + 10 * 3'600'000);
  for (auto _ : state) {
    state.PauseTiming();
    setup.queue->write([](Connection& c) {
      c.run("DELETE FROM day_summaries");
      c.run("DELETE FROM day_rollups");
    });
    state.ResumeTiming();
    bool ended = false;
    setup.service->finalizePendingDays([&] { ended = true; });
    if (!ended) state.SkipWithError("the pass did not end");
  }
  const auto finals = setup.queue->read([](Connection& c) {
    return c.queryInt64("SELECT COUNT(*) FROM day_summaries WHERE signature = 'final'").value_or(0);
  });
  state.counters["finalDays"] = static_cast<double>(finals);
}
BENCHMARK(BM_FinalizeThirtyPendingDays)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
