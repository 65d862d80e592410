// The day page's interaction under pointer movement: 1,000 hover reports
// within one card must leave one state change (target: under 1 µs a
// report), so a pointer moving over a card re-evaluates nothing.
#include <benchmark/benchmark.h>

#include "ui/history/chronology/history_day_interaction.h"

namespace {

using namespace orlune;

void BM_HoverReportsWithinOneCard(benchmark::State& state) {
  const HistoryStretchIdentity card{7, 1'709'629'200'000};
  std::uint64_t changes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HistoryDayInteraction interaction({});
    state.ResumeTiming();
    for (int move = 0; move < 1'000; ++move) interaction.beginSourceHover(card);
    changes = interaction.changeCount();
    benchmark::DoNotOptimize(changes);
  }
  if (changes != 1) state.SkipWithError("a move within one card changed the state");
  state.counters["state_changes"] = static_cast<double>(changes);
  state.counters["per_report"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1'000,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HoverReportsWithinOneCard);

}  // namespace
