// Realises the Today narration of a busy day of 2,000 segments (five streams,
// their documents, issues, sites, meetings and breaks). Target: under 2 ms.
// The refused case names every stream and item after a category, so that
// every attempt is built and refused by the validator in all three variants
// before the fallback sentence is shown.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/calendar.h"
#include "model/today/today_narration_realizer.h"
#include "model/today/today_panel_model.h"
#include "today_busy_day.h"

namespace orlune {
namespace {

struct NarrationBenchDay {
  TodayPanelModel model;
  TodayNarrationRealizer::Names names;
  TodayNarrationRealizer::Style style;
};

NarrationBenchDay narrationBenchDay(bool refuseEverything) {
  DaySnapshot day = today_bench::busyDay(2000);
  // One meeting: the day reads as work on streams rather than as meetings.
  day.meetings.resize(1);
  NarrationBenchDay out;
  out.model = TodayPanelModel::build(day, Calendar::utc(), TodayRestOfDay::clear(), std::nullopt);
  if (refuseEverything) {
    // The longest search: every candidate that fired is an alternative.
    const DayFacts facts(day);
    const auto totals = TodayNarration::totals(facts);
    out.model.narrationAlternatives.clear();
    for (auto& candidate : TodayNarration::candidates(day, facts, totals.activeMs, totals.byKey,
                                                      totals.subjects, Calendar::utc()))
      if (candidate.fired() && candidate != out.model.narration.lead &&
          candidate.kind != TodayNarration::Candidate::Kind::switchCount)  // names nothing, would pass
        out.model.narrationAlternatives.push_back(candidate);
  }
  std::map<std::int64_t, std::string> streams;
  for (std::int64_t id = 1; id <= 5; ++id)
    streams[id] = refuseEverything ? "Design" : "Stream number " + std::to_string(id);
  out.names = TodayNarrationRealizer::names(day, streams, {5});
  if (refuseEverything)
    for (auto& [id, title] : out.names.items) title = "Development";
  out.style.day = day.day;
  out.style.locale = "en_US";
  return out;
}

void runNarrationBench(benchmark::State& state, bool refuseEverything) {
  const NarrationBenchDay day = narrationBenchDay(refuseEverything);
  std::size_t refusals = 0;
  std::string shown;
  for (auto _ : state) {
    auto result = TodayNarrationRealizer::realize(day.model, day.names, day.style);
    refusals = result.refusals.size();
    benchmark::DoNotOptimize(result);
    if (shown.empty()) shown = result.text.plainText();
  }
  state.SetLabel(shown);
  state.counters["refusals"] = static_cast<double>(refusals);
  state.counters["alternatives"] = static_cast<double>(day.model.narrationAlternatives.size());
}

void BM_TodayNarrationRealize(benchmark::State& state) { runNarrationBench(state, false); }
BENCHMARK(BM_TodayNarrationRealize)->Unit(benchmark::kMicrosecond);

void BM_TodayNarrationRealizeEveryPhrasingRefused(benchmark::State& state) { runNarrationBench(state, true); }
BENCHMARK(BM_TodayNarrationRealizeEveryPhrasingRefused)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orlune
