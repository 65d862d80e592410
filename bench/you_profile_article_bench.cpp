// The whole You article over a heavy user's year: every recorded day of the
// year-sized history analysed into its stored day facts and chapter facts
// (as the daily derivation stores them), then the page's first value as the
// You store makes it: the source snapshot read in one database read, the
// profile analysis run on it and the article assembled (sections, record
// lines, earlier claims, synthesis, sidebar and readiness). The target:
// under 500 ms.
//
// BM_YouArticleYearStep shows where the time goes: 0 the source snapshot
// load, 1 the analysis (its input made of the source), 2 the assembly of an
// analysed source.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/calendar.h"
#include "base/logger.h"
#include "base/main_executor.h"
#include "base/memory_log_backend.h"
#include "database/days/civil_time_eras.h"
#include "database/days/day_key.h"
#include "database/queries/day_queries.h"
#include "database/records/block.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/streams/stream_ownership.h"
#include "profile/daily_facts/fake_chapter_planned_block_source.h"
#include "profile/daily_facts/you_profile_activity.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "profile/engine/you_profile_engine.h"
#include "profile/narration/you_profile_claims_measures.h"
#include "profile/narration/you_profile_shared_copy.h"
#include "profile/narration/you_profile_snapshot_assembly.h"
#include "profile/source/you_profile_source_dependencies.h"
#include "profile/source/you_profile_source_snapshot.h"
#include "settings/working_schedule.h"
#include "stores/observation_retry_timer.h"
#include "stores/you_store.h"
#include "testing/year_history/year_history.h"
#include "you_profile_bench_days.h"

namespace {

using namespace orlune;
namespace YPA = orlune::YouProfileAnalytics;

// The prepared year and the page's builders, wired as the app wires them.
struct ArticleBenchYear {
  std::unique_ptr<testing::YearHistoryCopy> copy;
  std::unique_ptr<DatabaseQueue> queue;
  std::string today;
  std::int64_t nowMs = 0;
  Calendar calendar = testing::yearHistoryCalendar();
  YouProfileSourceDependencies dependencies = YouProfileSourceDependencies::standard();
  YouProfileSharedCopy shared;
  YouProfileClaimsPlansMeasures plans;
  YouProfileClaimsToolLoopMeasures toolLoop;
  YouProfileClaimsWorkOnMeasures workOn;
  YouProfileSnapshotAssembler assembler{shared, plans, toolLoop, workOn};

  YouProfileSourceSnapshot load(Connection& c) const {
    return YouProfileSourceSnapshot::load(today, nowMs, YouProfileNamedEvidenceCalendar{calendar, {}}, c,
                                          dependencies);
  }
};

ArticleBenchYear& articleBenchYear() {
  // Destroyed at exit, which removes the working copy of the history.
  static ArticleBenchYear year;
  static ArticleBenchYear* fixture = [] {
    auto* out = &year;
    out->copy = std::make_unique<testing::YearHistoryCopy>();
    out->queue = DatabaseQueue::open(out->copy->path());
    const auto& summary = out->copy->summary();
    out->queue->write([&](Connection& c) {
      c.execute(
          "INSERT OR REPLACE INTO meta (key, value) VALUES ('calendarEnabled', '1'), ('peopleEnabled', '1')");
      const auto eras = CivilTimeEras::load(c);
      const auto ownership = StreamOwnershipSnapshot::load(c);
      const FakeChapterPlannedBlockSource plans;
      for (const auto& day : summary.days) bench::deriveYouProfileBenchDay(c, day, eras, ownership, plans, 0);
    });
    const auto last = dayStartMs(summary.lastDay, out->calendar);
    out->today = dayKeyOfDate(out->calendar.addingDays(static_cast<double>(*last), 1), out->calendar);
    out->nowMs = *dayStartMs(out->today, out->calendar) + 43'200'000;
    return out;
  }();
  return *fixture;
}

void articleBenchCounters(benchmark::State& state, const YouProfileSnapshot& page) {
  std::size_t supported = 0;
  std::size_t lines = 0;
  for (const auto& section : page.sections) {
    if (section.state == YouProfileEvidenceState::supported) ++supported;
    lines += section.bullets.size() + section.record.size() + section.earlier.size();
  }
  state.counters["supportedSections"] = static_cast<double>(supported);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["synthesisChars"] = static_cast<double>(page.synthesis.size());
}

// The first value of the You store: its observation started without a
// background executor, so the load and the page are made before
// startObservation returns.
void BM_YouArticleYearFirstValue(benchmark::State& state) {
  auto& year = articleBenchYear();
  ManualMainExecutor mainExecutor;
  ThreadObservationRetryTimer retryTimer;
  Logger logger{std::make_shared<MemoryLogBackend>()};
  YouProfileSnapshot page;
  for (auto _ : state) {
    YouStore store(YouStore::Dependencies{
        .context = ValueObservationContext{*year.queue, mainExecutor, retryTimer, &logger},
        .now = [&year] { return year.nowMs; },
        .calendar = [&year] { return year.calendar; },
        .hooks = {},
        .instrumentation = {},
        .loadSource = [&year](Connection& c, const std::string&, std::int64_t,
                              const Calendar&) { return year.load(c); },
        .makeSnapshot = [&year](const YouProfileSourceSnapshot& source,
                                const Calendar& calendar) { return year.assembler.make(source, calendar); },
        .background = nullptr,
    });
    store.startObservation();
    const YouProfileSnapshot* ready = store.loadState().ready();
    if (ready == nullptr) {
      state.SkipWithError("the You store has no first value");
      break;
    }
    page = *ready;
    store.stopObservation();
  }
  articleBenchCounters(state, page);
}
BENCHMARK(BM_YouArticleYearFirstValue)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The steps of the first value, each over the same year.
void BM_YouArticleYearStep(benchmark::State& state) {
  auto& year = articleBenchYear();
  const YouProfileSourceSnapshot source = year.queue->read([&](Connection& c) { return year.load(c); });
  const YouProfileAnalysis analysis =
      YouProfileEngine::analyze(YouProfileSnapshotAssembler::engineInput(source, year.calendar));
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        benchmark::DoNotOptimize(year.queue->read([&](Connection& c) { return year.load(c); }));
        break;
      case 1:
        benchmark::DoNotOptimize(
            YouProfileEngine::analyze(YouProfileSnapshotAssembler::engineInput(source, year.calendar)));
        break;
      default:
        benchmark::DoNotOptimize(year.assembler.assemble(source, analysis, year.calendar));
    }
  }
  state.counters["facts"] = static_cast<double>(source.facts.facts.size());
  state.counters["recordDays"] = static_cast<double>(source.record.days.size());
  state.counters["observations"] = static_cast<double>(analysis.observations.size());
  articleBenchCounters(state, year.assembler.assemble(source, analysis, year.calendar));
}
BENCHMARK(BM_YouArticleYearStep)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
