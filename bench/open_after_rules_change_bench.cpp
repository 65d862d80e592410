// Opening a 1,000,000-block history (three years, a rollup and a summary per
// day) right after a change of the work-type rules: every block is to be
// examined again and 5 % of them wait for the new rules, on every day. The
// open must stay interactive (under 2 s): it only notes that the whole
// history waits, and the launch runs the re-filing in batches once its tray
// is up, while it shows that it is catching up, then rewrites the rollups of
// the touched days (together the `after_open_s` counter; `caught_up_s` is
// the open and that).
//
// Argument: 0 rewrites the rollups as each batch of the re-filing is
// written, 1 queues them for the step after it (as the application does).
#include <benchmark/benchmark.h>

#include <chrono>

#include "database/orlune_database.h"
#include "database/upkeep/deferred_day_refresh.h"
#include "database/upkeep/derived_day_refresh.h"
#include "database/upkeep/derived_day_services.h"
#include "database/upkeep/startup_repairs.h"
#include "history_fixture.h"

namespace {

using namespace orlune;
using namespace orlune::bench;

// Reads the day's blocks like the day model does, stores nothing.
class ReadingRollupWriter final : public DayRollupWriter {
 public:
  bool writeRollup(Connection&, const std::string&, const std::vector<Block>& blocks, std::int64_t,
                   const Calendar&, const StreamOwnership*) override {
    blocksSeen += blocks.size();
    return false;
  }
  void updateCreditedMs(Connection&, const std::string&, const StreamOwnership&) override {}
  std::size_t blocksSeen = 0;
};

class NoDayFacts final : public YouProfileDayFactWriter {
 public:
  void deriveAndSave(Connection&, const std::string&, std::int64_t, const Calendar&,
                     const StreamOwnership*) override {}
};

void BM_OpenAfterRulesChange(benchmark::State& state) {
  const bool deferred = state.range(0) != 0;
  HistoryShape shape;
  shape.blocks = 1'000'000;
  shape.unclassifiedShare = 0.05;
  const auto fixture = historyFixture("rules-change", shape);
  const auto nowMs = [] { return kHistoryFirstStart + 1'200 * kDayMs; };
  const auto calendar = [] { return Calendar::utc(); };
  double afterOpenSeconds = 0;
  double caughtUpSeconds = 0;
  std::size_t queuedDays = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto work = std::make_unique<WorkingCopy>(fixture, "open");
    ReadingRollupWriter rollups;
    NoDayFacts facts;
    DerivedDayRefresh refresh(rollups, facts);
    DeferredDayRefresh queue(refresh);
    StartupRepairServices services;
    services.nowMs = nowMs;
    services.currentCalendar = calendar;
    OrluneStartupRepairs repairs(services, deferred ? static_cast<DerivedDayWriters&>(queue) : refresh);
    DatabaseOpenContext context;
    context.startupRepairs = &repairs;
    context.nowMs = nowMs;
    context.currentCalendar = calendar;
    state.ResumeTiming();

    const auto opening = std::chrono::steady_clock::now();
    auto db = OrluneDatabase::open(work->path(), context);
    const double openSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - opening).count();

    state.PauseTiming();
    const auto began = std::chrono::steady_clock::now();
    repairs.finishDeferredRepairs(db->writer());
    queuedDays = refreshDaysAwaitingRefresh(db->writer(), refresh, nowMs, calendar);
    afterOpenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    caughtUpSeconds = openSeconds + afterOpenSeconds;
    db.reset();
    work.reset();
    state.ResumeTiming();
  }
  state.counters["after_open_s"] = afterOpenSeconds;
  state.counters["caught_up_s"] = caughtUpSeconds;
  state.counters["queued_days"] = static_cast<double>(queuedDays);
}

BENCHMARK(BM_OpenAfterRulesChange)
    ->ArgName("deferred")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
