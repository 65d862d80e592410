// The profile analysis over a heavy user's year: every recorded day of the
// year-sized history analysed into its stored day facts and chapter facts
// (as the daily derivation stores them), loaded back as the engine's input,
// then the whole analysis run: cohorts, recurring evidence with its
// contributors, the weekly trend over the whole history, the chapter claims
// and the eight sections. The target: under 200 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/calendar.h"
#include "database/days/civil_time_eras.h"
#include "database/queries/day_queries.h"
#include "database/records/block.h"
#include "database/sql/connection.h"
#include "database/sql/database_queue.h"
#include "model/streams/stream_ownership.h"
#include "profile/claims/you_profile_claim_chapter_facts.h"
#include "profile/daily_facts/fake_chapter_planned_block_source.h"
#include "profile/daily_facts/you_profile_activity.h"
#include "profile/daily_facts/you_profile_chapter_fact_row.h"
#include "profile/daily_facts/you_profile_day_fact_row.h"
#include "profile/engine/you_profile_days.h"
#include "profile/engine/you_profile_engine.h"
#include "profile/source/you_profile_fact_loader.h"
#include "settings/working_schedule.h"
#include "testing/year_history/year_history.h"
#include "you_profile_bench_days.h"

namespace {

using namespace orlune;
namespace YPA = orlune::YouProfileAnalytics;

constexpr std::int64_t kAnalysisBenchRevision = 1;

struct AnalysisBenchYear {
  std::unique_ptr<testing::YearHistoryCopy> copy;
  std::unique_ptr<DatabaseQueue> queue;
  YouProfileEngine::Input input;
};

AnalysisBenchYear& analysisBenchYear() {
  // Destroyed at exit, which removes the working copy of the history.
  static AnalysisBenchYear year;
  static AnalysisBenchYear* fixture = [] {
    auto* out = &year;
    out->copy = std::make_unique<testing::YearHistoryCopy>();
    out->queue = DatabaseQueue::open(out->copy->path());
    const auto& summary = out->copy->summary();
    const Calendar calendar = testing::yearHistoryCalendar();
    const std::string today = *you_profile_engine::addingDays(summary.lastDay, 1, calendar);
    out->queue->write([&](Connection& c) {
      const auto eras = CivilTimeEras::load(c);
      const auto ownership = StreamOwnershipSnapshot::load(c);
      const FakeChapterPlannedBlockSource plans;
      for (const auto& day : summary.days)
        bench::deriveYouProfileBenchDay(c, day, eras, ownership, plans, kAnalysisBenchRevision);
    });
    out->queue->read([&](Connection& c) {
      auto loaded = loadYouProfileFacts(c, today, kAnalysisBenchRevision);
      auto& input = out->input;
      input.facts = std::move(loaded.facts);
      input.history = std::move(loaded.history);
      input.incompatibleRowCount = loaded.incompatibleRowCount;
      input.invalidRowCount = loaded.invalidRowCount;
      for (const auto& [day, facts] : loadYouProfileChapterFacts(today, c)) {
        input.chapterFacts[day] = claimChapterFacts(facts);
      }
    });
    out->input.schedule = WorkingSchedule::defaultSchedule();
    out->input.scheduleRevision = kAnalysisBenchRevision;
    out->input.today = today;
    out->input.calendar = calendar;
    return out;
  }();
  return *fixture;
}

void BM_YouProfileAnalyzeYear(benchmark::State& state) {
  const auto& year = analysisBenchYear();
  std::size_t observations = 0;
  std::size_t supported = 0;
  for (auto _ : state) {
    const auto analysis = YouProfileEngine::analyze(year.input);
    observations = analysis.observations.size();
    supported = static_cast<std::size_t>(std::count_if(
        analysis.sections.begin(), analysis.sections.end(),
        [](const YouProfileSectionModel& s) { return s.state == YouProfileEvidenceState::supported; }));
    benchmark::DoNotOptimize(analysis);
  }
  state.counters["facts"] = static_cast<double>(year.input.facts.size());
  state.counters["history"] = static_cast<double>(year.input.history.size());
  state.counters["chapterDays"] = static_cast<double>(year.input.chapterFacts.size());
  state.counters["observations"] = static_cast<double>(observations);
  state.counters["supportedSections"] = static_cast<double>(supported);
}
BENCHMARK(BM_YouProfileAnalyzeYear)->Unit(benchmark::kMillisecond);

}  // namespace
